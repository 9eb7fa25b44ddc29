/*
 * Checks the title read from a project folder's RPG_RT.ini: which line counts, which bytes are
 * changed, and which text stands in when there is no title. Each test writes real files into a
 * temporary folder and hands the folder's path to ReadProjectTitle. Two fallbacks are kept apart:
 * one for a file that cannot be found or read, the other for a readable file in which no title
 * line was found. An empty title is neither; it comes back empty.
 */
#include "search/ProjectTitle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

using velmora::kNoSettingsFileText;
using velmora::kNoTitleText;
using velmora::ReadProjectTitle;
using velmora::testing::TempFolder;

namespace {

// The file's text is a std::string so that it can hold NUL bytes; those cases need the s suffix,
// as a plain literal would end at the first NUL.
struct TitleCase {
    const char* name;
    std::string ini;
    std::string title;
};

TEST(ReadProjectTitle, LinesOfTheTitleFile) {
    using namespace std::string_literals;
    // With its line end the padding takes 16382 bytes, where the title line then starts. The part
    // already read must be joined to the rest.
    const std::string padding(16380, 'x'); // puts the next line across the first read's end
    // A key counts only from the start of a line and directly before the '='; what follows is kept
    // to the line's end, blanks included. The replacement for a structure byte is in the encoding
    // of the title around it: 81 AC in CP932, E3 80 93 where UTF-8 is kept. The literals are split
    // after \x1C and \x1D because the letters b and c would otherwise be read as more hex digits.
    const TitleCase cases[] = {
        {"plain", "[RPG_RT]\r\nGameTitle=Hero\r\nFullPackageFlag=1\r\n", "Hero"},
        {"Shift_JIS kept", "GameTitle=\x97\x45\x8e\xd2\x95\x5c\r\n", "\x97\x45\x8e\xd2\x95\x5c"},
        {"empty after =", "GameTitle=\r\n", ""},
        {"empty at the end", "GameTitle=", ""},
        {"lower-case key", "gametitle=low\n", "low"},
        {"other key only", "[RPG_RT]\r\nTitle=Other\r\n", kNoTitleText},
        {"blank before =", "GameTitle =x\r\n", kNoTitleText},
        {"blank before key", " GameTitle=x\r\n", kNoTitleText},
        {"longer key", "GameTitleX=no\r\nGameTitle=yes\r\n", "yes"},
        {"shorter key", "GameTitl=no\r\n", kNoTitleText},
        {"nothing trimmed", "GameTitle=  two  words \t\r\n", "  two  words \t"},
        {"first = splits", "GameTitle=a=b\r\n", "a=b"},
        {"first line wins", "GameTitle=first\r\nGameTitle=second\r\n", "first"},
        {"CR only", "a=1\rGameTitle=cr\rb=2\r", "cr"},
        {"LF only", "a=1\nGameTitle=lf\nb=2\n", "lf"},
        {"NUL ends the title", "GameTitle=ab\0cd\r\n"s, "ab"},
        {"NUL ends the text", "a=1\r\n\0\r\nGameTitle=after\r\n"s, kNoTitleText},
        {"key split by NUL", "Game\0Title=x\r\n"s, kNoTitleText},
        {"line across reads", padding + "\r\nGameTitle=across\r\n", "across"},
        {"empty file", "", kNoTitleText},
        // Bytes that would split the entry in the catalogue file show as 〓.
        {"structure bytes",
         "GameTitle=a\x1C"
         "b\x1D"
         "c\x1E\x95\x5C\r\n",
         "a\x81\xAC"
         "b\x81\xAC"
         "c\x81\xAC\x95\x5C"},
        {"structure byte alone", "GameTitle=\x1E\r\n", "\x81\xAC"},
        // Written in UTF-8 by newer tools: CP932 when it holds the title, else kept.
        {"UTF-8 made CP932", "GameTitle=\xE5\x8B\x87\xE8\x80\x85\r\n", "\x97\x45\x8E\xD2"},
        {"UTF-8 kept", "GameTitle=\xED\x95\x9C\x1E\r\n", "\xED\x95\x9C\xE3\x80\x93"},
    };
    for (const TitleCase& c : cases) {
        TempFolder tree;
        tree.File("RPG_RT.ini", c.ini);
        EXPECT_EQ(ReadProjectTitle(tree.Root()), c.title) << c.name;
        // A trailing slash on the folder must make no difference.
        EXPECT_EQ(ReadProjectTitle(tree.Root() + "/"), c.title) << c.name;
    }
}

TEST(ReadProjectTitle, NoReadableTitleFile) {
    // Root can open a file whatever its mode, so the locked case at the end needs an ordinary
    // user.
    RUN_AS_ORDINARY_USER();
    TempFolder tree;
    EXPECT_EQ(ReadProjectTitle(tree.Root()), kNoSettingsFileText);
    tree.Folder("dir/RPG_RT.ini"); // a folder of that name is no title file
    EXPECT_EQ(ReadProjectTitle(tree.Path("dir")), kNoSettingsFileText);
    tree.Folder("fifo");
    // Opening a FIFO to read normally waits for a writer. An assert, because without the FIFO the
    // folder would be empty and give the same text for another reason.
    ASSERT_EQ(mkfifo(tree.Path("fifo/RPG_RT.ini").c_str(), 0644), 0);
    EXPECT_EQ(ReadProjectTitle(tree.Path("fifo")), kNoSettingsFileText); // and does not hang
    tree.File("locked/RPG_RT.ini", "GameTitle=x\r\n");
    // The file does hold a title, so the fallback can only come from being refused the read.
    chmod(tree.Path("locked/RPG_RT.ini").c_str(), 0);
    EXPECT_EQ(ReadProjectTitle(tree.Path("locked")), kNoSettingsFileText);
}

TEST(ReadProjectTitle, TitleFileInAnyLetterCase) {
    // Games copied from Windows keep whatever case their files had there.
    TempFolder tree;
    tree.File("upper/RPG_RT.INI", "GameTitle=upper\r\n");
    EXPECT_EQ(ReadProjectTitle(tree.Path("upper")), "upper");
    tree.File("both/rpg_rt.ini", "GameTitle=lower\r\n");
    tree.File("both/RPG_RT.ini", "GameTitle=exact\r\n");
    // With both spellings present the exact name wins, whichever was written first.
    EXPECT_EQ(ReadProjectTitle(tree.Path("both")), "exact");
    tree.File("other/RPG_RT.ini.bak", "GameTitle=backup\r\n");
    // The whole name has to match, not just its beginning.
    EXPECT_EQ(ReadProjectTitle(tree.Path("other")), kNoSettingsFileText);
}

TEST(ReadProjectTitle, HugeFilesAreReadOnlyAsFarAsNeeded) {
    TempFolder tree;
    // 6 MiB without a line break, so it is one single line to the reader.
    const std::string junk(6u << 20, 'x');
    tree.File("early/RPG_RT.ini", "GameTitle=early\r\n" + junk);
    EXPECT_EQ(ReadProjectTitle(tree.Path("early")), "early");
    // A title line beyond the first few MiB is not looked for.
    tree.File("late/RPG_RT.ini", junk + "\r\nGameTitle=late\r\n");
    // The file was there and readable, so this is the missing title, not the missing file.
    EXPECT_EQ(ReadProjectTitle(tree.Path("late")), kNoTitleText);
}

TEST(ReadProjectTitle, FallbackTextsAreShiftJis) {
    // Spelled out in bytes so that the check does not hang on this source's own encoding: ten
    // characters of two bytes each. Both texts go into the same list field as real titles, which
    // are CP932 too.
    EXPECT_STREQ(kNoTitleText, "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
                               "\x82\xb9\x82\xf1"); // タイトルがありません
    EXPECT_STREQ(kNoSettingsFileText,
                 "\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa"
                 "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1"); // 設定ファイルがありません
}

} // namespace
