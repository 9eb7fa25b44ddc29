/*
 * Checks how the window layout travels between an ini text and its value types. ReadLayout turns
 * an IniFile into a WindowLayout, whose parts stay unset when their section holds nothing;
 * WriteLayout puts a LayoutToSave into an IniFile that may already have content. The writing tests
 * read the same in-memory IniFile back or compare its raw text, so key names, order and line ends
 * are pinned as well as values. The two switches of WriteLayout, position first and list
 * background second, decide what is written for those parts.
 */
#include "settings/LayoutValues.h"

#include <gtest/gtest.h>

#include "settings/ColourValue.h"

using namespace velmora;

namespace {

// The second argument is the width the tree has now. It comes back as the tree's width when
// [TreeView] holds no width of its own.
WindowLayout Read(const std::string& content, int32_t presentTreeWidth = 165) {
    return ReadLayout(IniFile::FromContent("Velmora.ini", content), presentTreeWidth);
}

// The set members differ from the defaults checked below, for example columns 400 and 120 against
// 350 and 150, so a value lost on writing shows up on reading back. PlayColumns keeps its
// defaults.
LayoutToSave SomeLayout() {
    LayoutToSave layout;
    layout.Window = {100, 50, 800, 600};
    layout.Columns = {400, 120};
    layout.Bars = {{1, 2}, {3, 4}, {5, 6}};
    layout.ListBGColor = colour::MakeRgb(0x12, 0x34, 0x56);
    layout.ListFont = {"Noto Sans CJK JP", colour::MakeRgb(0, 0, 0xFF), 11};
    layout.TreeIndex = 3;
    layout.TreeWidth = 180;
    return layout;
}

} // namespace

TEST(LayoutValues, NothingIsAppliedWithoutItsSection) {
    EXPECT_EQ(Read(""), WindowLayout{});
    // A section counts only when it holds a key.
    EXPECT_EQ(Read("[Position]\n[Columns]\n; none\n[ToolBarPos]\n[ListView]\n[TreeView]\n"),
              WindowLayout{});
}

// An unrelated key is enough to make a section count as present; the keys it lacks then fall back
// one by one.
TEST(LayoutValues, MissingKeysInsideAPresentSectionTakeTheirDefaults) {
    WindowLayout layout = Read("[Position]\nother=1\n[Columns]\nother=1\n[ToolBarPos]\nother=1\n"
                               "[ListView]\nBGColor=255\n[TreeView]\nother=1\n",
                               222);
    // Fatal on purpose of the lines below, which dereference these optionals.
    ASSERT_TRUE(layout.Position && layout.Columns && layout.ToolBarPos && layout.ListFont &&
                layout.Tree);
    EXPECT_EQ(*layout.Position, WindowRect{});
    EXPECT_EQ(*layout.Columns, (ListColumnWidths{350, 150}));
    EXPECT_EQ(*layout.ToolBarPos, ToolBarPlaces{});
    // "BGColor" alone makes "ListView" exist, so the font falls back to its defaults.
    EXPECT_EQ(*layout.ListFont, DefaultLayoutFont());
    EXPECT_EQ(layout.ListFont->Name,
              "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
    // As a signed 32-bit number this is 0x80000008, the value colour::DefaultTextColour stands for
    // in the next test.
    EXPECT_EQ(layout.ListFont->Color, -2147483640);
    EXPECT_EQ(layout.ListFont->Size, 9);
    EXPECT_EQ(*layout.Tree, (TreeLayout{222, 0}));
}

// The section name is found in another letter case, and the quotes around the font name are
// dropped. With one column width given the second stays 150; without a tree width the 165 passed
// by Read is used.
TEST(LayoutValues, ReadsWhatIsThereWithTheCrossedPositionKeys) {
    WindowLayout layout = Read("[Position]\ndisx=100\ndisy=50\n"
                               "[columns]\nCOLUM1=410\n"
                               "[ToolBarPos]\nNmlPosx=1\nNmlPosy=2\nAplPosx=3\nAplPosy=4\n"
                               "KemPosx=5\nKemPosy=6\n"
                               "[ListView]\nFontName=\"Noto Sans\"\nFontColor=-2147483640\n"
                               "FontSize=12\n"
                               "[TreeView]\nIndex=7\n");
    ASSERT_TRUE(layout.Position);
    EXPECT_EQ(*layout.Position, (WindowRect{100, 50, 0, 0}));
    EXPECT_EQ(*layout.Columns, (ListColumnWidths{410, 150}));
    EXPECT_EQ(*layout.ToolBarPos, (ToolBarPlaces{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(*layout.ListFont, (ListFontValue{"Noto Sans", colour::DefaultTextColour, 12}));
    EXPECT_EQ(*layout.Tree, (TreeLayout{165, 7}));
}

TEST(LayoutValues, PositionIsWrittenOrErasedByItsSwitch) {
    IniFile ini = IniFile::FromContent("Velmora.ini", "[Position]\r\ndisx=1\r\ndisy=2\r\n"
                                                      "winx=3\r\nwiny=4\r\nmine=5\r\n");
    WriteLayout(ini, SomeLayout(), true, true);
    EXPECT_EQ(ReadLayout(ini, 0).Position, (WindowRect{100, 50, 800, 600}));
    // A key the program does not know survives the update of its section.
    EXPECT_EQ(ini.ReadString("Position", "mine", ""), "5");
    const std::string position =
        "[Position]\r\ndisx=100\r\ndisy=50\r\nwinx=800\r\nwiny=600\r\nmine=5\r\n\r\n";
    EXPECT_EQ(ini.Content().substr(0, position.size()), position);

    // With the switch off the whole section goes, the foreign key included, which makes [Columns]
    // the first text in the file.
    WriteLayout(ini, SomeLayout(), false, true);
    EXPECT_FALSE(ini.SectionExists("Position"));
    EXPECT_EQ(ini.Content().find("Position"), std::string::npos);
    EXPECT_EQ(ini.Content().find("[Columns]"), 0u);
    // The next start leaves the window where the system puts it.
    EXPECT_FALSE(ReadLayout(ini, 0).Position);
}

TEST(LayoutValues, BackgroundColourIsTheListsOnlyWhenItsSwitchIsOn) {
    IniFile ini = IniFile::FromContent("Velmora.ini", "[ListView]\nBGColor=255\n");
    WriteLayout(ini, SomeLayout(), false, true);
    // Red sits in the low byte: 0x12, 0x34, 0x56 become 0x563412. This replaces the 255 the file
    // had.
    EXPECT_EQ(ini.ReadInteger("ListView", "BGColor", 0), 0x563412);
    // Switched off, the key is overwritten with white, 0xFFFFFF, so the colour written just before
    // does not linger.
    WriteLayout(ini, SomeLayout(), false, false);
    EXPECT_EQ(ini.ReadInteger("ListView", "BGColor", 0), 16777215);
}

TEST(LayoutValues, WrittenLayoutReadsBack) {
    IniFile ini = IniFile::FromContent("Velmora.ini", "");
    LayoutToSave layout = SomeLayout();
    // A system colour is negative as a 32-bit integer and has to be written in signed decimal to
    // read back unchanged.
    layout.ListFont.Color = colour::DefaultTextColour;
    WriteLayout(ini, layout, true, false);
    EXPECT_NE(ini.Content().find("FontColor=-2147483640\r\n"), std::string::npos);
    WindowLayout read = ReadLayout(ini, 0);
    EXPECT_EQ(read.Position, layout.Window);
    EXPECT_EQ(read.Columns, layout.Columns);
    EXPECT_EQ(read.ToolBarPos, layout.Bars);
    EXPECT_EQ(read.ListFont, layout.ListFont);
    EXPECT_EQ(read.Tree, (TreeLayout{180, 3}));
}

TEST(LayoutValues, ProgramSectionKeepsTheMaximisedStateAndTheExpandedFolders) {
    IniFile ini = IniFile::FromContent("Velmora.ini", "");
    LayoutToSave layout = SomeLayout();
    layout.Maximized = true;
    layout.ExpandedFolders = {0, 2, 17};
    WriteLayout(ini, layout, true, false);
    EXPECT_NE(ini.Content().find("[Velmora]\r\nMaximized=1\r\nExpanded=0,2,17\r\n"),
              std::string::npos);
    WindowLayout read = ReadLayout(ini, 0);
    EXPECT_TRUE(read.Maximized);
    EXPECT_EQ(read.Position, layout.Window); // the place to restore the window to
    EXPECT_EQ(read.ExpandedFolders, (std::vector<int32_t>{0, 2, 17}));

    // Without the position switch the window is not placed, maximised or not.
    WriteLayout(ini, layout, false, false);
    EXPECT_EQ(ini.ReadString("Velmora", "Maximized", ""), "0");
    EXPECT_FALSE(ReadLayout(ini, 0).Maximized);
    // The maximised mark counts only together with a stored position; this text has no [Position].
    EXPECT_FALSE(Read("[Velmora]\nMaximized=1\n").Maximized);

    // No folder expanded is told apart from a file that says nothing about them.
    layout.ExpandedFolders.clear();
    WriteLayout(ini, layout, true, false);
    // The optional holds an empty list here, while the next check finds it unset.
    EXPECT_EQ(ReadLayout(ini, 0).ExpandedFolders, std::vector<int32_t>{});
    EXPECT_FALSE(Read("[Velmora]\nMaximized=0\n").ExpandedFolders);
}

TEST(LayoutValues, FolderIndexesTextSkipsWhatIsNoPosition) {
    const struct {
        const char* text;
        std::vector<int32_t> indexes;
    } cases[] = {
        {"", {}},
        {"0,2,5", {0, 2, 5}},
        {" 1 ,\t3 ", {1, 3}},
        {"a,2,-1,,3x,4,", {2, 4}},
        {"99999999999,7", {7}}, // beyond 32 bits
        {"+3,0x4,5", {5}},
    };
    // Entries are judged one at a time, so a bad one costs only itself. In "a,2,-1,,3x,4," the
    // letter, the negative number, the gaps and the number with a trailing letter drop out,
    // leaving 2 and 4.
    for (const auto& c : cases) {
        EXPECT_EQ(FolderIndexesOfText(c.text), c.indexes) << c.text;
    }
    EXPECT_EQ(FolderIndexesText({}), "");
    // The order given is kept; nothing is sorted.
    EXPECT_EQ(FolderIndexesText({0, 12, 3}), "0,12,3");
}

TEST(LayoutValues, PlayColumnsAreOffUntilChosenAndKeepOnlyWidthsAColumnCanHave) {
    EXPECT_EQ(Read("").PlayColumns, PlayColumnsLayout{});
    EXPECT_FALSE(Read("").PlayColumns.LastPlayed.Shown);
    const PlayColumnsLayout read = Read("[PlayColumns]\r\nLastPlayed=1\r\nLastPlayedWidth=0\r\n"
                                        "PlayTime=0\r\nPlayTimeWidth=88\r\nPlays=1\r\n"
                                        "PlaysWidth=-5\r\n")
                                       .PlayColumns;
    // A width of 0, like the -5 for Plays, falls back to that column's default without touching
    // its shown flag. A hidden column keeps its valid width, as PlayTime does with 88.
    EXPECT_EQ(read.LastPlayed, (PlayColumnLayout{true, PlayColumnsLayout{}.LastPlayed.Width}));
    EXPECT_EQ(read.PlayTime, (PlayColumnLayout{false, 88}));
    EXPECT_EQ(read.Plays, (PlayColumnLayout{true, PlayColumnsLayout{}.Plays.Width}));

    LayoutToSave layout = SomeLayout();
    layout.PlayColumns.PlayTime = {true, 77};
    IniFile ini = IniFile::FromContent("Velmora.ini", "");
    WriteLayout(ini, layout, true, true);
    EXPECT_EQ(ReadLayout(ini, 0).PlayColumns, layout.PlayColumns);
    // The list's own widths keep their keys and meaning.
    EXPECT_EQ(ReadLayout(ini, 0).Columns, (ListColumnWidths{400, 120}));
}
