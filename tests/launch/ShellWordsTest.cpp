// The native command setting split into words as a shell splits them, and the program file
// dialog's choice written back so that it splits into itself.
#include "launch/ShellWords.h"

#include <gtest/gtest.h>

#include "launch/LaunchCommands.h"

using namespace velmora;

TEST(ShellWords, SplitsAsAShellSplitsWords) {
    using Words = std::vector<std::string>;
    struct Case {
        std::string text;
        std::optional<Words> words;
    };
    const std::vector<Case> cases = {
        {"/usr/games/easyrpg-player", Words{"/usr/games/easyrpg-player"}},
        {"easyrpg-player --no-log-color", Words{"easyrpg-player", "--no-log-color"}},
        {"  player\t-a  \n -b ", Words{"player", "-a", "-b"}},
        {"'/opt/My Player/player' --x", Words{"/opt/My Player/player", "--x"}},
        {"\"/opt/My Player/player\"", Words{"/opt/My Player/player"}},
        {"/opt/My\\ Player/player", Words{"/opt/My Player/player"}},
        {"player --font=\"IPA Gothic\" --title='a \"b\"'",
         Words{"player", "--font=IPA Gothic", "--title=a \"b\""}},
        // Inside double quotes a backslash escapes only $ ` " \ and the line end.
        {"p \"a\\\"b\\\\c\\d\\$e\"", Words{"p", "a\"b\\c\\d$e"}},
        {"p 'a\\b'", Words{"p", "a\\b"}},
        {"p a\\\nb", Words{"p", "ab"}},
        {"p '' \"\"", Words{"p", "", ""}},
        // No shell features: variables, globs, the tilde and separators are words as written.
        {"p $HOME ~/x *.ini a;b |c", Words{"p", "$HOME", "~/x", "*.ini", "a;b", "|c"}},
        {"/opt/ゲーム/player", Words{"/opt/ゲーム/player"}},
        // A backslash with nothing after it stays, as sh keeps it.
        {"player\\", Words{"player\\"}},
        {"", Words{}},
        {"   ", Words{}},
        {"player 'open", std::nullopt},
        {"player \"open", std::nullopt},
        {"player \"a\\\"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shellwords::Split(c.text), c.words) << c.text;
    }
}

TEST(ShellWords, QuotedWordSplitsBackIntoItself) {
    for (const std::string word : {"/usr/bin/player", "/opt/My Player/player", "/opt/it's/p",
                                   "a\"b", "x\\y", "$HOME", "", "/opt/ゲーム/p", "tab\there"}) {
        const auto words = shellwords::Split(shellwords::Quote(word));
        ASSERT_TRUE(words) << word;
        EXPECT_EQ(*words, std::vector<std::string>{word}) << shellwords::Quote(word);
    }
    EXPECT_EQ(shellwords::Quote("/usr/bin/player"), "/usr/bin/player");
}

TEST(ShellWords, NativeCommandSetting) {
    using Problem = launchcommands::NativeCommand::Problem;
    struct Case {
        std::string text;
        Problem problem;
        std::vector<std::string> words;
    };
    // The one program file there is; texts that as a whole name it are that program.
    const std::string stored = "/opt/My Player/it's \"player\"";
    const std::vector<Case> cases = {
        {"easyrpg-player --no-log-color", Problem::None, {"easyrpg-player", "--no-log-color"}},
        {stored, Problem::None, {stored}},
        {"/opt/My Player/other", Problem::None, {"/opt/My", "Player/other"}},
        {"'/opt/x", Problem::OpenQuote, {}},
        {"bin/player --x", Problem::RelativeProgram, {"bin/player", "--x"}},
        {"./player", Problem::RelativeProgram, {"./player"}},
        {"~/player", Problem::RelativeProgram, {"~/player"}},
        {" \t", Problem::Empty, {}},
    };
    std::vector<std::string> asked;
    for (const auto& c : cases) {
        const launchcommands::NativeCommand command =
            launchcommands::ParseNativeCommand(c.text, [&](const std::string& path) {
                asked.push_back(path);
                return path == stored;
            });
        EXPECT_EQ(command.problem, c.problem) << c.text;
        EXPECT_EQ(command.words, c.words) << c.text;
    }
    // Only whole absolute paths that do not split into themselves are looked for.
    EXPECT_EQ(asked, (std::vector<std::string>{stored, "/opt/My Player/other"}));
}
