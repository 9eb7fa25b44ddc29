/*
 * Checks how the texts of a launch are composed, without starting anything or touching a disk.
 * From a project's folder come the runtime's path and parameters, and the base path and folder
 * name the editor is given. The editor's own location comes from a registry value or a trial path,
 * with the registry replaced by a function that counts its calls. Paths are byte strings in DOS or
 * POSIX form, and the tables give both forms, with and without a final separator.
 */
#include "launch/LaunchCommands.h"

#include <gtest/gtest.h>

#include "common/CodePage.h"
#include "launch/EditorLocation.h"

using namespace velmora;
using namespace velmora::launchcommands;

namespace {

// The second byte, 0x5C, is also the backslash. A byte-wise look at the end of a path would take
// this character for a separator.
const std::string kHyo = "\x95\x5C"; // 表

RegistryValue Text(const std::string& text) {
    return {RegistryValue::Status::Text, text};
}

} // namespace

// Start size 0 means full screen and 1 a window. Other values, -1 among them, leave the parameters
// empty, and the program's path is composed all the same.
TEST(LaunchCommands, RuntimeStartByStartSize) {
    struct Case {
        RuntimeMode mode;
        int startSize;
        std::string parameters;
    };
    const std::vector<Case> cases = {
        {RuntimeMode::GamePlay, 0, "GamePlay ShowTitle FullScreen"},
        {RuntimeMode::GamePlay, 1, "GamePlay ShowTitle Window"},
        {RuntimeMode::GamePlay, 2, ""},
        {RuntimeMode::GamePlay, -1, ""},
        {RuntimeMode::TestPlay, 0, "TestPlay ShowTitle FullScreen"},
        {RuntimeMode::TestPlay, 1, "TestPlay ShowTitle Window"},
        {RuntimeMode::TestPlay, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startSize);
        auto start = ComposeRuntimeStart("C:\\Games\\Hero\\", c.mode, c.startSize);
        EXPECT_EQ(start.program, "C:\\Games\\Hero\\RPG_RT.exe");
        EXPECT_EQ(start.parameters, c.parameters);
    }
}

// A separator is added where the folder lacks one, in the style of the path: a backslash after
// C:\Games\Hero, a slash after /games/Hero. Folders ending in 表 still need theirs.
TEST(LaunchCommands, RuntimeProgramGetsOneSeparator) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Games\\Hero\\", "C:\\Games\\Hero\\RPG_RT.exe"},
        {"C:\\Games\\Hero", "C:\\Games\\Hero\\RPG_RT.exe"},
        {"D:\\", "D:\\RPG_RT.exe"},
        {"C:\\Games\\" + kHyo, "C:\\Games\\" + kHyo + "\\RPG_RT.exe"},
        {"/games/Hero/", "/games/Hero/RPG_RT.exe"},
        {"/games/Hero", "/games/Hero/RPG_RT.exe"},
        {"/games/" + kHyo, "/games/" + kHyo + "/RPG_RT.exe"},
    };
    for (const auto& [caption, program] : cases) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(ComposeRuntimeStart(caption, RuntimeMode::GamePlay, 1).program, program);
    }
}

TEST(LaunchCommands, EditorProjectSplit) {
    struct Case {
        std::string caption, basePath, folderName;
    };
    const std::vector<Case> cases = {
        {"C:\\Games\\Hero\\", "C:\\Games\\", "Hero"},
        {"D:\\Hero\\", "D:\\", "Hero"},
        {"D:\\", "D:\\", ""},
        {"C:\\Games\\" + kHyo, "C:\\Games\\", kHyo},
        {"/games/Hero/", "/games/", "Hero"},
        {"/Hero/", "/", "Hero"},
        {"/", "/", ""},
        {"/games/" + kHyo, "/games/", kHyo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto split = ComposeEditorProject(c.caption);
        EXPECT_EQ(split.basePath, c.basePath);
        EXPECT_EQ(split.folderName, c.folderName);
    }
}

// The texts are kept in CP932, so they are converted before being compared with the UTF-8 of this
// source.
TEST(LaunchCommands, NoEditorMessage) {
    EXPECT_EQ(codepage::Cp932ToUtf8(NoEditorCaption()), "RPGツクールで編集");
    EXPECT_EQ(codepage::Cp932ToUtf8(NoEditorText()),
              "RPGツクール2000がインストールされていません。\n"
              "体験版を使用される場合は「環境設定」でパスの設定を行ってください。");
}

TEST(EditorLocation, InstalledEditorFromTheRegistry) {
    struct Case {
        RegistryValue value;
        std::string folder, program, settingsFile;
    };
    // A missing value and an empty text come to the same: no folder, no error, and bare file names
    // for the two paths.
    const std::vector<Case> cases = {
        {Text("C:\\Tool\\RPG2000\\"), "C:\\Tool\\RPG2000\\", "C:\\Tool\\RPG2000\\RPG2000.exe",
         "C:\\Tool\\RPG2000\\RPG2000.ini"},
        // No separator is inserted.
        {Text("C:\\Tool\\RPG2000"), "C:\\Tool\\RPG2000", "C:\\Tool\\RPG2000RPG2000.exe",
         "C:\\Tool\\RPG2000RPG2000.ini"},
        {RegistryValue{}, "", "RPG2000.exe", "RPG2000.ini"},
        {Text(""), "", "RPG2000.exe", "RPG2000.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.text);
        int reads = 0;
        auto location = LocateEditor(false, "/trial/", [&] {
            ++reads;
            return c.value;
        });
        // One call to LocateEditor reads the registry once.
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(location.folder, c.folder);
        EXPECT_EQ(location.ProgramPath(), c.program);
        EXPECT_EQ(location.SettingsFilePath(), c.settingsFile);
        EXPECT_EQ(location.error, "");
    }
}

// With the trial edition the folder comes from the second argument, and the program and ini names
// end in T. The reader would supply a usable folder, so falling back to it would show.
TEST(EditorLocation, TrialEditionIgnoresTheRegistry) {
    int reads = 0;
    auto read = [&] {
        ++reads;
        return Text("C:\\Tool\\RPG2000\\");
    };
    auto trial = LocateEditor(true, "E:\\Trial\\", read);
    EXPECT_EQ(trial.ProgramPath(), "E:\\Trial\\RPG2000T.exe");
    EXPECT_EQ(trial.SettingsFilePath(), "E:\\Trial\\RPG2000T.ini");
    // An empty trial path means no editor, even with the installed one in the registry.
    auto empty = LocateEditor(true, "", read);
    EXPECT_EQ(empty.folder, "");
    EXPECT_EQ(empty.error, "");
    // Covers both calls above, the one with the empty path included.
    EXPECT_EQ(reads, 0);
}

// Unlike a value that is absent, one of the wrong type or one that can't be read sets an error
// beside the empty folder.
TEST(EditorLocation, UnusableRegistryValueIsAnErrorNamingIt) {
    for (auto status : {RegistryValue::Status::WrongType, RegistryValue::Status::Unreadable}) {
        auto location = LocateEditor(false, "", [&] { return RegistryValue{status, ""}; });
        EXPECT_EQ(location.folder, "");
        // Checks that the message names the value in quotes and leaves the rest of its wording
        // free.
        EXPECT_NE(location.error.find("'ApplicationPath'"), std::string::npos) << location.error;
    }
}
