#pragma once
// TPropertyForm, a game's own page (プロパティ): its icon and title, its project folder with a
// button that opens it, the facts of the folder on disk, its play figures, and its own settings
// (the runtime and the start size), which override the preferences for this game alone and are
// kept in the play history. The facts are read in the background work of the folder's mount:
// a folder on a slow mount shows "読み込み中…" while the dialog goes on answering, one that does
// not answer within the time-out says so.
#include <QDialog>
#include <QIcon>
#include <functional>
#include <memory>
#include <string>

#include "history/GameFacts.h"
#include "history/GameSettings.h"

class QLabel;
class QPushButton;

namespace velmora {

class ElidedLabel;
class PlayHistory;
class RadioGroup;
struct Services;

class TPropertyForm : public QDialog {
    Q_OBJECT
public:
    // The entry the page is of.
    struct Game {
        std::string path;  // field 0, CP932
        std::string title; // field 1, as stored
        QIcon icon;
    };
    static constexpr int kHelpTopic = 70;

    // openFolder: opens the project's folder as the list's command does.
    TPropertyForm(Services& services, PlayHistory& history, Game game,
                  std::function<void()> openFolder, QWidget* parent = nullptr);
    ~TPropertyForm() override;

    // Shows the page; OK stores the game's own settings. Returns whether OK was pressed.
    bool EditGameSettings();
    // Whether the facts have been read (tests).
    bool FactsShown() const { return factsShown_; }

    // The results of exec(), as the program's other dialogs give them.
    static constexpr int ResultOk = 11;
    static constexpr int ResultCancel = 2;

signals:
    void FactsRead();

private:
    void BuildControls();
    void ReadFactsInTheBackground();
    void ShowFacts(const GameFacts& facts);
    void ShowNoAnswer();
    void ShowFigures();
    void Bt_OkClick();

    Services& services_;
    PlayHistory& history_;
    Game game_;
    std::function<void()> openFolder_;
    bool factsShown_ = false;

    QLabel* Lab_Icon = nullptr;
    QLabel* Lab_Title = nullptr;
    ElidedLabel* Lab_Folder = nullptr;
    QPushButton* Bt_OpenFolder = nullptr;
    QLabel* Lab_Runtime = nullptr;
    QLabel* Lab_Version = nullptr;
    QLabel* Lab_Rtp = nullptr;
    QLabel* Lab_Saves = nullptr;
    QLabel* Lab_Size = nullptr;
    QLabel* Lab_LastPlayed = nullptr;
    QLabel* Lab_PlayTime = nullptr;
    QLabel* Lab_Plays = nullptr;
    QLabel* Lab_Edits = nullptr;
    RadioGroup* RBox_Runtime = nullptr;
    RadioGroup* RBox_StartSize = nullptr;
    QLabel* Lab_NoSettings = nullptr;
    QPushButton* Bt_Ok = nullptr;
    QPushButton* Bt_Cancel = nullptr;
    QPushButton* Bt_Help = nullptr;
};

} // namespace velmora
