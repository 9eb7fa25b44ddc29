#include "catalogue/FilterText.h"

#include <gtest/gtest.h>

#include "common/CodePage.h"

using namespace velmora;

namespace {

// The CP932 form of a UTF-8 literal, for entries written readably.
std::string Cp932(const std::string& utf8) {
    std::optional<std::string> cp932 = codepage::Utf8ToCp932(utf8);
    EXPECT_TRUE(cp932) << utf8;
    return cp932.value_or("");
}

struct FoldCase {
    std::string utf8;
    std::string folded;
    // The same characters as CP932 bytes; empty: taken from the UTF-8 where CP932 holds it.
    std::string cp932 = "";
};

const FoldCase kFoldCases[] = {
    // Letter case, ASCII and full-width.
    {"ABC", "abc", "ABC"},
    {"abc", "abc", "abc"},
    {"ＡＢＣ", "abc", "\x82\x60\x82\x61\x82\x62"},
    {"ａｂｃ", "abc", "\x82\x81\x82\x82\x82\x83"},
    {"AbＣｄ", "abcd", "Ab\x82\x62\x82\x84"},
    // Long ASCII runs, folded eight bytes at a time, with the neighbours of the letters.
    {"/Home/User/GAMES/@AZ[`az{/x", "/home/user/games/@az[`az{/x"},
    // Full-width digits and punctuation, the whole block.
    {"０９！／（）～", "09!/()~", "\x82\x4F\x82\x58\x81\x49\x81\x5E\x81\x69\x81\x6A\x81\x60"},
    {"！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮ"
     "ＯＰ"
     "ＱＲＳＴＵＶＷＸＹＺ［＼］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～",
     "!\"#$%&'()*+,-./0123456789:;<=>?@abcdefghijklmnopqrstuvwxyz[\\]^_`"
     "abcdefghijklmnopqrstuvwxyz{|}~"},
    // The ideographic space.
    {"a　b", "a b",
     "a\x81\x40"
     "b"},
    // Half-width katakana and punctuation, every one, and the full-width forms themselves.
    {"ｶﾀｶﾅ", "カタカナ", "\xB6\xC0\xB6\xC5"},
    {"カタカナ", "カタカナ", "\x83\x4A\x83\x5E\x83\x4A\x83\x69"},
    {"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ",
     "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
     "マミムメモヤユヨラリルレロワン゛゜"},
    // Half-width sound marks join the kana before them, whatever its width or kind.
    {"ｶﾞ", "ガ", "\xB6\xDE"},
    {"ﾊﾟ", "パ", "\xCA\xDF"},
    {"ｳﾞ", "ヴ", "\xB3\xDE"},
    {"ガ", "ガ", "\x83\x4B"},
    {"ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟﾜﾞｦﾞ",
     "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヷヺ"},
    {"カﾞかﾞはﾟヽﾞ", "ガガパヾ"},
    // A mark that nothing before it takes stays a mark of its own.
    {"ｱﾞｶﾟﾞｶﾞﾞﾊﾟﾟ", "ア゛カ゜゛ガ゛パ゜"},
    {"゛ｶ゛", "゛カ゛"},
    // Hiragana is katakana.
    {"ゆうしゃ", "ユウシャ", "\x82\xE4\x82\xA4\x82\xB5\x82\xE1"},
    {"ユウシャ", "ユウシャ", "\x83\x86\x83\x45\x83\x56\x83\x83"},
    {"ぁあぃいぅうぇえぉおかがきぎくぐけげこごさざしじすずせぜそぞただちぢっつづてでとどなにぬねの"
     "はばぱひびぴふぶぷへべぺほぼぽまみむめもゃやゅゆょよらりるれろゎわゐゑをん",
     "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトドナニヌネノ"
     "ハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲン"},
    {"ゔゕゖ", "ヴヵヶ"},
    {"ゝゞヽヾ", "ヽヾヽヾ", "\x81\x54\x81\x55\x81\x52\x81\x53"},
    // Full-width signs and the characters a Linux input method gives for CP932's own.
    {"￠￡￢￣￤￥", "¢£¬¯¦¥"},
    {"¢£¬", "¢£¬"},
    {"〜−‖—", "~-∥―"},
    {"～－∥―", "~-∥―", "\x81\x60\x81\x7C\x81\x61\x81\x5C"},
    // Left as they are: kanji, the long vowel mark, small kana, trail bytes that look like ASCII.
    {"勇者の旅ー", "勇者ノ旅ー"},
    {"ァヵ", "ァヵ"},
    {"アBCDEFGH表\\JKLMNOP", "アbcdefgh表\\jklmnop",
     "\x83\x41"
     "BCDEFGH\x95\x5C\\JKLMNOP"},
};

TEST(FilterTextTest, FoldsCp932AndUtf8ToTheSameForm) {
    for (const FoldCase& c : kFoldCases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(FoldUtf8(c.utf8), c.folded);
        std::optional<std::string> cp932 = c.cp932;
        if (c.cp932.empty()) {
            // Characters CP932 does not hold as such reach the filter only through the query.
            cp932 = codepage::Utf8ToCp932(c.utf8);
            if (!cp932 || codepage::Cp932ToUtf8(*cp932) != c.utf8) {
                continue;
            }
        }
        ASSERT_EQ(codepage::Cp932ToUtf8(*cp932), c.utf8) << "the row's two spellings differ";
        EXPECT_EQ(FoldCp932(*cp932), c.folded);
    }
}

// Every CP932 character, alone and before each half-width sound mark, folds as its UTF-8 form.
// Codes that are no character fold to the one byte that typed text never holds.
TEST(FilterTextTest, EveryCp932CodeFoldsAsItsUtf8Form) {
    int characters = 0;
    auto check = [&](const std::string& code) {
        std::optional<std::string> utf8 = codepage::Cp932ToUtf8(code);
        if (!utf8) {
            EXPECT_EQ(FoldCp932(code), "\xFF") << testing::PrintToString(code);
            return;
        }
        ++characters;
        for (const char* mark : {"", "\xDE", "\xDF"}) {
            EXPECT_EQ(FoldCp932(code + mark), FoldUtf8(*codepage::Cp932ToUtf8(code + mark)))
                << testing::PrintToString(code + mark);
        }
    };
    for (int byte = 0; byte <= 0xFF; ++byte) {
        if (!codepage::IsLeadByte(static_cast<unsigned char>(byte))) {
            check(std::string(1, static_cast<char>(byte)));
        }
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!codepage::IsLeadByte(static_cast<unsigned char>(lead))) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) {
                check({static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
    }
    // ASCII, the half-width kana and the double-byte characters of Microsoft's table.
    EXPECT_GT(characters, 128 + 63 + 7000);
}

TEST(FilterTextTest, BrokenBytesFoldToMarkersThatDoNotJoinAnything) {
    const std::pair<std::string, std::string> cp932Cases[] = {
        {"\x80\xA0\xFD\xFE\xFF", "\xFF\xFF\xFF\xFF\xFF"},
        {"ab\x81", "ab\xFF"},                 // a lead byte at the end
        {"\x81 x\x81\x7F", "\xFF x\xFF\x7F"}, // a lead byte before a byte that trails nothing
        {"\x85\x41z", "\xFFz"}, // an unassigned code is taken whole: no letter A in it
        {"\xB6\x80\xDE", "\xE3\x82\xAB\xFF\xE3\x82\x9B"}, // ｶ, a broken byte, ﾞ: nothing joins
    };
    for (const auto& [text, folded] : cp932Cases) {
        EXPECT_EQ(FoldCp932(text), folded) << testing::PrintToString(text);
    }
    const std::pair<std::string, std::string> utf8Cases[] = {
        {"\xFF", "\xFE"},
        {"a\xC3", "a\xFE"},               // cut short at the end
        {"\xE3\x81z", "\xFE\xFEz"},       // cut short before an ASCII letter
        {"\xE0\x80\xAF", "\xFE\xFE\xFE"}, // an overlong '/'
        {"\xED\xA0\x80", "\xFE\xFE\xFE"}, // a surrogate
        {"\x83\x41", "\xFE"
                     "a"}, // CP932 bytes taken for UTF-8
    };
    for (const auto& [text, folded] : utf8Cases) {
        EXPECT_EQ(FoldUtf8(text), folded) << testing::PrintToString(text);
    }
}

// Texts too long for the short-text buffer (long paths) fold piece by piece the same.
TEST(FilterTextTest, LongTextsFoldAsTheirPiecesDo) {
    auto repeat = [](const std::string& piece) {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            text += piece;
        }
        return text;
    };
    const std::string cp932 = "\xB6\xDE\x82\x60\x85\x41xY\xB1"; // ｶﾞＡ, a broken code, xYｱ
    EXPECT_EQ(FoldCp932(repeat(cp932)), repeat(FoldCp932(cp932)));
    const std::string utf8 = "ｶﾞＡ\xFFxYｱ";
    EXPECT_EQ(FoldUtf8(repeat(utf8)), repeat(FoldUtf8(utf8)));
}

TEST(FilterTextTest, QueryIsCutAtBlanksAndEachWordFolded) {
    EXPECT_EQ(FilterWords(" ＲＰＧ　\tゆうしゃ  ｶﾞ"),
              (std::vector<std::string>{"rpg", "ユウシャ", "ガ"}));
    EXPECT_EQ(FilterWords("a　　b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(FilterWords("").empty());
    EXPECT_TRUE(FilterWords(" \t　 ").empty());
}

struct MatchCase {
    const char* what;
    std::string path; // CP932
    std::string title;
    std::string query; // UTF-8
    bool matches;
};

TEST(FilterTextTest, EntryMatchesWhenEveryWordIsInItsPathOrTitle) {
    const std::string path = Cp932("/home/user/games/ツクール2000/Hero_Quest/");
    const std::string title = Cp932("勇者の旅 ﾀﾞﾝｼﾞｮﾝ編");
    const MatchCase cases[] = {
        {"one word in the path, one in the title", path, title, "hero だんじょん", true},
        {"both in the path, folded", path, title, "ＱＵＥＳＴ つくーる", true},
        {"both in the title", path, title, "旅 ダンジョン", true},
        {"one of two words in neither", path, title, "hero 魔王", false},
        {"a word in neither", path, title, "魔王", false},
        {"the ideographic space separates words", path, title, "quest　勇者", true},
        {"a tab separates words", path, title, "quest\t勇者", true},
        {"a word does not run from the path into the title", path, title, "quest/勇者", false},
        {"the empty query", path, title, "", true},
        {"a query of blanks", path, title, " 　\t", true},
        {"an empty entry and the empty query", "", "", "", true},
        {"an empty entry and a word", "", "", "a", false},
        {"a trail byte is no letter", "", Cp932("ア"), "a", false},
        {"a trail byte is no backslash", "", Cp932("表"), "\\", false},
        {"text around broken bytes", "",
         "abc\x85\x41"
         "def",
         "def abc", true},
        {"no letter inside an unassigned code", "",
         "abc\x85\x41"
         "def",
         "cad", false},
        {"no word across broken bytes", "",
         "abc\x85\x41"
         "def",
         "abcdef", false},
        {"broken query bytes match no broken entry bytes", "\xFF", "\x80\xFD", "\xFF", false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MatchesFilter(FilterWords(c.query), FoldCp932(c.path), FoldCp932(c.title)),
                  c.matches)
            << c.what;
    }
}

} // namespace
