/*
 * Tests the round trip between the program's settings and the INI text that holds them.
 * LoadSettings fills an stVelmoraParam from an IniFile, SaveSettings puts it back into such a
 * document, and WriteLayout adds the window geometry, list colour and font, which travel
 * separately in a LayoutToSave. Several tests stay in memory, building documents with FromContent
 * and comparing Content(); the two that call SaveSettingsAndLayout go through a real file in a
 * temporary folder. The expected text of a first close doubles as the starting document for the
 * test of hand-edited files, so a change to the written format affects both.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <string>

#include "common/AtomicFile.h"
#include "settings/ColourValue.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::TempFolder;

namespace {

// "ＭＳ Ｐゴシック" in CP932.
const std::string kMsPGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

// The layout that goes with kFirstStartFile: changing a number here means changing the matching
// line there. The tests also use it as a ready-made layout and override just the fields they care
// about.
LayoutToSave FirstStartLayout() {
    LayoutToSave layout;
    // Position first, then size: these come out as disx=120, disy=80, winx=713 and winy=367.
    layout.Window = {120, 80, 713, 367};
    layout.Columns = {360, 150};
    // Three x, y pairs in the order the file lists them: Nml at 11,2, Apl at 0,28 and Kem at
    // 250,28.
    layout.Bars = {{11, 2}, {0, 28}, {250, 28}};
    // A system colour, not an RGB value. It does not reach the first file: with the bgcolor switch
    // at 0, BGColor is written as 16777215 whatever the list shows.
    layout.ListBGColor = colour::MakeSystemColour(colour::SystemWindow);
    // The font colour is stored as a signed decimal, so DefaultTextColour appears in the file as
    // FontColor=-2147483640.
    layout.ListFont = {kMsPGothic, colour::DefaultTextColour, 10};
    layout.TreeIndex = 1;
    layout.TreeWidth = 165;
    return layout;
}

// What the first close writes, in this order.
const std::string kFirstStartFile = "[B_Setting]\r\n"
                                    "position=1\r\n"
                                    "startsize=0\r\n"
                                    "dblclick=0\r\n"
                                    "\r\n"
                                    "[L_Setting]\r\n"
                                    "rowselect=1\r\n"
                                    "gridline=1\r\n"
                                    "hottrack=0\r\n"
                                    "bgcolor=0\r\n"
                                    "\r\n"
                                    "[Try_Setting]\r\n"
                                    "use=0\r\n"
                                    "path=\r\n"
                                    "\r\n"
                                    "[Columns]\r\n"
                                    "colum1=360\r\n"
                                    "colum2=150\r\n"
                                    "\r\n"
                                    "[RPGSearch]\r\n"
                                    "Fpath=\r\n"
                                    "Insert=1\r\n"
                                    "DupChk=0\r\n"
                                    "\r\n"
                                    "[ToolBar]\r\n"
                                    "Nml=1\r\n"
                                    "Apl=0\r\n"
                                    "Kem=0\r\n"
                                    "\r\n"
                                    "[AplBar]\r\n"
                                    "AplButton1=\r\nAplChk1=0\r\n"
                                    "AplButton2=\r\nAplChk2=0\r\n"
                                    "AplButton3=\r\nAplChk3=0\r\n"
                                    "AplButton4=\r\nAplChk4=0\r\n"
                                    "AplButton5=\r\nAplChk5=0\r\n"
                                    "AplButton6=\r\nAplChk6=0\r\n"
                                    "AplButton7=\r\nAplChk7=0\r\n"
                                    "AplButton8=\r\nAplChk8=0\r\n"
                                    "\r\n"
                                    "[KemBar]\r\n"
                                    "pon_Path=\r\n"
                                    "har_Path=\r\n"
                                    "tam_Path=\r\n"
                                    "sor_Path=\r\n"
                                    "\r\n"
                                    "[Wine]\r\n"
                                    "Command=wine\r\n"
                                    "Locale=ja_JP.UTF-8\r\n"
                                    "Prefix=\r\n"
                                    "Runtime=0\r\n"
                                    "NativeCommand=easyrpg-player\r\n"
                                    "NoGameInputMethod=1\r\n"
                                    "VirtualDesktop=0\r\n"
                                    "VirtualDesktopSize=640x480\r\n"
                                    "\r\n"
                                    "[Archive]\r\n"
                                    "LibraryFolder=~/Games/RPG2000\r\n"
                                    "\r\n"
                                    "[Position]\r\n"
                                    "disx=120\r\n"
                                    "disy=80\r\n"
                                    "winx=713\r\n"
                                    "winy=367\r\n"
                                    "\r\n"
                                    "[ToolBarPos]\r\n"
                                    "NmlPosx=11\r\n"
                                    "NmlPosy=2\r\n"
                                    "AplPosx=0\r\n"
                                    "AplPosy=28\r\n"
                                    "KemPosx=250\r\n"
                                    "KemPosy=28\r\n"
                                    "\r\n"
                                    "[ListView]\r\n"
                                    "BGColor=16777215\r\n"
                                    "FontName=\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62"
                                    "\x83\x4e\r\n"
                                    "FontColor=-2147483640\r\n"
                                    "FontSize=10\r\n"
                                    "\r\n"
                                    "[TreeView]\r\n"
                                    "Index=1\r\n"
                                    "Width=165\r\n"
                                    "\r\n"
                                    "[Velmora]\r\n"
                                    "Maximized=0\r\n"
                                    "Expanded=\r\n"
                                    "\r\n"
                                    "[PlayColumns]\r\n"
                                    "LastPlayed=0\r\n"
                                    "LastPlayedWidth=130\r\n"
                                    "PlayTime=0\r\n"
                                    "PlayTimeWidth=70\r\n"
                                    "Plays=0\r\n"
                                    "PlaysWidth=50\r\n";

// Replaces the first occurrence only, so the pattern has to be specific enough to hit the intended
// key. A missing pattern is a non-fatal failure that prints the pattern and returns the text
// unchanged; this keeps a test from passing quietly after the base text has changed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

// Loads an empty document, so each value checked here is what LoadSettings yields when the key is
// absent. These defaults must agree with kFirstStartFile, which is what a close writes when
// nothing was changed.
TEST(SettingsFile, FirstStartDefaults) {
    stVelmoraParam param;
    LoadSettings(param, IniFile::FromContent("Velmora.ini", ""));
    const stSettingParam& s = param.Setting;
    EXPECT_TRUE(s.Position);
    EXPECT_EQ(s.StartSize, 0);
    EXPECT_EQ(s.DblClick, 0);
    EXPECT_TRUE(s.RowSelect);
    EXPECT_TRUE(s.GridLine);
    EXPECT_FALSE(s.HotTrack);
    EXPECT_FALSE(s.UseBGColor);
    EXPECT_EQ(s.BGColor, 0xFFFFFF);
    EXPECT_FALSE(s.Try.Use);
    EXPECT_EQ(s.Try.Path, "");
    // The font pointer stays null after this load. The font stored in the file is read through
    // ReadLayout, as the next test shows.
    EXPECT_EQ(s.ListFont, nullptr);
    EXPECT_EQ(param.RpgSearch.Fpath, "");
    EXPECT_TRUE(param.RpgSearch.Insert);
    EXPECT_FALSE(param.RpgSearch.DupChk);
    const stToolBarParam& t = param.ToolBar;
    EXPECT_TRUE(t.NmlVisible);
    EXPECT_FALSE(t.Apl.Visible);
    EXPECT_FALSE(t.Kem.Visible);
    for (const stAplBtn_Setting& button : t.Apl.Btn) {
        EXPECT_EQ(button.Path, "");
        EXPECT_FALSE(button.Enabled);
    }
    EXPECT_EQ(t.Kem.PonPath, "");
    EXPECT_EQ(t.Kem.HarPath, "");
    EXPECT_EQ(t.Kem.TamPath, "");
    EXPECT_EQ(t.Kem.SorPath, "");
    EXPECT_EQ(param.Wine.Command, "wine");
    EXPECT_EQ(param.Wine.Locale, "ja_JP.UTF-8");
    EXPECT_EQ(param.Wine.Prefix, "");
    EXPECT_EQ(param.Wine.Runtime, RuntimeWine);
    EXPECT_EQ(param.Wine.NativeCommand, "easyrpg-player");
    EXPECT_EQ(param.Archive.LibraryFolder, "~/Games/RPG2000");
}

// Plays a first start, a close and a second start on disk. The byte comparison pins down section
// order, key order and CRLF line ends as well as the values.
TEST(SettingsFile, FirstCloseWritesEveryKeyInOrder) {
    TempFolder folder;
    const std::string path = folder.Path("Velmora.ini");
    // Nothing has been written at this path yet, so a missing file has to behave like an empty
    // document.
    IniFile atStart(path);
    stVelmoraParam param;
    LoadSettings(param, atStart);

    // The close opens its own document instead of reusing the one from the start, so what is saved
    // depends on param and the layout alone.
    IniFile atClose(path);
    ASSERT_TRUE(SaveSettingsAndLayout(param, FirstStartLayout(), atClose));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(path, written));
    EXPECT_EQ(written, kFirstStartFile);

    // The next start reads back what the first close left.
    IniFile next(path);
    stVelmoraParam again;
    LoadSettings(again, next);
    EXPECT_EQ(again, param);
    // 999 occurs nowhere in the saved file, so the tree width of 165 checked below can only have
    // come from the file, not from this argument.
    WindowLayout layout = ReadLayout(next, 999);
    // Must be an ASSERT: the parts are dereferenced below, and going on with an absent one would
    // be undefined behaviour.
    ASSERT_TRUE(layout.Position && layout.Columns && layout.ToolBarPos && layout.ListFont &&
                layout.Tree);
    EXPECT_EQ(*layout.Position, FirstStartLayout().Window);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // arguments at the comma inside the braces.
    EXPECT_EQ(*layout.Columns, (ListColumnWidths{360, 150}));
    EXPECT_EQ(*layout.ToolBarPos, FirstStartLayout().Bars);
    EXPECT_EQ(*layout.ListFont, FirstStartLayout().ListFont);
    // TreeLayout takes the width first and the index second, the reverse of the order in
    // LayoutToSave.
    EXPECT_EQ(*layout.Tree, (TreeLayout{165, 1}));
}

// Uses values that mostly differ from the defaults, so a member forgotten by either the save or
// the load comes back as its default and breaks the final comparison. A new setting needs a
// non-default value here to be covered.
TEST(SettingsFile, EveryMemberSurvivesASaveAndALoad) {
    stVelmoraParam param;
    // Initialised by position, so a member inserted in the middle of the struct shifts the values
    // after it. Where the types still convert, the compiler may not object.
    param.Setting = {false, 1, 2, false, false, true, true, 0x123456, nullptr, {true, "C:\\Try\\"}};
    param.ToolBar.NmlVisible = false;
    param.ToolBar.Kem = {true, "/opt/pon/", "/opt/har/", "/opt/tam/", "/opt/sor/"};
    param.ToolBar.Apl.Visible = true;
    for (std::size_t i = 0; i < param.ToolBar.Apl.Btn.size(); ++i) {
        // Numbered paths and alternating switches (tool0 on, tool1 off, and so on) expose a save
        // or load that mixes up button indices.
        param.ToolBar.Apl.Btn[i] = {"/usr/bin/tool" + std::to_string(i), i % 2 == 0};
    }
    // The CP932 bytes include 0x5b, which is '[' in ASCII, so this also checks that a value
    // holding that byte is not taken for a section header.
    param.RpgSearch = {"/home/me/\x83\x51\x81\x5b\x83\x80/", false, true}; // ゲーム
    // The empty second value is deliberate: a key that is present but empty must load as empty and
    // not fall back to the default ja_JP.UTF-8.
    param.Wine = {"/usr/local/bin/wine64", "", "/home/me/.wine-\x83\x51\x81\x5b\x83\x80",
                  RuntimeNative, "/opt/player/bin/player"};
    param.Archive.LibraryFolder = "/srv/\x83\x51\x81\x5b\x83\x80/"; // ゲーム

    IniFile ini = IniFile::FromContent("Velmora.ini", "");
    SaveSettings(param, ini);
    // BGColor is the layout's to write; with the switch on the list's colour goes there.
    LayoutToSave layout = FirstStartLayout();
    // Has to equal Setting.BGColor above. With the system colour from FirstStartLayout left in
    // place, the loaded colour would differ from param.
    layout.ListBGColor = 0x123456;
    WriteLayout(ini, layout, param.Setting.Position, param.Setting.UseBGColor);
    stVelmoraParam loaded;
    // Parses the produced text afresh, so the comparison covers the written form and not just the
    // state held in ini.
    LoadSettings(loaded, IniFile::FromContent("Velmora.ini", ini.Content()));
    EXPECT_EQ(loaded, param);
}

// Section and key names match regardless of case, and values are accepted in several forms: 2
// counts as true, 0x1 as 1, $FF as 255, abc as 0, and surrounding quotes are dropped. Saving
// rewrites the values in plain form but keeps the spelling of names and the spaces around the
// equals sign.
TEST(SettingsFile, ValueFormsAreReadAndWrittenBackNormalised) {
    IniFile ini = IniFile::FromContent("Velmora.ini", "[B_SETTING]\n"
                                                      "Position=2\n"
                                                      "startsize = 0x1\n"
                                                      "dblclick=abc\n"
                                                      "[listview]\n"
                                                      "bgcolor=$FF\n"
                                                      "[RPGSearch]\n"
                                                      "Fpath = \"/games/My Games/\"\n"
                                                      "Insert=0\n");
    stVelmoraParam param;
    LoadSettings(param, ini);
    EXPECT_TRUE(param.Setting.Position);
    EXPECT_EQ(param.Setting.StartSize, 1);
    EXPECT_EQ(param.Setting.DblClick, 0);
    EXPECT_EQ(param.Setting.BGColor, 0xFF);
    EXPECT_EQ(param.RpgSearch.Fpath, "/games/My Games/");
    EXPECT_FALSE(param.RpgSearch.Insert);

    // WriteLayout is not called here, which is why bgcolor=$FF keeps its form in the expected
    // text.
    SaveSettings(param, ini);
    // Missing keys join their existing section, as DupChk=0 does after Insert=0, while missing
    // sections are appended after a blank line. The added lines use the document's own bare \n.
    const std::string expectedStart = "[B_SETTING]\n"
                                      "Position=1\n"
                                      "startsize = 1\n"
                                      "dblclick=0\n"
                                      "[listview]\n"
                                      "bgcolor=$FF\n"
                                      "[RPGSearch]\n"
                                      "Fpath = /games/My Games/\n"
                                      "Insert=0\n"
                                      "DupChk=0\n"
                                      "\n"
                                      "[L_Setting]\n"
                                      "rowselect=1\n";
    // Compares only the beginning, since more new sections follow the one shown.
    EXPECT_EQ(ini.Content().substr(0, expectedStart.size()), expectedStart);
}

TEST(SettingsFile, ForeignContentSurvivesACloseByteForByte) {
    // A file written by an earlier close, then edited by hand and by other tools.
    std::string file = kFirstStartFile;
    // Changes the case of the names and adds spaces around the equals sign; a save must find the
    // key in this form instead of adding a second one.
    file = Replaced(file, "[B_Setting]\r\nposition=1\r\n",
                    "; written by Velmora\r\n[b_setting]\r\nPOSITION = 1\r\n");
    // Gives one section bare \n line ends inside a CRLF file, so line ends have to be preserved
    // line by line.
    file = Replaced(file, "[ToolBar]\r\nNml=1\r\nApl=0\r\nKem=0\r\n",
                    "[ToolBar]\nNml=1\nApl=0\n# companion bar\nKEM=0\n");
    file = Replaced(file, "\r\n[Wine]", "\r\n[Extra Tool]\r\nkey = kept value \r\n\r\n[Wine]");
    // A key of a later version in the program's own section, among the known ones.
    file = Replaced(file, "Prefix=\r\n", "Prefix=\r\nDebugChannels=-all\r\n");
    // Cuts the last \r\n, leaving the text to end in PlaysWidth=50.
    file.resize(file.size() - 2); // no final line end

    IniFile atStart = IniFile::FromContent("Velmora.ini", file);
    stVelmoraParam param;
    LoadSettings(param, atStart);
    WindowLayout read = ReadLayout(atStart, 165);
    ASSERT_TRUE(read.Position && read.Columns && read.ToolBarPos && read.ListFont && read.Tree);
    // Rebuilds the layout from what was read, so that writing it back changes no value. Index
    // comes before width here.
    LayoutToSave same{*read.Position, *read.Columns,    *read.ToolBarPos, param.Setting.BGColor,
                      *read.ListFont, read.Tree->Index, read.Tree->Width};

    // First half: saving values equal to the stored ones must leave the text identical, including
    // comments, the foreign section, the unknown Wine key and the absent final line end.
    IniFile unchanged = IniFile::FromContent("Velmora.ini", file);
    SaveSettings(param, unchanged);
    WriteLayout(unchanged, same, param.Setting.Position, param.Setting.UseBGColor);
    EXPECT_EQ(unchanged.Content(), file);

    // Second half: three altered values may change three lines and nothing else.
    param.Setting.StartSize = 1;
    param.ToolBar.Kem.Visible = true;
    same.TreeWidth = 200;
    // Starts again from the original text, so the result does not depend on the save above.
    IniFile changed = IniFile::FromContent("Velmora.ini", file);
    SaveSettings(param, changed);
    WriteLayout(changed, same, param.Setting.Position, param.Setting.UseBGColor);
    std::string expected = Replaced(file, "startsize=0", "startsize=1");
    expected = Replaced(expected, "KEM=0", "KEM=1");
    // Including 165 in the pattern singles out the tree's key, because other keys such as
    // LastPlayedWidth also end in Width.
    expected = Replaced(expected, "Width=165", "Width=200");
    EXPECT_EQ(changed.Content(), expected);
}

// Runs the same close with the switch on and off. The list shows 255 both times; with the switch
// on 255 is kept, with it off the file gets 16777215 and the next start loads white.
TEST(SettingsFile, BackgroundColourSurvivesOnlyWhileItsSwitchIsOn) {
    for (bool on : {true, false}) {
        IniFile ini = IniFile::FromContent("Velmora.ini", std::string("[L_Setting]\r\nbgcolor=") +
                                                              (on ? "1" : "0") +
                                                              "\r\n[ListView]\r\nBGColor=255\r\n");
        stVelmoraParam param;
        LoadSettings(param, ini);
        // The load itself ignores the switch: the stored 255 arrives even with bgcolor=0. The
        // reset happens when the layout is written.
        ASSERT_EQ(param.Setting.BGColor, 255);
        LayoutToSave layout = FirstStartLayout();
        layout.ListBGColor = param.Setting.BGColor; // the list shows the loaded colour
        SaveSettings(param, ini);
        WriteLayout(ini, layout, param.Setting.Position, param.Setting.UseBGColor);
        stVelmoraParam next;
        LoadSettings(next, IniFile::FromContent("Velmora.ini", ini.Content()));
        EXPECT_EQ(next.Setting.BGColor, on ? 255 : 16777215) << "switch " << on;
    }
}

// A failed write must report false and leave the previous file complete, here with its own
// startsize and the foreign [Mine] section.
TEST(SettingsFile, FailedCloseLeavesTheOldFileAndNamesIt) {
    TempFolder folder;
    // No temporary file can be made beside a name this long, so the replace fails.
    const std::string path = folder.Path(std::string(248, 's') + ".ini");
    const std::string old = "[B_Setting]\r\nstartsize=1\r\n[Mine]\r\nx=1\r\n";
    // Writing in place works because the name itself, 248 + 4 = 252 bytes, still fits the usual
    // limit of 255; there is just too little room for a longer temporary name.
    ASSERT_TRUE(velmora::testing::WritePlainFile(path, old));

    IniFile ini(path);
    stVelmoraParam param;
    LoadSettings(param, ini);
    // Differs from the stored 1, so a write that got through would show in the comparison below.
    param.Setting.StartSize = 0;
    EXPECT_FALSE(SaveSettingsAndLayout(param, FirstStartLayout(), ini));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, old);
    // Closing again tries the whole write again, from the same document.
    EXPECT_FALSE(SaveSettingsAndLayout(param, FirstStartLayout(), ini));

    // Checks the message text alone: the path comes first, unchanged, then a space and the
    // message. These bytes are UTF-8, unlike the CP932 values stored in the settings file.
    EXPECT_EQ(SettingsWriteErrorText("/home/\xe3\x81\x82/Velmora.ini"),
              "/home/\xe3\x81\x82/Velmora.ini \xe3\x81\xab\xe6\x9b\xb8\xe3\x81\x8d\xe8\xbe\xbc"
              "\xe3\x82\x81\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93");
}
