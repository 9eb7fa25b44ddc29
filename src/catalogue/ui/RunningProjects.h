#pragma once
// The projects whose game is running now, as the project list knows them from the process
// watcher: their rows are drawn in bold on a tinted ground with a tooltip that says so (over
// what the decorations below show: icons, gone projects), and a start of one of them is asked
// about first, so that a second copy of a game is started only on purpose.
#include <QObject>
#include <string>

#include "catalogue/ui/EntryDecorations.h"

class QWidget;

namespace velmora {

class DialogService;
class ProcessWatcher;

class RunningProjects : public QObject, public EntryDecorations {
    Q_OBJECT
public:
    // list: whose font the rows are drawn in.
    RunningProjects(ProcessWatcher& watcher, QWidget& list, QObject* parent = nullptr);

    // The decorations the running rows' marks go over; none for none.
    void SetUnderlying(EntryDecorations* underlying) { underlying_ = underlying; }

    // A play or a test play of the project (field 0, as the catalogue holds it) is going now.
    bool IsRunning(const std::string& project) const;
    // Before a game is started: true when it is not running, or the user wants another copy.
    bool AllowsStart(const std::string& project, const std::string& title, DialogService& dialogs,
                     QWidget* owner) const;

    QVariant EntryData(const TCustomItem& entry, int column, int role) override;

signals:
    // A run began or ended: rows in view may look different.
    void Changed();

private:
    ProcessWatcher& watcher_;
    QWidget& list_;
    EntryDecorations* underlying_ = nullptr;
};

} // namespace velmora
