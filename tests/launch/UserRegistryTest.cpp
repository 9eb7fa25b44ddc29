/*
 * Looks values up in the text of a Wine user.reg and checks both the status and the text that come
 * back. FindUserRegistryValue gets the whole file as one string, so the first two tests load
 * fixtures from the test data folder and the others spell out small registry texts in place.
 * Together they cover letter case, escapes, conversion to CP932, values of other types, and
 * damaged lines, which must neither yield a value nor hide a good one that follows.
 */
#include "launch/UserRegistry.h"

#include <gtest/gtest.h>

#include "common/AtomicFile.h"

using namespace velmora;
using Status = RegistryValue::Status;

namespace {

// The key as a caller passes it, with single backslashes. In the registry text each one is
// doubled, so this key stands there as [Software\\ASCII\\RPG2000], and the C++ literals below
// double them once more.
const char* kKey = "Software\\ASCII\\RPG2000";

std::string Fixture(const std::string& name) {
    std::string content;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed read the test is marked as failed but runs on.
    EXPECT_TRUE(ReadWholeFile(std::string(VELMORA_TEST_DATA_DIR) + "/launch/" + name, content));
    return content;
}

} // namespace

TEST(UserRegistry, ReadsValuesOfTheFixture) {
    const std::string file = Fixture("user.reg");
    struct Case {
        std::string key, value;
        Status status;
        std::string text;
    };
    const std::vector<Case> cases = {
        {kKey, "ApplicationPath", Status::Text, "C:\\Tool\\RPG2000\\"},
        // Names of keys and values are matched without regard to letter case.
        {"software\\ascii\\rpg2000", "APPLICATIONPATH", Status::Text, "C:\\Tool\\RPG2000\\"},
        {kKey, "Escapes", Status::Text, "say \"hi\"\ttab\nline\\end"},
        // ゲーム and 表 from \x escapes, handed over in CP932.
        {kKey, "Japanese", Status::Text, "C:\\\x83\x51\x81\x5b\x83\x80\\\x95\x5c\\"},
        // Expandable text is returned as stored.
        {kKey, "Expand", Status::Text, "%ProgramFiles%\\RPG2000\\"},
        {kKey, "WithNul", Status::Text, "before"},
        {kKey, "HexText", Status::Text, "AB"},
        {kKey, "", Status::Text, "default value"},
        {kKey, "Number", Status::WrongType, ""},
        {kKey, "Binary", Status::WrongType, ""},
        {kKey, "Multi", Status::WrongType, ""},
        {kKey, "Hangul", Status::Unreadable, ""},
        {kKey, "Missing", Status::Missing, ""},
        {"Software\\ASCII", "ApplicationPath", Status::Missing, ""},
        {"Software\\ASCII\\RPG2000\\Sub", "ApplicationPath", Status::Text, "wrong key"},
        {"Software\\Other", "ApplicationPath", Status::Text, "other key"},
        {"Software\\Missing", "ApplicationPath", Status::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value);
        // The status tells an absent value from one of the wrong type or one that cannot be handed
        // over. In each of these cases the text must be empty, so a caller never gets a partial
        // result.
        auto value = FindUserRegistryValue(file, c.key, c.value);
        EXPECT_EQ(value.status, c.status);
        EXPECT_EQ(value.text, c.text);
    }
}

TEST(UserRegistry, CrLfLinesAndRawUtf8) {
    auto value = FindUserRegistryValue(Fixture("user-crlf-utf8.reg"), kKey, "ApplicationPath");
    EXPECT_EQ(value.status, Status::Text);
    EXPECT_EQ(value.text, "D:\\\x83\x63\x81\x5b\x83\x8b\\"); // D:\ツール\  in CP932
}

TEST(UserRegistry, DamagedLinesArePassedOver) {
    const std::vector<std::string> files = {
        "",
        "[Software\\\\ASCII\\\\RPG2000",
        "[Software\\\\ASCII\\\\RPG2000] 1\n\"ApplicationPath\"=\"C:\\\\unterminated\n",
        "[Software\\\\ASCII\\\\RPG2000] 1\n\"ApplicationPath\"=hex(1):4\n",
        "[Software\\\\ASCII\\\\RPG2000] 1\n\"ApplicationPath\"=\"\xff\xfe\"\n",
        "[Software\\\\ASCII\\\\RPG2000] 1\n\"ApplicationPath\"\n\"ApplicationPath\"=",
        std::string("[Software\\\\ASCII\\\\RPG2000] 1\n\"Application\0Path\"=\"x\"\n", 44),
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        auto value = FindUserRegistryValue(file, kKey, "ApplicationPath");
        EXPECT_EQ(value.status, Status::Missing);
        EXPECT_EQ(value.text, "");
    }
    // A good line after a damaged one still counts.
    auto value =
        FindUserRegistryValue("[Software\\\\ASCII\\\\RPG2000] 1\n\"ApplicationPath\"=\"bad\n"
                              "\"ApplicationPath\"=\"C:\\\\Good\\\\\"\n",
                              kKey, "ApplicationPath");
    EXPECT_EQ(value.status, Status::Text);
    EXPECT_EQ(value.text, "C:\\Good\\");
}

// In the file the key reads [Software\\a\[b\]]. The escaped \] belongs to the name and only the
// last bracket ends it, which gives Software\a[b] to compare with.
TEST(UserRegistry, EscapedBracketsInKeyNames) {
    auto value =
        FindUserRegistryValue("[Software\\\\a\\[b\\]] 1\n\"v\"=\"x\"\n", "Software\\a[b]", "v");
    EXPECT_EQ(value.status, Status::Text);
    EXPECT_EQ(value.text, "x");
}
