#include "launch/LaunchCommands.h"

#include "common/CodePage.h"

namespace velmora::launchcommands {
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

std::vector<std::string> NativeRuntimeArguments(const std::string& projectFolder, RuntimeMode mode,
                                                int startSize) {
    std::vector<std::string> arguments{"--project-path", projectFolder};
    if (mode == RuntimeMode::TestPlay) {
        arguments.emplace_back("--test-play");
    }
    if (startSize == 0) {
        arguments.emplace_back("--fullscreen");
    } else if (startSize == 1) {
        arguments.emplace_back("--window");
    }
    return arguments;
}

pathtext::BaseAndName ComposeEditorProject(const std::string& projectPath) {
    return pathtext::SplitBaseAndName(projectPath);
}

std::string NoEditorCaption() {
    return Cp932("RPGツクールで編集");
}

std::string NoEditorText() {
    return Cp932("RPGツクール2000がインストールされていません。\n"
                 "体験版を使用される場合は「環境設定」でパスの設定を行ってください。");
}

} // namespace velmora::launchcommands
