#pragma once
// ArchiveProgressDialog: shown while an archive is unpacked, once that takes longer than a
// moment: the archive, the entry being written, how far it has come, and 中止. The unpack
// itself runs on a worker thread; the dialog only looks at its progress now and then.
#include <QDialog>
#include <QTimer>
#include <atomic>
#include <functional>

#include "archive/UnpackProgress.h"
#include "archive/UnpackResult.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class ElidedLabel;

class ArchiveProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveProgressDialog(QWidget* parent = nullptr);

    using Work = std::function<archive::UnpackResult(archive::UnpackProgress&)>;
    // Runs the work on a worker thread and returns its result once it has ended. Until the
    // dialog shows itself (after showAfterMs, modally) the window keeps painting but takes no
    // input. 中止, Esc and the frame's close box ask the work to stop; the dialog closes when
    // it has, and the program ending meanwhile stops it too.
    archive::UnpackResult Run(const QString& archiveName, const Work& work);

    void Bt_cancelClick();

    int showAfterMs = 300;

    QLabel* Label1;
    QLabel* lab_archive;
    ElidedLabel* lab_entry;
    QProgressBar* ProgressBar;
    QPushButton* Bt_cancel;

public slots:
    void reject() override;

private:
    void ReportProgress();

    archive::UnpackProgress* progress_ = nullptr; // of the unpack under way
    std::atomic<bool> finished_{true};
    QTimer reportTimer_;
};

} // namespace velmora
