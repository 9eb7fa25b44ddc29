#include "launch/ui/ToolBars.h"

#include <QFileInfo>
#include <QFrame>
#include <QLayout>
#include <QWidget>

#include "common/CodePage.h"
#include "common/PathText.h"
#include "common/ui/QtText.h"
#include "launch/ui/StandardBarPictures.h"
#include "platform/HostPaths.h"

namespace velmora {
namespace {

using toolbartargets::CompanionTool;
using toolbartargets::kCompanionTools;

enum class NmlKind { Button, Gap, Line };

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

const char* const kCompanionButtonNames[] = {"Bt_pondrel", "Bt_harfin", "Bt_tamok", "Bt_sorbe"};

} // namespace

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
    BuildStandardBar();

    for (int i = 0; i < kAplButtonCount; ++i) {
        // No text: a button whose entry has no path has no tooltip either.
        auto* button = new QAction(apl_.bar);
        button->setObjectName(QStringLiteral("AplButton%1").arg(i + 1));
        SetUpButton(*apl_.bar, button);
        button->setVisible(false);
        aplButtons_[static_cast<std::size_t>(i)] = button;
    }
    for (std::size_t i = 0; i < kCompanionTools.size(); ++i) {
        auto* button = new QAction(kem_.bar);
        button->setObjectName(QLatin1String(kCompanionButtonNames[i]));
        button->setToolTip(QLatin1String(toolbartargets::NamesOf(kCompanionTools[i]).name));
        SetUpButton(*kem_.bar, button);
        button->setVisible(false);
        companionButtons_[i] = button;
    }
}

void ToolBars::BuildStandardBar() {
    nmlImages_ = NmlBarPictures();
    nml_.bar->setIconSize(kNmlBarPictureSize);
    int width = 0;
    for (const NmlItem& item : kNmlItems) {
        if (item.kind == NmlKind::Button) {
            auto* button = new QAction(QString::fromUtf8(item.tip), nml_.bar);
            button->setObjectName(QLatin1String(item.name));
            button->setToolTip(QString::fromUtf8(item.tip));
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
        width += kBorderWidth;
    }
    // The standard bar always has its buttons: it sizes itself and is never empty.
    nml_.width = width;
}

void ToolBars::SetUpButton(QToolBar& bar, QAction* action) {
    bar.addAction(action);
    if (QWidget* widget = bar.widgetForAction(action)) {
        widget->setObjectName(action->objectName());
        widget->setFixedSize(kButtonWidth, kButtonHeight);
    }
}

QAction* ToolBars::Button(StandardButton button) const {
    return standardButtons_[static_cast<std::size_t>(button)];
}

QAction* ToolBars::AplButton(int number) const {
    return number >= 1 && number <= kAplButtonCount
               ? aplButtons_[static_cast<std::size_t>(number - 1)]
               : nullptr;
}

QAction* ToolBars::CompanionButton(CompanionTool tool) const {
    return companionButtons_[static_cast<std::size_t>(tool)];
}

void ToolBars::BuildToolBars() {
    aplImages_.clear();
    kemImages_.clear();
    int shownApl = 0;
    for (std::size_t i = 0; i < aplButtons_.size(); ++i) {
        if (SetupAplButton(aplButtons_[i], record_.Apl.Btn[i])) {
            ++shownApl;
        }
    }
    int shownKem = 0;
    for (std::size_t i = 0; i < kCompanionTools.size(); ++i) {
        const CompanionTool tool = kCompanionTools[i];
        const std::string& folder = toolbartargets::FolderOf(record_.Kem, tool);
        companionPrograms_[i] = FindCompanionProgram(tool);
        const bool found = !companionPrograms_[i].empty();
        // A picture for every tool, found or not, so that index i stays the i-th tool's.
        std::string pictureOf = companionPrograms_[i];
        if (!found && !folder.empty()) {
            pictureOf =
                toolbartargets::FileInFolder(folder, toolbartargets::NamesOf(tool).programFile);
        }
        pathIcons_.AddPathIcon(kemImages_, pictureOf);
        companionButtons_[i]->setIcon(kemImages_.back());
        companionButtons_[i]->setVisible(found);
        if (found) {
            ++shownKem;
        }
    }
    nml_.item->setChecked(record_.NmlVisible);
    nml_.bar->setVisible(record_.NmlVisible);
    ApplyFlag(apl_, record_.Apl.Visible, shownApl);
    ApplyFlag(kem_, record_.Kem.Visible, shownKem);
}

bool ToolBars::SetupAplButton(QAction* button, stAplBtn_Setting& entry) {
    pathIcons_.AddPathIcon(aplImages_, entry.Path);
    button->setIcon(aplImages_.back());
    // Shown by the flag alone: an entry without a path still gets its button.
    button->setVisible(entry.Enabled);
    button->setToolTip(ToQString(entry.Path));
    for (std::size_t i = 0; i < aplButtons_.size(); ++i) {
        if (aplButtons_[i] == button) {
            aplEntries_[i] = &entry;
        }
    }
    return entry.Enabled;
}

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

std::string ToolBars::FindCompanionProgram(CompanionTool tool) const {
    const std::string& folder = toolbartargets::FolderOf(record_.Kem, tool);
    if (folder.empty()) {
        return {};
    }
    const std::string program =
        toolbartargets::FileInFolder(folder, toolbartargets::NamesOf(tool).programFile);
    std::optional<std::string> host = HostPathOf(program, services_.wine.get());
    if (!host) {
        return {};
    }
    // Windows finds "PONDREL.EXE" when asked for "pondrel.exe"; Linux starts only the file
    // that is there, so the button keeps the name the file has on disk.
    const QFileInfo file(QString::fromStdString(*host));
    if (!file.isFile()) {
        return {};
    }
    std::optional<std::string> name = codepage::Utf8ToCp932(file.fileName().toStdString());
    return name ? toolbartargets::FileInFolder(folder, *name) : std::string();
}

void ToolBars::LaunchPath(const std::string& path) {
    if (path.empty()) {
        return;
    }
    if (!services_.shell->Execute(path, {}, toolbartargets::WorkingFolderOf(path))) {
        services_.dialogs->ShowMessage(
            owner_, QStringLiteral("指定されたアプリケーション・ファイルを開けません。"),
            QStringLiteral("Error"), MessageIcon::Warning, MessageButtons::Ok);
    }
}

void ToolBars::AplButtonClick(QAction* button) {
    for (std::size_t i = 0; i < aplButtons_.size(); ++i) {
        if (aplButtons_[i] == button && aplEntries_[i] != nullptr) {
            const std::string& path = aplEntries_[i]->Path;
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

void ToolBars::Bt_pondrelClick(const LaunchTarget& focused) {
    const std::string& program =
        companionPrograms_[static_cast<std::size_t>(CompanionTool::Pondrel)];
    if (program.empty()) {
        return; // its button is hidden
    }
    if (focused.hasFocus && !HandOff(focused.focusedCaption)) {
        return;
    }
    LaunchPath(program);
}

void ToolBars::CompanionClick(CompanionTool tool) {
    LaunchPath(companionPrograms_[static_cast<std::size_t>(tool)]);
}

bool ToolBars::HandOff(const std::string& projectFolder) {
    // The tool is a Windows program: it can only follow a folder in DOS form.
    std::string folder = projectFolder;
    if (pathtext::IsPosixForm(folder)) {
        std::optional<std::string> dos =
            services_.wine ? services_.wine->DosPathOf(folder) : std::nullopt;
        if (!dos) {
            const std::string prefix =
                services_.wine
                    ? codepage::Utf8ToCp932(services_.wine->Prefix()).value_or(std::string())
                    : std::string();
            ShowApplicationError(*services_.dialogs, owner_,
                                 ToQString(Cp932("フォルダ ") + folder +
                                           Cp932(" は、Wine のプレフィックス ") + prefix +
                                           Cp932(" のどのドライブにもありません。")));
            return false;
        }
        folder = *dos;
    }
    const std::string iniFile =
        toolbartargets::FileInFolder(record_.Kem.PonPath, toolbartargets::kHandOffFile);
    std::optional<std::string> host = HostPathOf(iniFile, services_.wine.get());
    // A "PONDREL.INI" already there is the file the tool reads under Wine.
    if (!host || !handOffWriter_.WriteKey(*host, toolbartargets::kHandOffSection,
                                          toolbartargets::kHandOffKey,
                                          pathtext::WithoutTrailingSeparator(folder))) {
        ShowApplicationError(*services_.dialogs, owner_,
                             ToQString(iniFile + Cp932(" に書き込めません")));
        return false;
    }
    return true;
}

ToolBars::BarState* ToolBars::StateOfItem(QAction* item) {
    for (BarState* state : {&nml_, &apl_, &kem_}) {
        if (item != nullptr && state->item == item) {
            return state;
        }
    }
    return nullptr;
}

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

void ToolBars::StoreBarVisibility() {
    // Hidden by the program, not merely off screen: the window itself may not be shown yet.
    record_.NmlVisible = !nml_.bar->isHidden();
    record_.Apl.Visible = !apl_.bar->isHidden();
    record_.Kem.Visible = !kem_.bar->isHidden();
}

} // namespace velmora
