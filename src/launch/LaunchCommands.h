#pragma once
// What the four launch commands start, composed from the focused row's project folder path
// (CP932, DOS or POSIX form) and the settings; the starting itself is the shell's.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/PathText.h"

namespace velmora::launchcommands {

enum class RuntimeMode { GamePlay, TestPlay };

struct ProgramStart {
    std::string program;    // CP932 path
    std::string parameters; // the parameter text the program receives
};

// The runtime's parameter text for the start-size setting: 0 full screen, 1 a window, any
// other value none at all.
std::string RuntimeParameters(RuntimeMode mode, int startSize);

// RPG_RT.exe in the project folder; a separator is added only when the caption does not end
// in one ('\' in DOS form, '/' in POSIX form; the 0x5C of a double-byte character is none).
ProgramStart ComposeRuntimeStart(const std::string& projectPath, RuntimeMode mode, int startSize);

// The arguments of a native interpreter of the games, for the project's host folder:
// "--project-path <folder>", then "--test-play" for a test play, then "--fullscreen" for the
// start size 0 or "--window" for 1 (nothing for any other value).
std::vector<std::string> NativeRuntimeArguments(const std::string& projectFolder, RuntimeMode mode,
                                                int startSize);

// The native interpreter's command setting as the words of a command line (ShellWords.h): the
// program first, then options of its own, before the project's arguments. A text that as a
// whole is the path of a program file (a value stored before options were possible, which may
// hold spaces or quotes) is that program alone; isProgramFile is asked only about such a text.
struct NativeCommand {
    enum class Problem {
        None,
        OpenQuote,       // a quote is left open
        RelativeProgram, // a program path that is not absolute: it would depend on our folder
        Empty,           // nothing but blanks
    };
    Problem problem = Problem::None;
    std::vector<std::string> words; // UTF-8; the program first
};
NativeCommand ParseNativeCommand(std::string_view utf8Text,
                                 const std::function<bool(const std::string&)>& isProgramFile);

// The two values the editor opens a project by: the folder holding the project (ending in a
// separator) and the project folder's own name.
pathtext::BaseAndName ComposeEditorProject(const std::string& projectPath);

// The editor's settings file section and keys that name the project to open.
inline constexpr const char* kEditorSection = "RPG2000";
inline constexpr const char* kProjectBasePathKey = "ProjectBasePath";
inline constexpr const char* kOpenedProjectFolderKey = "OpenedProjectFolder";

// The message when no editor is known (warning icon, OK only); CP932.
std::string NoEditorCaption();
std::string NoEditorText();

} // namespace velmora::launchcommands
