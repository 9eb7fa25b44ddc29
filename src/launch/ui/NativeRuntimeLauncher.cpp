/*
 * Turns the project path into a folder name the host understands and starts the interpreter in it
 * through the shell service. Wine resolves a path in DOS form; any other path is only converted
 * from CP932 to UTF-8, and a path that yields no folder ends the start quietly. The folder is
 * passed both as an argument and as the working folder. Of the results the shell can return, only
 * NotFound leads to a message.
 */
#include "launch/ui/NativeRuntimeLauncher.h"

#include <optional>

#include "common/CodePage.h"
#include "common/PathText.h"
#include "common/ui/QtText.h"
#include "platform/Services.h"
#include "settings/VelmoraParam.h"

namespace velmora {

NativeRuntimeLauncher::NativeRuntimeLauncher(Services& services, QWidget* owner)
    : services_(services), owner_(owner) {}

void NativeRuntimeLauncher::Start(const std::string& projectPath, launchcommands::RuntimeMode mode,
                                  int startSize, const std::string& command) {
    // The interpreter runs on the desktop itself: it needs the folder as the host names it.
    std::optional<std::string> folder;
    if (pathtext::IsDosForm(projectPath)) {
        // Without Wine a DOS path leaves folder unset, and the check below then ends the start.
        if (services_.wine) {
            folder = services_.wine->HostPathOf(projectPath);
        }
    } else {
        folder = codepage::Cp932ToUtf8(projectPath);
    }
    if (!folder || folder->empty()) {
        return; // as with RPG_RT.exe, a project that is not there starts nothing
    }
    // Trailing slashes go, but the root keeps its own: "/games/a//" becomes "/games/a", while "/"
    // stays.
    while (folder->size() > 1 && folder->back() == '/') {
        folder->pop_back();
    }
    const std::string program = command.empty()
                                    ? std::string(kDefaultNativeCommand)
                                    : codepage::Cp932ToUtf8(command).value_or(std::string());
    const ProgramStartResult result = services_.shell->StartProgram(
        program, launchcommands::NativeRuntimeArguments(*folder, mode, startSize), *folder);
    if (result == ProgramStartResult::NotFound) {
        services_.dialogs->ShowMessage(
            owner_,
            QStringLiteral("ゲームを実行するプログラム「%1」が見つかりません。\n"
                           "環境設定の「Wine・実行環境」で、インストールしたインタープリタの"
                           "コマンドを確かめてください。")
                .arg(ToQString(command.empty() ? std::string(kDefaultNativeCommand) : command)),
            mode == launchcommands::RuntimeMode::GamePlay ? QStringLiteral("ゲーム実行")
                                                          : QStringLiteral("テストプレー"),
            MessageIcon::Warning, MessageButtons::Ok);
    }
}

} // namespace velmora
