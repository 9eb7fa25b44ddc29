#pragma once
// MountChangeWatch, told by the kernel when this process's mounts change (a drive plugged in or
// taken away, a network share mounted): Changed() comes once a burst of changes has settled,
// on the thread the watch lives on. Without the table (no /proc) it never tells.
#include <QObject>
#include <QTimer>
#include <string>

class QSocketNotifier;

namespace velmora {

class MountChangeWatch : public QObject {
    Q_OBJECT
public:
    // table: the kernel's mount table of this process; settle: how long a burst may last.
    explicit MountChangeWatch(const std::string& table = "/proc/self/mountinfo",
                              int settleMilliseconds = 500, QObject* parent = nullptr);
    ~MountChangeWatch() override;
    MountChangeWatch(const MountChangeWatch&) = delete;
    MountChangeWatch& operator=(const MountChangeWatch&) = delete;

    bool Watching() const { return descriptor_ >= 0; }

signals:
    void Changed();

private:
    // The whole table, read from its start.
    std::string ReadTable();

    int descriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer settle_;
    std::string seen_; // the table as last told
};

} // namespace velmora
