#include "launch/ui/ProjectLauncher.h"

#include <QString>

#include "common/CodePage.h"
#include "common/PathText.h"
#include "common/ui/QtText.h"
#include "launch/EditorLocation.h"
#include "launch/LaunchCommands.h"

namespace velmora {

ProjectLauncher::ProjectLauncher(Services& services, std::function<LaunchSettings()> settings,
                                 EditorSettingsWriter& editorSettings, QWidget* owner)
    : services_(services), settings_(std::move(settings)), editorSettings_(editorSettings),
      owner_(owner), native_(services, owner) {}

void ProjectLauncher::OpenProjectFolder(const LaunchTarget& target) {
    if (!target.anySelected || !target.hasFocus) {
        return;
    }
    services_.shell->Execute(target.focusedCaption, {}, {});
}

void ProjectLauncher::GameStart(const LaunchTarget& target) {
    if (!target.hasFocus) {
        return;
    }
    if (const LaunchSettings settings = settings_(); settings.nativeRuntime) {
        native_.Start(target.focusedCaption, launchcommands::RuntimeMode::GamePlay,
                      settings.startSize, settings.nativeCommand);
        return;
    }
    auto start = launchcommands::ComposeRuntimeStart(
        target.focusedCaption, launchcommands::RuntimeMode::GamePlay, settings_().startSize);
    services_.shell->Execute(start.program, start.parameters, {});
}

void ProjectLauncher::TestPlay(const LaunchTarget& target) {
    if (!target.hasFocus) {
        return;
    }
    if (const LaunchSettings settings = settings_(); settings.nativeRuntime) {
        native_.Start(target.focusedCaption, launchcommands::RuntimeMode::TestPlay,
                      settings.startSize, settings.nativeCommand);
        return;
    }
    auto start = launchcommands::ComposeRuntimeStart(
        target.focusedCaption, launchcommands::RuntimeMode::TestPlay, settings_().startSize);
    services_.shell->Execute(start.program, start.parameters, {});
}

void ProjectLauncher::TukuruExecute(const LaunchTarget& target) {
    if (!target.anySelected || !target.hasFocus) {
        return;
    }
    const LaunchSettings settings = settings_();
    const EditorLocation editor = LocateEditor(settings.useTrial, settings.trialPath, [this] {
        return services_.registry->ReadCurrentUserValue(kEditorRegistryKey,
                                                        kEditorApplicationPathValue);
    });
    if (!editor.error.empty()) {
        ShowError(editor.error);
        return;
    }
    if (editor.folder.empty()) {
        services_.dialogs->ShowMessage(owner_, ToQString(launchcommands::NoEditorText()),
                                       ToQString(launchcommands::NoEditorCaption()),
                                       MessageIcon::Warning, MessageButtons::Ok);
        return;
    }

    if (!services_.wine) {
        ShowError(Cp932("Wine が設定されていないため、RPGツクールを起動できません。"));
        return;
    }
    auto project = launchcommands::ComposeEditorProject(target.focusedCaption);
    // The editor is a Windows program: it can only follow a base path in DOS form.
    std::string basePath = project.basePath;
    if (pathtext::IsPosixForm(basePath)) {
        auto dos = services_.wine->DosPathOf(basePath);
        if (!dos) {
            ShowError(Cp932("フォルダ ") + basePath + Cp932(" は、Wine のプレフィックス ") +
                      codepage::Utf8ToCp932(services_.wine->Prefix()).value_or(std::string()) +
                      Cp932(" のどのドライブにもありません。"));
            return;
        }
        basePath = *dos;
    }

    const std::string settingsFile = editor.SettingsFilePath();
    auto hostSettingsFile = pathtext::IsDosForm(settingsFile)
                                ? services_.wine->HostPathOf(settingsFile)
                                : codepage::Cp932ToUtf8(settingsFile);
    if (!hostSettingsFile) {
        ShowError(settingsFile +
                  Cp932(" に書き込めません。そのドライブが Wine のプレフィックスにありません。"));
        return;
    }
    for (const auto& [key, value] :
         {std::pair{launchcommands::kProjectBasePathKey, basePath},
          std::pair{launchcommands::kOpenedProjectFolderKey, project.folderName}}) {
        if (!editorSettings_.WriteKey(*hostSettingsFile, launchcommands::kEditorSection, key,
                                      value)) {
            ShowError(settingsFile + Cp932(" に書き込めません。"));
            return;
        }
    }
    services_.shell->Execute(editor.ProgramPath(), {}, {});
}

void ProjectLauncher::ShowError(const std::string& cp932Text) {
    ShowApplicationError(*services_.dialogs, owner_, ToQString(cp932Text));
}

} // namespace velmora
