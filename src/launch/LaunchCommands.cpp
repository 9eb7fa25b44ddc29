#include "launch/LaunchCommands.h"

#include "common/CodePage.h"

namespace velmora::launchcommands {
namespace {

std::string FromUtf8(const char* utf8) {
    // Fixed texts of the program: always representable in CP932.
    return codepage::Utf8ToCp932(utf8).value_or(std::string());
}

} // namespace

std::string RuntimeParameters(RuntimeMode mode, int startSize) {
    const std::string command = mode == RuntimeMode::GamePlay ? "GamePlay" : "TestPlay";
    switch (startSize) {
    case 0:
        return command + " ShowTitle FullScreen";
    case 1:
        return command + " ShowTitle Window";
    default:
        return {};
    }
}

ProgramStart ComposeRuntimeStart(const std::string& projectPath, RuntimeMode mode, int startSize) {
    return {pathtext::WithTrailingSeparator(projectPath) + "RPG_RT.exe",
            RuntimeParameters(mode, startSize)};
}

pathtext::BaseAndName ComposeEditorProject(const std::string& projectPath) {
    return pathtext::SplitBaseAndName(projectPath);
}

std::string NoEditorCaption() {
    return FromUtf8("RPGツクールで編集");
}

std::string NoEditorText() {
    return FromUtf8("RPGツクール2000がインストールされていません。\n"
                    "体験版を使用される場合は「環境設定」でパスの設定を行ってください。");
}

} // namespace velmora::launchcommands
