/*
 * Checks the reading and writing of registry export text and its conversion to and from the UTF-16
 * bytes of a file. ValuesInExport picks out the values of one key and ImportText builds a text
 * from pairs of name and value, so reading back what was built must give the same pairs. Both
 * handle UTF-8; the two file functions give no result for input that is not well formed.
 */
#include "wine/RegistryFileText.h"

#include <gtest/gtest.h>

using namespace velmora::wine;

namespace {

// Written with a capital R where the export below has "replacements", so finding the key shows
// that letter case is ignored.
const char* kKey = "HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements";

// As Wine's registry tool exports HKCU\Software\Wine\Fonts with its subkeys.
const char* kExport = "Windows Registry Editor Version 5.00\r\n"
                      "\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts]\r\n"
                      "\"MS Gothic\"=\"not this key\"\r\n"
                      "\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\External Fonts]\r\n"
                      "\"IPAGothic\"=\"Z:\\\\usr\\\\share\\\\fonts\\\\ipag.ttf\"\r\n"
                      "\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\replacements]\r\n"
                      "\"ＭＳ ゴシック\"=\"IPAGothic\"\r\n"
                      "\"Quo\\\"te\\\\d\"=\"a\\\\b\\\"c\\nd\"\r\n"
                      "\"Number\"=dword:00000001\r\n"
                      "\"Long\"=hex(2):41,00,42,00,\\\r\n"
                      "  43,00,00,00\r\n"
                      "@=\"default\"\r\n"
                      "\"Unclosed=\"x\"\r\n"
                      "\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements\\Sub]\r\n"
                      "\"Deeper\"=\"no\"\r\n";

} // namespace

TEST(RegistryFileText, ValuesOfOneKeyInAnExport) {
    const auto values = ValuesInExport(kExport, kKey);
    // The key has six entries, and the one whose quoted name is not followed by an equals sign is
    // dropped. The values of the parent key and of the subkey Sub must not appear either.
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].name, "ＭＳ ゴシック");
    EXPECT_EQ(values[0].text, "IPAGothic");
    EXPECT_EQ(values[1].name, "Quo\"te\\d");
    EXPECT_EQ(values[1].text, "a\\b\"c\nd");
    EXPECT_EQ(values[2].name, "Number");
    // Values of other types are listed without text, so a caller can tell them from missing ones.
    // The continuation line of "Long" does not become a value of its own.
    EXPECT_FALSE(values[2].text.has_value());
    EXPECT_EQ(values[3].name, "Long");
    EXPECT_FALSE(values[3].text.has_value());
    // The key's default value, written as @, has an empty name.
    EXPECT_EQ(values[4].name, "");
    EXPECT_EQ(values[4].text, "default");
    EXPECT_TRUE(ValuesInExport(kExport, "HKEY_CURRENT_USER\\Software\\Wine\\Nothing").empty());
    EXPECT_TRUE(ValuesInExport("", kKey).empty());
}

TEST(RegistryFileText, AnImportReadsBackAsItsValues) {
    // The second pair has a quote, a backslash at the end of its name and a line break in its
    // value. Unescaped, the backslash would swallow the closing quote and the break would split
    // the line.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"ＭＳ Ｐ明朝", "IPAPMincho"}, {"odd \"name\\", "line\r\nend"}};
    const std::string text = ImportText(kKey, values);
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00\r\n\r\n[" +
                                 std::string(kKey) + "]\r\n\"ＭＳ Ｐ明朝\"=\"IPAPMincho\"\r\n"));
    const auto read = ValuesInExport(text, kKey);
    ASSERT_EQ(read.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(read[i].name, values[i].first);
        EXPECT_EQ(read[i].text, values[i].second);
    }
}

TEST(RegistryFileText, Utf16FilesBothWays) {
    const std::string text = "A明\xF0\x9F\x98\x80\r\n"; // with a character beyond the BMP
    const auto bytes = Utf8ToRegistryFile(text);
    ASSERT_TRUE(bytes);
    // The length is given because the bytes contain zeros: 2 for the mark and 12 for six code
    // units, as the character beyond the BMP takes two. The literal is split after the mark
    // because the A would otherwise be read as part of the hex escape.
    EXPECT_EQ(*bytes, std::string("\xFF\xFE"
                                  "A\0\x0E\x66\x3D\xD8\x00\xDE\r\0\n\0",
                                  14));
    EXPECT_EQ(RegistryFileToUtf8(*bytes), text);
    EXPECT_EQ(RegistryFileToUtf8(bytes->substr(2)), text);                // without its mark
    EXPECT_FALSE(Utf8ToRegistryFile("\xC3"));                             // cut short
    EXPECT_FALSE(Utf8ToRegistryFile("\xED\xA0\x80"));                     // a surrogate in UTF-8
    EXPECT_FALSE(RegistryFileToUtf8(std::string("\xFF\xFE\x3D", 3)));     // odd length
    EXPECT_FALSE(RegistryFileToUtf8(std::string("\xFF\xFE\x3D\xD8", 4))); // lone surrogate
}
