#include "launch/CommandLine.h"

#include <gtest/gtest.h>

using velmora::commandline::JoinAsWine;
using velmora::commandline::SplitWindowsParameters;
using Args = std::vector<std::string>;

namespace {

const std::string kHyo = "\x95\x5C"; // 表: its second byte is a backslash's

} // namespace

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
    struct Case {
        std::string text;
        Args arguments;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"   \t ", {}},
        {"GamePlay ShowTitle Window", {"GamePlay", "ShowTitle", "Window"}},
        {"  TestPlay\t\tShowTitle  FullScreen  ", {"TestPlay", "ShowTitle", "FullScreen"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a\" \"b", {"a b"}},
        {"\"\"", {""}},
        {"\"\" x", {"", "x"}},
        {"\"unterminated quote", {"unterminated quote"}},
        // Backslashes are literal unless they stand before a quote.
        {"C:\\Games\\Hero\\", {"C:\\Games\\Hero\\"}},
        {"\"C:\\Program Files\\\\\" next", {"C:\\Program Files\\", "next"}},
        {"a\\\"b", {"a\"b"}},
        {"a\\\\\"b c\"", {"a\\b c"}},
        {"a\\\\\\\"b", {"a\\\"b"}},
        // Inside quotes a doubled quote is a literal one.
        {"\"a\"\"b\" c", {"a\"b", "c"}},
        // The second byte of 表 neither escapes the quote nor is a backslash.
        {"\"" + kHyo + "\" x", {kHyo, "x"}},
        {"C:\\" + kHyo + "\\\"", {"C:\\" + kHyo + "\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitWindowsParameters(c.text), c.arguments);
    }
}

// What Wine rebuilds from our arguments is what the program's GetCommandLine shows after its
// own quoted path. For the texts this program passes it must be the text itself.
TEST(CommandLine, WineRebuildsTheTextsWePass) {
    const std::vector<std::string> texts = {
        "",
        "GamePlay ShowTitle FullScreen",
        "GamePlay ShowTitle Window",
        "TestPlay ShowTitle FullScreen",
        "TestPlay ShowTitle Window",
        "\"C:\\Program Files\\Game\\\\\" /x",
        "a\\\"b \"\" " + kHyo + " \"" + kHyo + " " + kHyo + "\"",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(JoinAsWine(SplitWindowsParameters(text)), text);
    }
}

TEST(CommandLine, OtherTextsKeepTheirArgumentsButNotTheirSpelling) {
    struct Case {
        std::string text;
        std::string rebuilt;
    };
    const std::vector<Case> cases = {
        {"  a   b ", "a b"},
        {"\"ab\"", "ab"},
        {"a\" \"b", "\"a b\""},
        {"\"a\"\"b\"", "a\\\"b"},
        {"\"trailing\\\\\" x", "trailing\\ x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Args arguments = SplitWindowsParameters(c.text);
        EXPECT_EQ(JoinAsWine(arguments), c.rebuilt);
        EXPECT_EQ(SplitWindowsParameters(JoinAsWine(arguments)), arguments);
    }
}

TEST(CommandLine, JoinQuotesAsWineDoes) {
    // Observed from wine 8 with a program printing GetCommandLineA.
    EXPECT_EQ(JoinAsWine({"a\"b", "c d\\", "", "e\\\\\"f", "x\\y"}),
              "a\\\"b \"c d\\\\\" \"\" e\\\\\\\\\\\"f x\\y");
    EXPECT_EQ(JoinAsWine({"tab\there"}), "\"tab\there\"");
}
