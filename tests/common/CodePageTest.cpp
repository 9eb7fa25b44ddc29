#include "common/CodePage.h"

#include <gtest/gtest.h>

using namespace velmora::codepage;

TEST(CodePage, ConvertsJapaneseBothWays) {
    // 表 is 0x95 0x5C in CP932: its second byte is a backslash.
    const std::string cp932 = "C:\\\x95\x5C\\";
    auto utf8 = Cp932ToUtf8(cp932);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(*utf8, "C:\\\xE8\xA1\xA8\\");
    auto back = Utf8ToCp932(*utf8);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, cp932);
    // Microsoft's table: the wave dash of Windows (U+FF5E) and the full-width hyphen.
    EXPECT_EQ(*Utf8ToCp932("\xEF\xBD\x9E"), "\x81\x60");
    EXPECT_EQ(*Cp932ToUtf8("\x82\xA0"), "\xE3\x81\x82"); // あ
}

TEST(CodePage, RejectsWhatCannotBeConverted) {
    EXPECT_FALSE(Utf8ToCp932("\xED\x95\x9C"));     // Hangul 한
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80")); // an emoji
    EXPECT_FALSE(Utf8ToCp932("\xFF"));             // not UTF-8
    EXPECT_FALSE(Cp932ToUtf8("\x82"));             // a lead byte alone
    EXPECT_FALSE(Cp932ToUtf8("\x85\x40"));         // an unassigned code
    EXPECT_EQ(*Cp932ToUtf8(""), "");
}

TEST(CodePage, LeadBytes) {
    EXPECT_FALSE(IsLeadByte(0x80));
    EXPECT_TRUE(IsLeadByte(0x81));
    EXPECT_TRUE(IsLeadByte(0x9F));
    EXPECT_FALSE(IsLeadByte(0xA0));
    EXPECT_FALSE(IsLeadByte(0xDF));
    EXPECT_TRUE(IsLeadByte(0xE0));
    EXPECT_TRUE(IsLeadByte(0xFC));
    EXPECT_FALSE(IsLeadByte(0xFD));
}

// The characters whose CP932 form reads back as another character. Strictly they have no
// form; a host name holding them has its one-way form, except where that form is ASCII.
TEST(CodePage, OneWayCharactersAreNotConvertedStrictly) {
    struct Case {
        const char* utf8;
        const char* cp932; // the one-way form; nullptr: none for a host name
        const char* readBack;
    };
    const Case cases[] = {
        {"\u301C", "\x81\x60", "\uFF5E"}, // 〜 -> ～
        {"\u2014", "\x81\x5C", "\u2015"}, // — -> ―
        {"\u2016", "\x81\x61", "\u2225"}, // ‖ -> ∥
        {"\u2212", "\x81\x7C", "\uFF0D"}, // − -> －
        {"\u00A2", "\x81\x91", "\uFFE0"}, // ¢ -> ￠
        {"\u00A3", "\x81\x92", "\uFFE1"}, // £ -> ￡
        {"\u00AC", "\x81\xCA", "\uFFE2"}, // ¬ -> ￢
        {"\u00A5", nullptr, "\\"},        // ¥ -> a backslash
        {"\u203E", nullptr, "~"},         // ‾ -> a tilde
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string name = std::string("a") + c.utf8 + "b";
        EXPECT_EQ(Utf8ToCp932(c.utf8), std::nullopt);
        EXPECT_EQ(Utf8ToCp932(name), std::nullopt);
        if (c.cp932 == nullptr) {
            EXPECT_EQ(HostNameToCp932(c.utf8), std::nullopt);
            EXPECT_EQ(HostNameToCp932(name), std::nullopt);
            continue;
        }
        EXPECT_EQ(HostNameToCp932(name), std::string("a") + c.cp932 + "b");
        // The bytes name the other character, which itself converts strictly.
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.readBack);
        EXPECT_EQ(Utf8ToCp932(c.readBack), c.cp932);
    }
}

TEST(CodePage, EveryOtherCharacterGoesBothWays) {
    // Every character of the Basic Multilingual Plane CP932 holds: the strict form reads back
    // as the same character, and a host name takes the same form.
    int converted = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000) {
            continue;
        }
        std::string utf8;
        if (c < 0x80) {
            utf8 = {static_cast<char>(c)};
        } else if (c < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | (c >> 12)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        std::optional<std::string> strict = Utf8ToCp932(utf8);
        if (!strict) {
            continue;
        }
        ++converted;
        ASSERT_EQ(Cp932ToUtf8(*strict), utf8) << static_cast<unsigned>(c);
        ASSERT_EQ(HostNameToCp932(utf8), strict) << static_cast<unsigned>(c);
    }
    EXPECT_GT(converted, 7000); // the table is there at all
}

// Titles that newer tools write in UTF-8: which bytes count as such, how the search stores them
// and how the list shows them.
TEST(CodePage, TitlesWrittenInUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
        std::string stored; // TitleAsCp932
        std::string shown;  // TitleToUtf8
    };
    const std::string yusha = "\xE5\x8B\x87\xE8\x80\x85";   // 勇者 in UTF-8
    const std::string yushaSjis = "\x97\x45\x8E\xD2";         // 勇者 in CP932
    const std::string hangul = "\xED\x95\x9C";                // 한: no CP932 form
    const std::string wave = "\xE3\x80\x9C";                  // 〜: only a one-way CP932 form
    const Case cases[] = {
        {"ASCII is either", "Hero", false, "Hero", "Hero"},
        {"UTF-8 that CP932 holds", yusha + "1", true, yushaSjis + "1", yusha + "1"},
        {"UTF-8 that CP932 cannot hold stays", hangul + yusha, true, hangul + yusha,
         hangul + yusha},
        {"a one-way character keeps the UTF-8", wave + yusha, true, wave + yusha, wave + yusha},
        {"CP932 stays CP932", yushaSjis, false, yushaSjis, yusha},
        // ﾃｨ in CP932 is also the UTF-8 of è: such a title reads as UTF-8, by the rule.
        {"CP932 that is also UTF-8", "\xC3\xA8", true, "\xC3\xA8", "\xC3\xA8"},
        {"overlong form", "\xC0\xAF", false, "\xC0\xAF", "\xEF\xBE\x80\xEF\xBD\xAF"}, // ﾀｯ
        {"surrogate", "\xED\xA0\x80", false, "\xED\xA0\x80", ""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, "\xF4\x90\x80\x80", ""},
        {"cut short", yusha.substr(0, 5), false, yusha.substr(0, 5), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUtf8BeyondAscii(c.bytes), c.utf8) << c.name;
        EXPECT_EQ(TitleAsCp932(c.bytes), c.stored) << c.name;
        EXPECT_EQ(TitleToUtf8(c.bytes).value_or(""), c.shown) << c.name;
    }
}
