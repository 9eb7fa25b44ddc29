/*
 * Runs a piece of work on a worker thread while a modal dialog shows its steps and a busy bar. Run
 * starts the thread and enters exec(); the worker's last act is to queue WorkEnded, which closes
 * the dialog, and Run then joins the thread. A cancel does not close anything: it sets stopped_
 * and asks the work to stop, and the dialog waits for WorkEnded as usual.
 */
#include "wine/ui/WineProgressDialog.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/JapaneseFont.h"

namespace velmora {

WineProgressDialog::WineProgressDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WineProgressDialog"));
    setWindowTitle(caption);
    setFont(JapaneseGothicFont(9));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Lb_Step = new QLabel(this);
    Lb_Step->setObjectName(QStringLiteral("Lb_Step"));
    // Room for about 40 wide letters, so the dialog does not change width with each step's text.
    Lb_Step->setMinimumWidth(Lb_Step->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 40);
    Lb_Step->setWordWrap(true);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 0); // how long Wine takes is not known beforehand
    ProgressBar->setTextVisible(false);
    Bt_Cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    Bt_Cancel->setObjectName(QStringLiteral("Bt_Cancel"));
    connect(Bt_Cancel, &QPushButton::clicked, this, &WineProgressDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bt_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Lb_Step);
    layout->addWidget(ProgressBar);
    layout->addLayout(buttons);
}

WineProgressDialog::~WineProgressDialog() {
    // The work is told to stop and waited for: what it reports goes to us.
    worker_.request_stop();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// Both flags are reset, so one dialog can run several works in turn.
bool WineProgressDialog::Run(Work work) {
    stopped_ = false;
    ended_ = false;
    Bt_Cancel->setEnabled(true);
    Progress progress = [this](const std::string& step) {
        const QString text = QString::fromStdString(step);
        QMetaObject::invokeMethod(
            this, [this, text] { ShowStep(text); }, Qt::QueuedConnection);
    };
    worker_ = std::jthread([this, work = std::move(work), progress](std::stop_token stop) {
        work(stop, progress);
        // Queued, so even work that ends at once closes the dialog from within exec(); a done()
        // before exec() would have no effect on it.
        QMetaObject::invokeMethod(
            this, [this] { WorkEnded(); }, Qt::QueuedConnection);
    });
    exec();
    worker_.join();
    return !stopped_;
}

// Escape and the window's close button arrive here as well as Bt_Cancel, so none of them can leave
// exec() while the work is running.
void WineProgressDialog::reject() {
    // Closing is stopping: the dialog goes when the work has ended.
    if (!ended_) {
        stopped_ = true;
        Bt_Cancel->setEnabled(false);
        Lb_Step->setText(QStringLiteral("中止しています…"));
        worker_.request_stop();
        return;
    }
    QDialog::reject();
}

void WineProgressDialog::ShowStep(const QString& step) {
    // A step queued before the stop may still arrive, and must not replace the text that says the
    // work is being stopped.
    if (!stopped_) {
        Lb_Step->setText(step);
    }
}

void WineProgressDialog::WorkEnded() {
    // Set before done(), so a reject() from here on takes the ordinary way out.
    ended_ = true;
    done(stopped_ ? Rejected : Accepted);
}

} // namespace velmora
