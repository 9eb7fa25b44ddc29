/*
 * Runs one piece of work on a thread while the calling thread stays in an event loop, first
 * without a visible dialog and then in the modal one. The worker touches no widget: it updates the
 * shared UnpackProgress, and a timer on the window's side copies that into the labels and the bar.
 * The atomic finished_ tells the window's side that the work is over, and Cancel on the progress
 * carries the user's wish the other way. Only one Run may be under way at a time, since progress_
 * and finished_ belong to the dialog.
 */
#include "archive/ui/ArchiveProgressDialog.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "common/ui/ElidedLabel.h"
#include "common/ui/JapaneseFont.h"

namespace velmora {

ArchiveProgressDialog::ArchiveProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ArchiveDlg"));
    setWindowTitle(QStringLiteral("アーカイブから追加"));
    setFont(JapaneseGothicFont(9));
    setModal(true);

    Label1 = new QLabel(QStringLiteral("展開中："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lab_archive = new QLabel(this);
    lab_archive->setObjectName(QStringLiteral("lab_archive"));
    // File names are shown literally; otherwise a name that looks like markup would be rendered as
    // rich text.
    lab_archive->setTextFormat(Qt::PlainText);
    lab_entry = new ElidedLabel(this);
    lab_entry->setObjectName(QStringLiteral("lab_entry"));
    lab_entry->setTextFormat(Qt::PlainText);
    lab_entry->setMinimumWidth(360);
    // A long name must not stretch the dialog past the screen.
    lab_entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar counts in thousandths, as ReportProgress computes them.
    ProgressBar->setRange(0, 1000);
    ProgressBar->setTextVisible(false);
    Bt_cancel = new QPushButton(QStringLiteral("中止"), this);
    Bt_cancel->setObjectName(QStringLiteral("Bt_cancel"));

    auto* archiveRow = new QHBoxLayout;
    archiveRow->addWidget(Label1);
    archiveRow->addWidget(lab_archive, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(Bt_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(archiveRow);
    layout->addWidget(lab_entry);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttonRow);

    connect(Bt_cancel, &QPushButton::clicked, this, &ArchiveProgressDialog::Bt_cancelClick);
    reportTimer_.setInterval(60);
    connect(&reportTimer_, &QTimer::timeout, this, &ArchiveProgressDialog::ReportProgress);
}

archive::UnpackResult ArchiveProgressDialog::Run(const QString& archiveName, const Work& work) {
    archive::UnpackProgress progress;
    archive::UnpackResult result;
    // Points at a local of this call, so it has to be cleared again before returning.
    progress_ = &progress;
    // Must be reset before the thread starts, or a quick worker's true would be overwritten and
    // the end never noticed.
    finished_ = false;
    lab_archive->setText(archiveName);
    lab_entry->clear();
    ProgressBar->setValue(0);
    Bt_cancel->setEnabled(true);
    std::thread worker([&] {
        result = work(progress);
        finished_ = true;
    });
    reportTimer_.start();
    {
        // Most archives are done in a moment: no dialog flashes up for them.
        QEventLoop moment;
        QTimer ended;
        ended.setInterval(10);
        connect(&ended, &QTimer::timeout, &moment, [&] {
            if (finished_) {
                moment.quit();
            }
        });
        ended.start();
        // With the loop as its context, the shot is dropped if the work ends first and the loop is
        // destroyed.
        QTimer::singleShot(showAfterMs, &moment, &QEventLoop::quit);
        moment.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished_) {
        // If the work ends between the check and this call, the next tick of reportTimer_ finds
        // the dialog visible and closes it.
        exec(); // closed by ReportProgress once the work has ended
    }
    if (!finished_) {
        progress.Cancel(); // the program is ending
    }
    // The worker writes to `result` and `progress` on this stack, so it must have ended before
    // either is read or destroyed.
    worker.join();
    reportTimer_.stop();
    progress_ = nullptr;
    hide();
    return result;
}

void ArchiveProgressDialog::ReportProgress() {
    if (progress_ == nullptr) {
        return;
    }
    // After a cancel the label keeps the text that Bt_cancelClick put there.
    if (!progress_->Cancelled()) {
        lab_entry->setText(QString::fromStdString(progress_->Entry()));
    }
    const std::uint64_t total = progress_->BytesTotal();
    // 3 of 8 bytes give 375. A total of 0 is shown as an empty bar and avoids the division, and
    // more bytes than announced stop at 1000.
    ProgressBar->setValue(total == 0 ? 0
                                     : static_cast<int>(std::min<std::uint64_t>(
                                           1000, progress_->BytesDone() * 1000 / total)));
    // While the dialog is still hidden, the short loop in Run notices the end by itself.
    if (finished_ && isVisible()) {
        accept();
    }
}

void ArchiveProgressDialog::Bt_cancelClick() {
    if (progress_ == nullptr || finished_) {
        return;
    }
    progress_->Cancel();
    Bt_cancel->setEnabled(false);
    lab_entry->setText(QStringLiteral("中止しています..."));
}

void ArchiveProgressDialog::reject() {
    // Esc and the close box are 中止: the dialog stays until the unpack has stopped, so that
    // nothing goes on writing behind it.
    Bt_cancelClick();
}

} // namespace velmora
