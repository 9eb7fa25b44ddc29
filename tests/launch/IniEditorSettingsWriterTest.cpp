// Needs the ini-file code of the settings subsystem; built only once it is in the tree.
#include "launch/IniEditorSettingsWriter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "support/TempFolder.h"

using namespace velmora;

namespace {

// Gives each test the path of an RPG2000.ini in a temporary folder without creating it, so that a
// test can choose between no file, an ordinary one and a pipe.
class IniEditorSettingsWriterTest : public ::testing::Test {
protected:
    void SetUp() override { file = (folder / "RPG2000.ini").string(); }

    velmora::testing::TempFolder temp{"velmora-editor-ini"};
    // Refers into `temp` and therefore has to be declared after it.
    const std::filesystem::path& folder = temp.Path();
    std::string file;
    IniEditorSettingsWriter writer;
};

} // namespace

TEST_F(IniEditorSettingsWriterTest, ReplacesTheKeysAndKeepsEverythingElse) {
    ASSERT_TRUE(ReplaceFileAtomically(file, "[Window]\r\nLeft=10\r\n\r\n"
                                            "[RPG2000]\r\nProjectBasePath=C:\\Old\\\r\n"
                                            "Other=1\r\n"));
    ASSERT_TRUE(writer.WriteKey(file, "RPG2000", "ProjectBasePath", "Z:\\games\\"));
    // These two bytes are one CP932 character whose second byte equals a backslash. It must reach
    // the file unchanged, neither escaped nor cut off.
    ASSERT_TRUE(writer.WriteKey(file, "RPG2000", "OpenedProjectFolder", "\x95\x5c"));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(file, content));
    EXPECT_NE(content.find("[Window]\r\nLeft=10\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find("ProjectBasePath=Z:\\games\\\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find("Other=1"), std::string::npos) << content;
    EXPECT_NE(content.find("OpenedProjectFolder=\x95\x5c"), std::string::npos) << content;
    // The old value must be gone: a second ProjectBasePath line beside the first would not do.
    EXPECT_EQ(content.find("C:\\Old"), std::string::npos) << content;
}

TEST_F(IniEditorSettingsWriterTest, CreatesTheFileAndFailsWithoutItsFolder) {
    ASSERT_TRUE(writer.WriteKey(file, "RPG2000", "ProjectBasePath", "D:\\"));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(file, content));
    EXPECT_NE(content.find("[RPG2000]"), std::string::npos) << content;
    EXPECT_NE(content.find("ProjectBasePath=D:\\"), std::string::npos) << content;

    // A missing file is created, but a missing folder is not: the write reports failure and leaves
    // nothing behind.
    const std::string missing = (folder / "missing" / "RPG2000.ini").string();
    EXPECT_FALSE(writer.WriteKey(missing, "RPG2000", "ProjectBasePath", "D:\\"));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(IniEditorSettingsWriterTest, PipeIsRefusedAtOnceAndLinksKeepLeadingToTheEditorsFile) {
    // An RPG2000.ini that is a FIFO froze the window on RPGツクールで編集.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ::alarm(20); // a read that waits ends the test program here instead of hanging it
    // Opening a FIFO for reading waits until something opens it for writing, so the writer has to
    // notice what the path is before it reads.
    EXPECT_FALSE(writer.WriteKey(file, "RPG2000", "ProjectBasePath", "D:\\"));
    ::alarm(0);
    // A replacement moved over the path would have left an ordinary file here.
    EXPECT_TRUE(std::filesystem::is_fifo(file));

    // The editor's file reached through a link is updated where it lives.
    temp.File("editor/RPG2000.ini", "[RPG2000]\r\nOther=1\r\n");
    const std::string linked = (folder / "linked.ini").string();
    // The target is relative and counts from the link's own folder, so it leads to
    // editor/RPG2000.ini in the temporary folder.
    std::filesystem::create_symlink("editor/RPG2000.ini", linked);
    ASSERT_TRUE(writer.WriteKey(linked, "RPG2000", "ProjectBasePath", "D:\\"));
    // Renaming a new file onto the link's path would replace the link itself, so the writer has to
    // follow it first.
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    std::string content;
    ASSERT_TRUE(ReadWholeFile((folder / "editor" / "RPG2000.ini").string(), content));
    // The new key goes after the keys its section already has, with a CRLF line end.
    EXPECT_EQ(content, "[RPG2000]\r\nOther=1\r\nProjectBasePath=D:\\\r\n");
}
