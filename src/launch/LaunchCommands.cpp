/*
 * Turns a project folder path and the launch settings into programs, parameter texts and argument
 * lists, without starting anything. The Windows runtime gets one parameter string, while a native
 * interpreter gets an argument vector whose leading words come from ParseNativeCommand. The start
 * size is read separately for both, so a new value has to be handled in both places.
 */
#include "launch/LaunchCommands.h"

#include "common/CodePage.h"
#include "launch/ShellWords.h"

namespace velmora::launchcommands {
std::string RuntimeParameters(RuntimeMode mode, int startSize) {
    const std::string command = mode == RuntimeMode::GamePlay ? "GamePlay" : "TestPlay";
    switch (startSize) {
    case 0:
        return command + " ShowTitle FullScreen";
    case 1:
        return command + " ShowTitle Window";
    default:
        // Any other size drops the mode word as well: TestPlay with size 2 gives an empty text,
        // not "TestPlay".
        return {};
    }
}

ProgramStart ComposeRuntimeStart(const std::string& projectPath, RuntimeMode mode, int startSize) {
    return {pathtext::WithTrailingSeparator(projectPath) + "RPG_RT.exe",
            RuntimeParameters(mode, startSize)};
}

std::vector<std::string> NativeRuntimeArguments(const std::string& projectFolder, RuntimeMode mode,
                                                int startSize) {
    // The folder is an element of its own, so blanks in it need no quoting.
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

NativeCommand ParseNativeCommand(std::string_view utf8Text,
                                 const std::function<bool(const std::string&)>& isProgramFile) {
    NativeCommand command;
    const std::optional<std::vector<std::string>> words = shellwords::Split(utf8Text);
    const std::string whole(utf8Text);
    const bool splitsToItself = words && words->size() == 1 && words->front() == whole;
    // This must come before the open-quote check: "/opt/it's/run" fails to split, yet may be a
    // real file. "/opt/My Player/run" would otherwise become two words. A path that splits to
    // itself needs no question to the disk.
    if (!splitsToItself && !whole.empty() && whole.front() == '/' && isProgramFile &&
        isProgramFile(whole)) {
        command.words = {whole};
        return command;
    }
    if (!words) {
        command.problem = NativeCommand::Problem::OpenQuote;
        return command;
    }
    if (words->empty()) {
        command.problem = NativeCommand::Problem::Empty;
        return command;
    }
    command.words = *words;
    // Taking the front relies on the return for an empty list above.
    const std::string& program = command.words.front();
    // A name alone is looked up in PATH; a path with a '/' is taken as it is, so it must not
    // depend on whatever our current folder happens to be.
    if (program.find('/') != std::string::npos && program.front() != '/') {
        command.problem = NativeCommand::Problem::RelativeProgram;
    }
    return command;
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
