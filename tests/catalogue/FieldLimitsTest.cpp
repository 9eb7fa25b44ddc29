// Where a field longer than the window shows is cut: never inside a character, of either of
// the encodings a title may be in.
#include "catalogue/FieldLimits.h"

#include <gtest/gtest.h>
#include <string>

using velmora::Cp932Prefix;
using velmora::TitlePrefix;

TEST(FieldLimits, LongTextsAreCutBetweenCharacters) {
    const std::string a = "\x82\xA0";       // あ in CP932
    const std::string han = "\xED\x95\x9C"; // 한 in UTF-8
    struct Case {
        const char* what;
        std::string text;
        std::size_t limit;
        std::size_t cp932, title; // bytes kept by Cp932Prefix and by TitlePrefix
    } cases[] = {
        {"short", "abc", 5, 3, 3},
        {"exactly the limit", "abcde", 5, 5, 5},
        {"ASCII", "abcdef", 5, 5, 5},
        {"CP932, the limit after a whole character", "x" + a + a + a, 5, 5, 5},
        {"CP932, the limit in a character", "xx" + a + a + a, 5, 4, 4},
        {"CP932, a lead byte with nothing after it", "abcd\x82", 4, 4, 4},
        {"UTF-8, the limit in a character", han + han + han, 7, 6, 6},
        {"UTF-8, after a whole character", "a" + han + han, 7, 7, 7},
        {"UTF-8 read as CP932 cuts elsewhere", han + han, 4, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cp932Prefix(c.text, c.limit), c.text.substr(0, c.cp932));
        EXPECT_EQ(TitlePrefix(c.text, c.limit), c.text.substr(0, c.title));
    }
}
