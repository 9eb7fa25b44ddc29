/*
 * Fills three tool bars and starts what their buttons stand for: a fixed standard bar, the user's
 * own applications and the companion tools. The constructor makes the buttons once; BuildToolBars
 * then fills them from record_ and may run again after a change. Paths are looked at through
 * RunUserPathWork, and its last callback brings the answer back to the buttons or starts the
 * program. Such answers check alive_, and those that belong to a build also check generation_. Bar
 * visibility goes from record_ to the bars and returns through StoreBarVisibility.
 */
#include "launch/ui/ToolBars.h"

#include <QFileInfo>
#include <QFrame>
#include <QLayout>
#include <QWidget>

#include "common/CodePage.h"
#include "common/PathText.h"
#include "common/ui/QtText.h"
#include "launch/ui/NotAnswering.h"
#include "launch/ui/StandardBarPictures.h"
#include "platform/HostPaths.h"
#include "platform/UserPathWork.h"

namespace velmora {
namespace {

using toolbartargets::CompanionTool;
using toolbartargets::kCompanionTools;

// Gap and Line are both spacers of kBorderWidth; a Line also draws a sunken rule.
enum class NmlKind { Button, Gap, Line };

// One place on the standard bar. The last three fields matter for a Button alone, so spacers leave
// them at their defaults.
struct NmlItem {
    NmlKind kind;
    const char* name;
    StandardButton button = StandardButton::OpenProjectFolder;
    int picture = -1;
    const char* tip = nullptr; // UTF-8
};

constexpr int kBorderWidth = 17;

// The standard bar, left to right.
const NmlItem kNmlItems[] = {
    {NmlKind::Button, "ToolButton_OpenProjectFolder", StandardButton::OpenProjectFolder,
     PictureOpenProjectFolder, "プロジェクトのフォルダを開く"},
    {NmlKind::Gap, "ToolButton_border01"},
    {NmlKind::Button, "ToolButton_RpgSearch", StandardButton::RpgSearch, PictureRpgSearch,
     "RPGツクール2000検索"},
    {NmlKind::Line, "ToolButton_border02"},
    {NmlKind::Button, "ToolButton_GameStart", StandardButton::GameStart, PictureGameStart,
     "ゲームスタート"},
    {NmlKind::Button, "ToolButton_TestPlay", StandardButton::TestPlay, PictureTestPlay,
     "テストプレー"},
    {NmlKind::Button, "ToolButton_ThukuruExecute", StandardButton::ThukuruExecute,
     PictureThukuruExecute, "ツクールで開く"},
    {NmlKind::Gap, "ToolButton_border03"},
    {NmlKind::Button, "ToolButton_DeleteListItem", StandardButton::DeleteListItem,
     PictureDeleteListItem, "リストから削除"},
};

// Paired by index with kCompanionTools, so both lists must keep the same order and length.
const char* const kCompanionButtonNames[] = {"Bt_pondrel", "Bt_harfin", "Bt_tamok", "Bt_sorbe"};

} // namespace

// Creates the buttons without their content: application and companion buttons stay hidden until
// BuildToolBars. services.icons must be set, as it is dereferenced here, while services.wine may
// be null.
ToolBars::ToolBars(Services& services, stToolBarParam& record, const ToolBarControls& controls,
                   EditorSettingsWriter& handOffWriter, QWidget* owner)
    : services_(services), record_(record), handOffWriter_(handOffWriter), owner_(owner),
      pathIcons_(*services.icons, services.wine) {
    nml_ = {controls.NmlBar, controls.MenuItem_NmlBar, 0};
    apl_ = {controls.AplBar, controls.MenuItem_AplBar, 0};
    kem_ = {controls.KemBar, controls.MenuItem_KemBar, 0};
    for (BarState* state : {&nml_, &apl_, &kem_}) {
        // The bars come and go only through their flags and the View menu, which know when a
        // bar has nothing to show; the main window's own bar menu would not.
        state->bar->setContextMenuPolicy(Qt::PreventContextMenu);
        state->bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        state->bar->setIconSize(QSize(16, 16));
        // Buttons side by side, so that n buttons make a bar 25 x n wide.
        state->bar->layout()->setSpacing(0);
    }
    // Has to follow the loop above, because it replaces the 16 x 16 icon size with the standard
    // bar's own 18 x 16.
    BuildStandardBar();

    for (int i = 0; i < kAplButtonCount; ++i) {
        // No text: a button whose entry has no path has no tooltip either.
        auto* button = new QAction(apl_.bar);
        button->setObjectName(QStringLiteral("AplButton%1").arg(i + 1));
        SetUpButton(*apl_.bar, button);
        button->setVisible(false);
        aplButtons_[static_cast<std::size_t>(i)] = button;
    }
    // Buttons are stored by position here but fetched by enum value in CompanionButton, so
    // kCompanionTools must list the tools in the order of their enum values.
    for (std::size_t i = 0; i < kCompanionTools.size(); ++i) {
        auto* button = new QAction(kem_.bar);
        button->setObjectName(QLatin1String(kCompanionButtonNames[i]));
        button->setToolTip(QLatin1String(toolbartargets::NamesOf(kCompanionTools[i]).name));
        SetUpButton(*kem_.bar, button);
        button->setVisible(false);
        companionButtons_[i] = button;
    }
}

// Walks kNmlItems once, adding a button or a spacer for each row and summing the width on the way.
// Buttons are filed under their StandardButton value, so rows can be reordered without touching
// the click handling.
void ToolBars::BuildStandardBar() {
    nmlImages_ = NmlBarPictures();
    nml_.bar->setIconSize(kNmlBarPictureSize);
    int width = 0;
    for (const NmlItem& item : kNmlItems) {
        if (item.kind == NmlKind::Button) {
            auto* button = new QAction(QString::fromUtf8(item.tip), nml_.bar);
            button->setObjectName(QLatin1String(item.name));
            button->setToolTip(QString::fromUtf8(item.tip));
            // value() gives an empty icon for an index outside the list, such as the default -1,
            // instead of reading past its end.
            button->setIcon(nmlImages_.value(item.picture));
            SetUpButton(*nml_.bar, button);
            standardButtons_[static_cast<std::size_t>(item.button)] = button;
            width += kButtonWidth;
            continue;
        }
        QWidget* border = nullptr;
        if (item.kind == NmlKind::Line) {
            auto* line = new QFrame(nml_.bar);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            border = line;
        } else {
            border = new QWidget(nml_.bar);
        }
        border->setObjectName(QLatin1String(item.name));
        border->setFixedSize(kBorderWidth, kButtonHeight);
        nml_.bar->addWidget(border);
        // With buttons 25 wide, the six buttons and three spacers of kNmlItems come to 6 x 25 + 3
        // x 17 = 201.
        width += kBorderWidth;
    }
    // The standard bar always has its buttons: it sizes itself and is never empty.
    nml_.width = width;
}

// The action needs its object name before this call, since the name is copied to the widget. The
// widget exists only once addAction has run, which fixes the order of the two steps.
void ToolBars::SetUpButton(QToolBar& bar, QAction* action) {
    bar.addAction(action);
    if (QWidget* widget = bar.widgetForAction(action)) {
        widget->setObjectName(action->objectName());
        widget->setFixedSize(kButtonWidth, kButtonHeight);
    }
}

// Relies on kNmlItems having a row for the button asked for; nothing else fills that slot.
QAction* ToolBars::Button(StandardButton button) const {
    return standardButtons_[static_cast<std::size_t>(button)];
}

// Numbers count from 1, as in the object names: AplButton(1) is aplButtons_[0], while 0 and
// kAplButtonCount + 1 give null.
QAction* ToolBars::AplButton(int number) const {
    return number >= 1 && number <= kAplButtonCount
               ? aplButtons_[static_cast<std::size_t>(number - 1)]
               : nullptr;
}

QAction* ToolBars::CompanionButton(CompanionTool tool) const {
    return companionButtons_[static_cast<std::size_t>(tool)];
}

void ToolBars::BuildToolBars() {
    // Answers about the pictures and programs of an earlier build are of no use any more.
    ++generation_;
    // Both lists must start empty, because the setup methods append to them and later answers
    // write back by position.
    aplImages_.clear();
    kemImages_.clear();
    // Counts enabled entries, which are known at once, so the application bar need not wait for
    // any path to be looked at.
    int shownApl = 0;
    for (std::size_t i = 0; i < aplButtons_.size(); ++i) {
        if (SetupAplButton(aplButtons_[i], record_.Apl.Btn[i])) {
            ++shownApl;
        }
    }
    for (std::size_t i = 0; i < kCompanionTools.size(); ++i) {
        SetupCompanionButton(i);
    }
    // Does without ApplyFlag, which would hide a bar with no buttons; this bar's width was settled
    // when it was built.
    nml_.item->setChecked(record_.NmlVisible);
    nml_.bar->setVisible(record_.NmlVisible);
    ApplyFlag(apl_, record_.Apl.Visible, shownApl);
    ApplyCompanionBar();
}

// Ties a button to its entry, shows it and asks for its real picture. The entry must stay where it
// is in memory, since AplButtonClick reads the path through the stored pointer. Returns whether
// the button is shown, for the caller's count.
bool ToolBars::SetupAplButton(QAction* button, stAplBtn_Setting& entry) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < aplButtons_.size(); ++i) {
        if (aplButtons_[i] == button) {
            aplEntries_[i] = &entry;
            index = i;
        }
    }
    // Its picture comes once the path has been looked at, away from the window's thread; the
    // generic document stands in until then, and for a path that does not answer.
    const int picture = static_cast<int>(aplImages_.size());
    aplImages_.append(pathIcons_.IconOf(PathIcons::Look()));
    button->setIcon(aplImages_.back());
    // Shown by the flag alone: an entry without a path still gets its button.
    button->setVisible(entry.Enabled);
    button->setToolTip(ToQString(entry.Path));
    if (!entry.Path.empty()) {
        const std::string path = entry.Path;
        const std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
        // The first function names the host path whose mount is waited on, the second does the
        // look, and the third takes the result. An empty optional there means that the path did
        // not answer.
        RunUserPathWork<PathIcons::Look>(
            services_.pathWork, [wine, path] { return HostPathForMount(path, wine.get()); },
            [wine, path] { return PathIcons::LookAt(path, wine.get()); },
            [this, alive = std::weak_ptr<int>(alive_), generation = generation_, picture, index,
             path](std::optional<PathIcons::Look> look) {
                // alive is tested first because generation_ is read through this, which no longer
                // exists once alive has expired.
                if (alive.expired() || generation != generation_) {
                    return;
                }
                QAction* button = aplButtons_[index];
                aplImages_[picture] = pathIcons_.IconOf(look.value_or(PathIcons::Look()));
                button->setIcon(aplImages_[picture]);
                if (!look) {
                    button->setToolTip(ToQString(path) +
                                       QStringLiteral("（%1）").arg(NotAnsweringMark()));
                }
            },
            owner_);
    }
    return entry.Enabled;
}

void ToolBars::SetupCompanionButton(std::size_t i) {
    const CompanionTool tool = kCompanionTools[i];
    const std::string& folder = toolbartargets::FolderOf(record_.Kem, tool);
    const QString name = QLatin1String(toolbartargets::NamesOf(tool).name);
    // A picture for every tool, found or not, so that index i stays the i-th tool's.
    kemImages_.append(pathIcons_.IconOf(PathIcons::Look()));
    // Until the answer arrives the program is unknown, and LaunchPath ignores an empty path.
    companionPrograms_[i].clear();
    QAction* button = companionButtons_[i];
    button->setIcon(kemImages_.back());
    button->setToolTip(name);
    button->setVisible(false);
    if (folder.empty()) {
        return;
    }
    // Looked for away from the window's thread: the folder may lie on a mount that hangs.
    struct Found {
        std::string program; // as the file is named on disk; empty when there is none
        PathIcons::Look look;
    };
    // Serves three ends: the mount to wait on, the picture's path when no program is found, and
    // the path to start when the folder does not answer.
    const std::string expected =
        toolbartargets::FileInFolder(folder, toolbartargets::NamesOf(tool).programFile);
    const std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    RunUserPathWork<Found>(
        services_.pathWork, [wine, expected] { return HostPathForMount(expected, wine.get()); },
        [wine, folder, tool, expected] {
            Found found;
            found.program = FindCompanionProgram(folder, tool, wine.get());
            found.look =
                PathIcons::LookAt(found.program.empty() ? expected : found.program, wine.get());
            return found;
        },
        [this, alive = std::weak_ptr<int>(alive_), generation = generation_, i, name,
         expected](std::optional<Found> found) {
            if (alive.expired() || generation != generation_) {
                return;
            }
            QAction* button = companionButtons_[i];
            if (!found) {
                // Offered all the same, marked: a click says the folder does not answer.
                companionPrograms_[i] = expected;
                button->setToolTip(name + QStringLiteral("（%1）").arg(NotAnsweringMark()));
                button->setVisible(true);
            } else {
                // Empty when the folder answered but holds no such program; the button then stays
                // hidden and a click would do nothing.
                companionPrograms_[i] = found->program;
                kemImages_[static_cast<int>(i)] = pathIcons_.IconOf(found->look);
                button->setIcon(kemImages_[static_cast<int>(i)]);
                button->setVisible(!found->program.empty());
            }
            // Each answer recounts the bar, so it grows as tools are found: 25 wide after the
            // first, 50 after the second.
            ApplyCompanionBar();
        },
        owner_);
}

// QAction's isVisible tells the action's own flag, not whether it is on screen, so the count is
// right even while the bar itself is hidden.
void ToolBars::ApplyCompanionBar() {
    int shown = 0;
    for (QAction* button : companionButtons_) {
        shown += button->isVisible() ? 1 : 0;
    }
    ApplyFlag(kem_, record_.Kem.Visible, shown);
}

// Shows a bar only if it is wanted and has buttons, and keeps its width for the menu. Three
// buttons with wanted false give a hidden bar of width 75, which the menu can still show; no
// buttons give width 0, which the menu refuses.
void ToolBars::ApplyFlag(BarState& state, bool wanted, int buttons) {
    if (buttons > 0) {
        state.item->setChecked(wanted);
        state.bar->setVisible(wanted);
        state.width = kButtonWidth * buttons;
    } else {
        state.item->setChecked(false);
        state.bar->hide();
        state.width = 0;
    }
}

// Gives the program's full path in CP932 with the file name as found on disk, or an empty string
// when there is no host path or no such file. It touches the disk, so it belongs in path work, not
// on the window's thread.
std::string ToolBars::FindCompanionProgram(const std::string& folder, CompanionTool tool,
                                           const WineEnvironment* wine) {
    if (folder.empty()) {
        return {};
    }
    const std::string program =
        toolbartargets::FileInFolder(folder, toolbartargets::NamesOf(tool).programFile);
    std::optional<std::string> host = HostPathOf(program, wine);
    if (!host) {
        return {};
    }
    // Windows finds "PONDREL.EXE" when asked for "pondrel.exe"; Linux starts only the file
    // that is there, so the button keeps the name the file has on disk.
    const QFileInfo file(QString::fromStdString(*host));
    if (!file.isFile()) {
        return {};
    }
    // A file name that CP932 cannot express counts as not found, because program paths are kept in
    // that code page.
    std::optional<std::string> name = codepage::Utf8ToCp932(file.fileName().toStdString());
    return name ? toolbartargets::FileInFolder(folder, *name) : std::string();
}

// Plans the start within path work, then launches it in the callback; an empty path does nothing.
// There is no generation_ check, so rebuilding the bars does not cancel a start already asked for.
void ToolBars::LaunchPath(const std::string& path) {
    if (path.empty()) {
        return;
    }
    const std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    RunUserPathWork<StartPlan>(
        services_.pathWork, [wine, path] { return HostPathForMount(path, wine.get()); },
        services_.shell->PlanStart(path, {}, toolbartargets::WorkingFolderOf(path), std::nullopt),
        [this, alive = std::weak_ptr<int>(alive_), path](std::optional<StartPlan> plan) {
            if (alive.expired()) {
                return;
            }
            // No plan means that the path did not answer, which gets its own message, apart from a
            // launch that fails below.
            if (!plan) {
                services_.dialogs->ShowMessage(owner_, NotAnsweringText(ToQString(path)),
                                               QStringLiteral("Error"), MessageIcon::Warning,
                                               MessageButtons::Ok);
                return;
            }
            if (!services_.shell->Launch(*plan, {}, std::nullopt).Started()) {
                services_.dialogs->ShowMessage(
                    owner_, QStringLiteral("指定されたアプリケーション・ファイルを開けません。"),
                    QStringLiteral("Error"), MessageIcon::Warning, MessageButtons::Ok);
            }
        },
        owner_);
}

// Reads the entry's current path at the click, so a changed path counts even before the next
// BuildToolBars. Entries are null until the first build, and such a button does nothing.
void ToolBars::AplButtonClick(QAction* button) {
    for (std::size_t i = 0; i < aplButtons_.size(); ++i) {
        if (aplButtons_[i] == button && aplEntries_[i] != nullptr) {
            const std::string& path = aplEntries_[i]->Path;
            // A bare name such as "tool.exe" is refused here, as it does not say which folder it
            // lies in. An empty path passes on to LaunchPath, which ignores it.
            if (!path.empty() && !toolbartargets::NamesItsOwnPlace(path)) {
                services_.dialogs->ShowMessage(
                    owner_,
                    QStringLiteral("アプリケーションバーの %1 は、ドライブ名か / から始まる完全な"
                                   "パスでも Web のアドレスでもないため、開けません。")
                        .arg(ToQString(path)),
                    QStringLiteral("Error"), MessageIcon::Warning, MessageButtons::Ok);
                return;
            }
            LaunchPath(path);
            return;
        }
    }
}

// With a project in focus its folder is handed to the tool first; without one the tool is started
// alone.
void ToolBars::Bt_pondrelClick(const LaunchTarget& focused) {
    const std::string& program =
        companionPrograms_[static_cast<std::size_t>(CompanionTool::Pondrel)];
    if (program.empty()) {
        return; // its button is hidden
    }
    if (!focused.hasFocus) {
        LaunchPath(program);
        return;
    }
    HandOffThenLaunch(focused.focusedCaption, program);
}

// Starts a tool without handing it a project. A tool that was not found has an empty path, so
// nothing happens.
void ToolBars::CompanionClick(CompanionTool tool) {
    LaunchPath(companionPrograms_[static_cast<std::size_t>(tool)]);
}

// Writes the project's folder into the tool's ini file, then starts the tool. The start waits for
// a successful write, so the tool finds this project's folder there; each failure is told and
// starts nothing.
void ToolBars::HandOffThenLaunch(const std::string& projectFolder, const std::string& program) {
    const std::string iniFile =
        toolbartargets::FileInFolder(record_.Kem.PonPath, toolbartargets::kHandOffFile);
    // The project's DOS form and pondrel.ini (in the tool's folder) are looked at away from the
    // window's thread: either may lie on a mount that does not answer.
    enum class HandOff { Written, NotWritten, NoDrive };
    const std::shared_ptr<const WineEnvironment> wine = WineSnapshot();
    // alive_ guards the callback alone, so the writer must outlive any work still under way.
    EditorSettingsWriter* writer = &handOffWriter_;
    RunUserPathWork<HandOff>(
        services_.pathWork, [wine, iniFile] { return HostPathForMount(iniFile, wine.get()); },
        [wine, writer, iniFile, projectFolder] {
            // The tool is a Windows program: it can only follow a folder in DOS form.
            std::string folder = projectFolder;
            // A folder already in DOS form goes through unchanged; one such as "/home/games/a"
            // needs a drive of the prefix that reaches it.
            if (pathtext::IsPosixForm(folder)) {
                std::optional<std::string> dos = wine->DosPathOf(folder);
                if (!dos) {
                    return HandOff::NoDrive;
                }
                folder = *dos;
            }
            // No host path for the ini file and a failed write both end as NotWritten, with the
            // same message.
            std::optional<std::string> host = HostPathOf(iniFile, wine.get());
            // A "PONDREL.INI" already there is the file the tool reads under Wine.
            return host && writer->WriteKey(*host, toolbartargets::kHandOffSection,
                                            toolbartargets::kHandOffKey,
                                            pathtext::WithoutTrailingSeparator(folder))
                       ? HandOff::Written
                       : HandOff::NotWritten;
        },
        [this, alive = std::weak_ptr<int>(alive_), iniFile, program, projectFolder,
         prefix = services_.wine ? services_.wine->Prefix()
                                 : std::string()](std::optional<HandOff> done) {
            if (alive.expired()) {
                return;
            }
            if (!done) {
                services_.dialogs->ShowMessage(owner_, NotAnsweringText(ToQString(iniFile)),
                                               QStringLiteral("Error"), MessageIcon::Warning,
                                               MessageButtons::Ok);
            } else if (*done == HandOff::NoDrive) {
                // The message is put together in CP932, so the prefix is converted from UTF-8; one
                // that cannot be converted is left out.
                ShowApplicationError(
                    *services_.dialogs, owner_,
                    ToQString(Cp932("フォルダ ") + projectFolder +
                              Cp932(" は、Wine のプレフィックス ") +
                              codepage::Utf8ToCp932(prefix).value_or(std::string()) +
                              Cp932(" のどのドライブにもありません。")));
            } else if (*done == HandOff::NotWritten) {
                ShowApplicationError(*services_.dialogs, owner_,
                                     ToQString(iniFile + Cp932(" に書き込めません")));
            } else {
                // Goes through path work a second time, because the program's own path still has
                // to be planned.
                LaunchPath(program);
            }
        },
        owner_);
}

// Copies the environment so that work away from the window's thread does not share the live
// object. Without Wine it holds a default one, so callers can use the pointer without a null
// check.
std::shared_ptr<const WineEnvironment> ToolBars::WineSnapshot() const {
    return std::make_shared<const WineEnvironment>(services_.wine ? *services_.wine
                                                                  : WineEnvironment());
}

// The null test keeps a missing item from matching a bar whose own menu item is null.
ToolBars::BarState* ToolBars::StateOfItem(QAction* item) {
    for (BarState* state : {&nml_, &apl_, &kem_}) {
        if (item != nullptr && state->item == item) {
            return state;
        }
    }
    return nullptr;
}

// Toggles the bar of a View menu item and sets the check mark to match what the bar really does.
// record_ is not changed here; that waits for StoreBarVisibility.
void ToolBars::MainMenu_ToolBar_Click(QAction* item) {
    BarState* state = StateOfItem(item);
    if (state == nullptr) {
        return;
    }
    if (!state->bar->isHidden()) {
        item->setChecked(false);
        state->bar->hide();
    } else if (state->width != 0) {
        item->setChecked(true);
        state->bar->show();
    } else {
        item->setChecked(false); // an empty bar stays hidden
    }
}

// Copies the bars' present state into record_. After a menu click this must run before the next
// BuildToolBars, which would otherwise apply the older flags again.
void ToolBars::StoreBarVisibility() {
    // Hidden by the program, not merely off screen: the window itself may not be shown yet.
    record_.NmlVisible = !nml_.bar->isHidden();
    record_.Apl.Visible = !apl_.bar->isHidden();
    record_.Kem.Visible = !kem_.bar->isHidden();
}

} // namespace velmora
