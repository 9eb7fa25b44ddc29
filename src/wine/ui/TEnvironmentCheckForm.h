#pragma once
// TEnvironmentCheckForm, 環境チェック: what a game will see on this desktop, as a table of
// rows (item, state OK / 注意 / NG, what was found, what to do). The check runs on a thread of
// its own with a busy bar, so the window goes on; a Wine that does not answer is given up
// after its time-out and shown so. 「ゲーム向けに整える」 prepares the prefix checked and
// checks again.
#include <QDialog>
#include <stop_token>
#include <thread>

#include "wine/EnvironmentCheck.h"
#include "wine/ui/EnvironmentChecker.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velmora {

struct Services;

class TEnvironmentCheckForm : public QDialog {
    Q_OBJECT
public:
    // request: what is checked (the settings in effect, or a page's before its OK); the
    // check starts when the dialog is shown.
    TEnvironmentCheckForm(Services& services, CheckRequest request, QWidget* parent = nullptr);
    ~TEnvironmentCheckForm() override;

    static constexpr int kHelpTopic = 63;

    // Starts a check; one at a time.
    void Bt_RecheckClick();
    void Bt_PrepareClick();
    void Bt_HelpClick();

    // Whether a check is running now.
    bool Checking() const { return checking_; }
    // The rows of the last check, as shown.
    const std::vector<wine::CheckRow>& Rows() const { return rows_; }

    QLabel* Lb_Status;
    QProgressBar* ProgressBar;
    QTableWidget* Grid_Check;
    QPushButton* Bt_Recheck;
    QPushButton* Bt_Prepare;
    QPushButton* Bt_Close;
    QPushButton* Bt_Help;

signals:
    // A check has ended and its rows are shown.
    void CheckEnded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowStep(const QString& step);
    void ShowRows(std::vector<wine::CheckRow> rows);
    void StopChecking();

    Services& services_;
    CheckRequest request_;
    std::vector<wine::CheckRow> rows_;
    bool checking_ = false;
    bool shownOnce_ = false;
    std::jthread worker_;
};

} // namespace velmora
