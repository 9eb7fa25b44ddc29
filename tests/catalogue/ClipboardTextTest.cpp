/*
 * Checks the two blocks made from copied entries and how one of them is cut up again.
 * BuildItemDataBlock writes field 0, 0x1C, field 1 and LF per entry, BuildPlainTextBlock field 0
 * and CR LF; both close with a NUL that counts in the size. On the way back SplitPastedLines cuts
 * a block into lines and SplitPastedLine cuts one line into its two fields.
 */
#include "catalogue/ClipboardText.h"

#include <gtest/gtest.h>
#include <memory>

using namespace velmora;
using namespace std::string_literals;

namespace {

std::unique_ptr<TCustomItem> Entry(std::vector<std::string> fields) {
    auto entry = std::make_unique<TCustomItem>();
    for (size_t i = 0; i < fields.size(); ++i) {
        entry->SetField(static_cast<int>(i), fields[i]);
    }
    return entry;
}

} // namespace

TEST(ClipboardTextTest, BothFormsOfTwoEntriesMatchTheDocumentedBytes) {
    auto a = Entry({"C:\\G\\A\\", "Alpha"});
    auto b = Entry({"C:\\G\\B\\", "Beta"});
    // Plain pointers: the entries stay owned by a and b, which must outlive the list.
    std::vector<const TCustomItem*> rows{a.get(), b.get()};

    std::string item = BuildItemDataBlock(rows);
    EXPECT_EQ(item, "C:\\G\\A\\\x1C"
                    "Alpha\nC:\\G\\B\\\x1C"
                    "Beta\n\0"s);
    EXPECT_EQ(item.size(), 28u); // 27 bytes of text and the NUL

    std::string plain = BuildPlainTextBlock(rows);
    EXPECT_EQ(plain, "C:\\G\\A\\\r\nC:\\G\\B\\\r\n\0"s);
    // Twice 7 bytes of path and 2 of line end, and the NUL.
    EXPECT_EQ(plain.size(), 19u);
}

TEST(ClipboardTextTest, OnlyFieldsZeroAndOneTravel) {
    auto noTitle = Entry({"C:\\G\\A\\"});
    auto extra = Entry({"/games/\x95\x5C/", "T", "third", "fourth"});
    auto empty = Entry({});
    std::vector<const TCustomItem*> rows{noTitle.get(), extra.get(), empty.get()};

    // The third entry has no fields and still gets its line, a lone 0x1C, so no entry is lost.
    EXPECT_EQ(BuildItemDataBlock(rows), "C:\\G\\A\\\x1C\n/games/\x95\x5C/\x1CT\n\x1C\n\0"s);
    EXPECT_EQ(BuildPlainTextBlock(rows), "C:\\G\\A\\\r\n/games/\x95\x5C/\r\n\r\n\0"s);
    // The entry without a title comes back with an empty field 1.
    auto pasted = ParseItemDataBlock(BuildItemDataBlock({noTitle.get()}));
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0], (PastedEntry{"C:\\G\\A\\", ""}));
}

TEST(ClipboardTextTest, NoEntriesGiveBlocksOfOneNul) {
    EXPECT_EQ(BuildItemDataBlock({}), "\0"s);
    // A null pointer is skipped without a line, unlike an entry without fields.
    EXPECT_EQ(BuildPlainTextBlock({nullptr}), "\0"s);
}

TEST(ClipboardTextTest, PastedTextIsCutIntoLines) {
    struct Case {
        const char* name;
        std::string block;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"empty block", ""s, {}},
        {"only the NUL", "\0"s, {}},
        {"CR LF", "a\r\nb\r\n\0"s, {"a", "b"}},
        {"lone CR", "a\rb\r\0"s, {"a", "b"}},
        {"lone LF", "a\nb\n\0"s, {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb\0"s, {"a", "", "b"}},
        {"CR CR LF", "a\r\r\nb"s, {"a", "", "b"}},
        {"empty lines count", "\n\n\r\n"s, {"", "", ""}},
        {"trailing text without line end", "a\nb"s, {"a", "b"}},
        {"trailing CR at the very end", "a\r"s, {"a"}},
        {"no NUL at all", "x\x1Cy"s, {"x\x1Cy"}},
        {"embedded NUL ends the text", "a\nb\0c\nd\n"s, {"a", "b"}},
        {"NUL right after a CR", "a\r\0\nb"s, {"a"}},
    };
    // CR LF is one line end, but LF CR is two: "a\n\rb" has an empty line in the middle. A line
    // end closes a line and opens none, so "a\r" gives one line.
    for (const Case& c : cases) {
        EXPECT_EQ(SplitPastedLines(c.block), c.lines) << c.name;
    }
}

TEST(ClipboardTextTest, LinesSplitAtTheirLast1C) {
    struct Case {
        std::string line;
        PastedEntry entry;
    };
    // Without a 0x1C the whole line becomes the second field. With several, the earlier ones stay
    // in the first.
    const std::vector<Case> cases = {
        {"C:\\G\\A\\\x1C"
         "Alpha",
         {"C:\\G\\A\\", "Alpha"}},
        {"no separator", {"", "no separator"}},
        {"", {"", ""}},
        {"a\x1C"
         "b\x1C"
         "c",
         {"a\x1C"
          "b",
          "c"}},
        {"\x1C", {"", ""}},
        {"path\x1C", {"path", ""}},
        {"\x1Ctitle", {"", "title"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitPastedLine(c.line), c.entry) << c.line;
    }
}

TEST(ClipboardTextTest, CopiedBlockParsesBackToTheSameFields) {
    // Japanese CP932 texts: 勇者の冒険 and a path with 表 (0x95 0x5C).
    auto a = Entry({"/home/u/\x95\x5C/", "\x97\x45\x8E\xD2\x82\xCC\x96\x60\x8C\xAF"});
    auto b = Entry({"C:\\G\\B\\", "Beta"});
    auto pasted = ParseItemDataBlock(BuildItemDataBlock({a.get(), b.get()}));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0], (PastedEntry{a->GetField(0), a->GetField(1)}));
    EXPECT_EQ(pasted[1], (PastedEntry{"C:\\G\\B\\", "Beta"}));
}
