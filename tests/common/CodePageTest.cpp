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
