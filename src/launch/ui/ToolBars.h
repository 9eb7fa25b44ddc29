#pragma once
// ToolBars, the three bars of the docking strip: the standard bar, whose buttons repeat
// main-window commands; the application bar, eight buttons that open what the user chose; the
// companion bar, four buttons for the companion tools found in folders the user chose.
//
// Built from the tool-bar part of the main window's settings record, read in place: each
// application-bar button refers to its entry in that record, so a click opens the entry's
// path as it is at the click. A bar that has no button to show is never shown, whatever its
// flag or the View menu say. Owned by the main window, which connects the buttons and the
// View-menu items to its handlers.
#include <QAction>
#include <QIcon>
#include <QList>
#include <QToolBar>
#include <array>
#include <memory>
#include <string>

#include "launch/EditorSettingsWriter.h"
#include "launch/LaunchTarget.h"
#include "launch/ToolBarTargets.h"
#include "launch/ui/PathIcons.h"
#include "platform/Services.h"
#include "settings/VelmoraParam.h"

namespace velmora {

// The bars and their View-menu items, which the main window makes and places.
struct ToolBarControls {
    QToolBar* NmlBar = nullptr;
    QToolBar* AplBar = nullptr;
    QToolBar* KemBar = nullptr;
    QAction* MenuItem_NmlBar = nullptr;
    QAction* MenuItem_AplBar = nullptr;
    QAction* MenuItem_KemBar = nullptr;
};

// The standard bar's buttons, left to right.
enum class StandardButton {
    OpenProjectFolder,
    RpgSearch,
    GameStart,
    TestPlay,
    ThukuruExecute,
    DeleteListItem,
};

class ToolBars {
public:
    static constexpr int kButtonWidth = 25;
    static constexpr int kButtonHeight = 23;
    static constexpr int kAplButtonCount = 8;

    // record: the main window's tool-bar settings, which outlive this object; the buttons
    // refer into it. handOffWriter: writes the hand-off file of the first companion tool.
    // owner: the window message boxes belong to.
    ToolBars(Services& services, stToolBarParam& record, const ToolBarControls& controls,
             EditorSettingsWriter& handOffWriter, QWidget* owner);

    QAction* Button(StandardButton button) const;
    // number: 1 ... 8.
    QAction* AplButton(int number) const;
    QAction* CompanionButton(toolbartargets::CompanionTool tool) const;

    const QList<QIcon>& ImageList_NmlBar() const { return nmlImages_; }
    const QList<QIcon>& ImageList_Aplbar() const { return aplImages_; }
    const QList<QIcon>& ImageList_Kembar() const { return kemImages_; }

    // Rebuilds the application and companion bars from the record (pictures taken anew,
    // companion programs looked for anew) and applies the three flags.
    void BuildToolBars();
    // One application-bar button for its entry; returns the entry's enabled flag.
    bool SetupAplButton(QAction* button, stAplBtn_Setting& entry);
    // Opens a path (CP932) in the folder it lies in; says so when it cannot.
    void LaunchPath(const std::string& path);

    void AplButtonClick(QAction* button);
    // Hands the focused project to the first companion tool, then starts it.
    void Bt_pondrelClick(const LaunchTarget& focused);
    // Starts a companion tool as the last build found it.
    void CompanionClick(toolbartargets::CompanionTool tool);
    // A View-menu item: shows or hides its bar, never an empty one.
    void MainMenu_ToolBar_Click(QAction* item);
    // The record's three flags := whether each bar is shown now, so that what the View menu
    // changed is what the customisation dialog starts from and what is saved at exit.
    void StoreBarVisibility();

private:
    struct BarState {
        QToolBar* bar = nullptr;
        QAction* item = nullptr;
        int width = 0; // 0 while the bar has no button to show
    };

    void BuildStandardBar();
    void SetUpButton(QToolBar& bar, QAction* action);
    // The i-th companion tool's button, once its folder has been looked in.
    void SetupCompanionButton(std::size_t i);
    void ApplyCompanionBar();
    // The tool's program file in its folder, named as it is on disk; empty when there is none.
    // Looks at the folder: on any thread.
    static std::string FindCompanionProgram(const std::string& folder,
                                            toolbartargets::CompanionTool tool,
                                            const WineEnvironment* wine);
    void ApplyFlag(BarState& state, bool wanted, int buttons);
    BarState* StateOfItem(QAction* item);
    // Writes the focused project into pondrel.ini, then starts the tool.
    void HandOffThenLaunch(const std::string& projectFolder, const std::string& program);
    std::shared_ptr<const WineEnvironment> WineSnapshot() const;

    Services& services_;
    stToolBarParam& record_;
    EditorSettingsWriter& handOffWriter_;
    QWidget* owner_;
    PathIcons pathIcons_;

    BarState nml_;
    BarState apl_;
    BarState kem_;
    std::array<QAction*, 6> standardButtons_{};
    std::array<QAction*, kAplButtonCount> aplButtons_{};
    // Each application-bar button's entry in the record (its tag), set by SetupAplButton.
    std::array<stAplBtn_Setting*, kAplButtonCount> aplEntries_{};
    std::array<QAction*, 4> companionButtons_{};
    // The program file each tool's button starts: as the last build found it on disk, in the
    // letter case it has there; empty when it was not found.
    std::array<std::string, 4> companionPrograms_;

    QList<QIcon> nmlImages_; // ImageList_NmlBar
    QList<QIcon> aplImages_; // ImageList_Aplbar
    QList<QIcon> kemImages_; // ImageList_Kembar
    // Each build's number: what comes back about an earlier one is dropped.
    int generation_ = 0;
    // What comes back after we are gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace velmora
