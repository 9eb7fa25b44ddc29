#pragma once
// A modal progress dialog for work with Wine that takes a while (making a prefix takes 10 to
// 60 seconds): the work runs on a thread of its own while the dialog shows its current step
// and a busy bar, and the window goes on painting. キャンセル stops the work (the tool running
// is ended); the dialog closes by itself when the work is over.
#include <QDialog>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmora {

class WineProgressDialog : public QDialog {
    Q_OBJECT
public:
    // Reports a step (UTF-8) from the worker; shown in the dialog.
    using Progress = std::function<void(const std::string& step)>;
    using Work = std::function<void(std::stop_token stop, const Progress& progress)>;

    WineProgressDialog(const QString& caption, QWidget* parent = nullptr);
    ~WineProgressDialog() override;

    // Runs the work to its end with the dialog shown modally. False when the user stopped it
    // (the work still ran to its end, told to stop).
    bool Run(Work work);

    QLabel* Lb_Step;
    QProgressBar* ProgressBar;
    QPushButton* Bt_Cancel;

protected:
    void reject() override;

private:
    void ShowStep(const QString& step);
    void WorkEnded();

    std::jthread worker_;
    bool stopped_ = false;
    bool ended_ = false;
};

} // namespace velmora
