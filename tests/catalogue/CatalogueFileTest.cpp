/*
 * Checks how a catalogue is turned into bytes and back, in memory and on disk. Trees built by the
 * helpers are compared with exact bytes, and byte strings, sound, cut or damaged, are read and
 * compared through DescribeCatalogue. The cases rest on one layout: four header bytes, a
 * little-endian length with the folder lines, then a second length with one entry block per folder
 * in tree order. Tests of refused input first fill the tree with a keeper, so that a lost tree
 * shows. A RecordingView tells which calls a view gets, in order.
 */
#include "catalogue/CatalogueFile.h"

#include "RecordingTreeView.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/CatalogueDescription.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::catalogue_test::DescribeCatalogue;
using velmora::catalogue_test::RecordingView;
using velmora::testing::Cp932Text;
using velmora::testing::TempFolder;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) {
    std::string bytes;
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A missing fixture
    // is reported by name and the test runs on with what was read.
    EXPECT_TRUE(ReadWholeFile(std::string(VELMORA_TEST_DATA_DIR) + "/catalogue/" + name, bytes))
        << name;
    return bytes;
}

// A whole file around the two texts, with their true lengths.
std::string FileOf(std::string_view treeText, std::string_view entryText) {
    // Four bytes, lowest first: 11 gives 0B 00 00 00. The braces build the string from single
    // characters, so zero bytes stay in it.
    auto length = [](size_t n) {
        return std::string{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                           static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
    };
    return "UxU\x08" + length(treeText.size()) + std::string(treeText) + length(entryText.size()) +
           std::string(entryText);
}

void AddEntry(Folder* folder, const std::vector<std::string>& fields) {
    // The entry is added even when there are no fields; the case of an entry without fields in
    // EntryBlocks depends on that.
    TCustomItem* item = folder->Items()->AddItem();
    for (size_t i = 0; i < fields.size(); ++i) {
        item->SetField(static_cast<int>(i), fields[i]);
    }
}

// A: B (one entry C:\G\ and T), C.
void BuildExample(FolderTree& tree) {
    Folder* a = AddFolder(tree, nullptr, "A");
    // B is added before C, so the tree order is A, B, C, and the entry blocks are written in that
    // order too.
    Folder* b = AddFolder(tree, a, "B");
    AddFolder(tree, a, "C");
    AddEntry(b, {"C:\\G\\", "T"});
}

// A tree that a failed read must leave alone.
void BuildKeeper(FolderTree& tree) {
    Folder* keep = AddFolder(tree, nullptr, "Keep");
    AddEntry(keep, {"/games/Hero/", "Hero"});
    // Selected as well, so that a test can also compare the selection after a refused read.
    tree.SetSelected(keep);
}

const Lines kKeeper = {"0:Keep", " [/games/Hero/][Hero]"};

} // namespace

TEST(CatalogueFile, ExampleIsWrittenByteForByteAndReadBack) {
    const std::string expected = Fixture("example.uxu");
    // 4 header bytes, 4 of length, 11 of tree text, 4 of length and 11 of entry text.
    ASSERT_EQ(expected.size(), 34u);
    FolderTree tree;
    BuildExample(tree);
    // Line ends are stored as LF CR, and a folder's level is the number of 0x0B before its name.
    // The literals are split because B and C are hex digits, which the escape \x0B would otherwise
    // swallow.
    EXPECT_EQ(TreeToText(tree), "A\x0A\x0D\x0B"
                                "B\x0A\x0D\x0B"
                                "C\x0A\x0D");
    // The first 0x1E closes the empty block of A, the second the block of B, the third the empty
    // block of C. Within a block 0x1C stands between fields and 0x1D ends an entry.
    EXPECT_EQ(EntriesToText(tree), "\x1E"
                                   "C:\\G\\\x1CT\x1D\x1E\x1E");
    EXPECT_EQ(CatalogueToBytes(tree), expected);

    TempFolder temp;
    ASSERT_TRUE(WriteCatalogueFile(temp.Path("data.uxu"), tree));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(temp.Path("data.uxu"), written));
    EXPECT_EQ(written, expected);

    FolderTree read;
    RecordingView view;
    // Set before the read, so that the calls made while loading are recorded.
    read.SetView(&view);
    CatalogueReadResult result = ReadCatalogueFile(temp.Path("data.uxu"), read);
    EXPECT_EQ(result.status, CatalogueReadStatus::Read);
    EXPECT_TRUE(result.message.empty());
    EXPECT_FALSE(result.Rejected());
    EXPECT_EQ(DescribeCatalogue(read), (Lines{"0:A", "1:B", " [C:\\G\\][T]", "1:C"}));
    // After loading: the top folder 0/0 and expanded, the others 1/2, the second selected.
    std::vector<Folder*> order = read.InTreeOrder();
    EXPECT_EQ(order[0]->ImageIndex, 0);
    EXPECT_EQ(order[0]->SelectedIndex, 0);
    EXPECT_TRUE(order[0]->Expanded);
    for (size_t i = 1; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->ImageIndex, 1);
        EXPECT_EQ(order[i]->SelectedIndex, 2);
        EXPECT_FALSE(order[i]->Expanded);
    }
    EXPECT_EQ(read.Selected(), order[1]);
    // The selection comes first here, then the expansion; BuildDefaultTree makes these calls in
    // the opposite order.
    EXPECT_EQ(view.calls, (Lines{"select B", "expand A"}));
}

TEST(CatalogueFile, EmptyCatalogueIsTwelveBytesAndReadsAsAnEmptyTree) {
    FolderTree empty;
    // The size has to be given: without it the string would end at the first zero byte, after the
    // header. The 12 bytes are the header and two lengths of zero.
    EXPECT_EQ(CatalogueToBytes(empty), std::string("UxU\x08\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(Fixture("empty.uxu"), CatalogueToBytes(empty));

    FolderTree tree;
    BuildKeeper(tree);
    CatalogueReadResult result = ReadCatalogueBytes(Fixture("empty.uxu"), tree);
    EXPECT_EQ(result.status, CatalogueReadStatus::Read);
    EXPECT_EQ(tree.FolderCount(), 0); // no default folders, and the old tree is gone
    EXPECT_EQ(tree.Selected(), nullptr);
}

TEST(CatalogueFile, DefaultTreeIsTwentyNineBytes) {
    FolderTree tree;
    // Something to replace: the default tree must take the place of the old folders, not join
    // them.
    BuildKeeper(tree);
    RecordingView view;
    tree.SetView(&view);
    BuildDefaultTree(tree);
    EXPECT_EQ(DescribeCatalogue(tree), (Lines{"0:Velmora", "1:RPG"}));
    Folder* top = tree.First();
    Folder* rpg = top->Child(0);
    EXPECT_EQ(top->ImageIndex, 0);
    EXPECT_EQ(top->SelectedIndex, 0);
    EXPECT_TRUE(top->Expanded);
    EXPECT_EQ(rpg->ImageIndex, 1);
    EXPECT_EQ(rpg->SelectedIndex, 2);
    EXPECT_EQ(tree.Selected(), rpg);
    // Unlike a read, building the default tree also scrolls to the selected folder.
    EXPECT_EQ(view.calls, (Lines{"expand Velmora", "select RPG", "scroll RPG"}));

    // The tree text has 0x0F = 15 bytes: 7 for Velmora, 2 for its line end, 1 for the level of
    // RPG, 3 for its name and 2 for its line end. Two empty blocks follow, so the sum is 4 + 4 +
    // 15 + 4 + 2 = 29.
    const std::string expected("UxU\x08\x0F\0\0\0Velmora\x0A\x0D\x0BRPG\x0A\x0D\x02\0\0\0\x1E\x1E",
                               29);
    EXPECT_EQ(CatalogueToBytes(tree), expected);
    EXPECT_EQ(Fixture("default.uxu"), expected);
}

// Loading selects the second folder in tree order. With one folder there is no second, and the
// selection has to stay on the first instead of becoming null.
TEST(CatalogueFile, SingleFolderStaysSelected) {
    FolderTree tree;
    RecordingView view;
    tree.SetView(&view);
    ASSERT_EQ(ReadCatalogueBytes(FileOf("Only\x0A\x0D", "\x1E"), tree).status,
              CatalogueReadStatus::Read);
    EXPECT_EQ(tree.Selected(), tree.First());
    EXPECT_TRUE(tree.First()->Expanded);
    EXPECT_EQ(view.calls, (Lines{"select Only", "expand Only"}));
}

TEST(CatalogueFile, EdgeCasesFixture) {
    // Names with leading spaces and an empty name, an entry of two empty fields, an entry
    // without fields, a double-byte name whose second byte is 0x5C, a block beyond the folders.
    FolderTree tree;
    ASSERT_EQ(ReadCatalogueBytes(Fixture("edge-cases.uxu"), tree).status,
              CatalogueReadStatus::Read);
    const Lines expected = {"0:  Spaced", " [][]",      " [P\\][Title][extra]",
                            "1:",         "2:\x83\x5C", " [/home/u/\x83\x5C/][\x83\x5C]",
                            "0:Z"};
    EXPECT_EQ(DescribeCatalogue(tree), expected);
    // Written again it round-trips, without the block that belonged to no folder and without
    // the entry that had no fields.
    FolderTree again;
    ASSERT_EQ(ReadCatalogueBytes(CatalogueToBytes(tree).value(), again).status,
              CatalogueReadStatus::Read);
    EXPECT_EQ(DescribeCatalogue(again), expected);
}

// Fields are joined by 0x1C and each entry ends with 0x1D, so n fields need n - 1 separators. An
// entry without fields and one with a single empty field therefore both become a bare 0x1D, which
// reads back as nothing, while two empty fields leave a 0x1C and survive.
TEST(CatalogueFile, EntryBlocks) {
    struct Case {
        std::vector<std::vector<std::string>> entries;
        std::string block;
        // The lines of the entries alone; the loop puts the folder's line in front.
        Lines readBack;
    };
    const std::vector<Case> cases = {
        {{}, "", {}},
        {{{"", ""}}, "\x1C\x1D", {" [][]"}},
        {{{}}, "\x1D", {}},   // no fields: stored, but nothing comes back
        {{{""}}, "\x1D", {}}, // one empty field: the same
        {{{"a", "", "c"}, {"d"}},
         "a\x1C\x1C"
         "c\x1D"
         "d\x1D",
         {" [a][][c]", " [d]"}},
    };
    for (const Case& c : cases) {
        FolderTree tree;
        Folder* folder = AddFolder(tree, nullptr, "F");
        for (const auto& fields : c.entries) {
            AddEntry(folder, fields);
        }
        EXPECT_EQ(ItemsToText(*folder->Items()), c.block);
        // ItemsToText leaves the block open; the closing 0x1E is added by EntriesToText, once per
        // folder.
        EXPECT_EQ(EntriesToText(tree), c.block + "\x1E");

        FolderTree read;
        // The folder has to exist first, since TextToItems fills the list of a folder and makes no
        // folders.
        AddFolder(read, nullptr, "F");
        TextToItems(*read.First()->Items(), c.block);
        Lines expected = c.readBack;
        expected.insert(expected.begin(), "0:F");
        EXPECT_EQ(DescribeCatalogue(read), expected) << c.block;
    }
}

// The two checks refuse different bytes, because names and fields lie in different texts. A name
// may not hold a line end or 0x0B nor begin with a TAB, though a TAB further in is fine; a field
// may not hold 0x1C, 0x1D or 0x1E. A zero byte is refused in both, as it ends either text when
// read.
TEST(CatalogueFile, TextsThatCannotBeStored) {
    struct Case {
        std::string text;
        bool folderName;
        bool field;
    };
    const std::vector<Case> cases = {
        {"", true, true},
        {"  Hero\x09 2", true, true},
        {"\x95\x5C\x83\x5C", true, true}, // double-byte characters ending in 0x5C
        {"\x09Hero", false, true},
        {"a\x0A"
         "b",
         false, true},
        {"a\x0D", false, true},
        {"a\x0B", false, true},
        {std::string("a\0b", 3), false, false},
        {"a\x1C"
         "b",
         true, false},
        {"a\x1D", true, false},
        {"\x1E", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CanStoreFolderName(c.text), c.folderName) << c.text;
        EXPECT_EQ(CanStoreField(c.text), c.field) << c.text;
        // What passes the check survives the file.
        FolderTree tree;
        // A text that fails one check is replaced by a harmless one there, so that the other place
        // is still tried with it: "a\x1D" is written as a name while the field is "f".
        Folder* folder = AddFolder(tree, nullptr, c.folderName ? c.text : "F");
        // A folder after the tested one shows damage that spreads: a zero byte in the first name,
        // for example, would also lose this folder.
        AddFolder(tree, nullptr, "Next");
        // The second field keeps the entry alive when the text is empty, as an entry with one
        // empty field does not come back.
        AddEntry(folder, {c.field ? c.text : "f", "t"});
        FolderTree read;
        ASSERT_EQ(ReadCatalogueBytes(CatalogueToBytes(tree).value(), read).status,
                  CatalogueReadStatus::Read);
        EXPECT_EQ(DescribeCatalogue(read), DescribeCatalogue(tree)) << c.text;
        // And what fails it would not.
        if (!c.folderName || !c.field) {
            // Here the text goes into both places, so one place that cannot hold it is enough to
            // make the trees differ.
            FolderTree bad;
            Folder* badFolder = AddFolder(bad, nullptr, c.text);
            AddFolder(bad, nullptr, "Next");
            AddEntry(badFolder, {c.text, "t"});
            FolderTree badRead;
            // The status is left unchecked: a refused read and a wrong tree both count as not
            // surviving.
            ReadCatalogueBytes(CatalogueToBytes(bad).value(), badRead);
            EXPECT_NE(DescribeCatalogue(badRead), DescribeCatalogue(bad)) << c.text;
        }
    }
}

TEST(CatalogueFile, EntryTextsThatTheProgramNeverWrites) {
    struct Case {
        std::string entryText;
        Lines expected;
    };
    // Three folders A, B, C.
    const std::vector<Case> cases = {
        // fewer blocks than folders: the rest keep empty lists
        {"x\x1D\x1E", {"0:A", " [x]", "0:B", "0:C"}},
        // a last block without its 0x1E, a last entry without its 0x1D
        {"\x1Ey\x1Dz\x1Cw", {"0:A", "0:B", " [y]", " [z][w]", "0:C"}},
        // empty pieces between entries make no entries; extra blocks are ignored
        {"\x1D\x1D"
         "a\x1D\x1E\x1E\x1E"
         "extra\x1D\x1E",
         {"0:A", " [a]", "0:B", "0:C"}},
    };
    // In the second case the leading 0x1E closes an empty block for A, so y and the unfinished z,
    // w belong to B. In the third, A gets a, the next two 0x1E leave B and C empty, and "extra" is
    // a fourth block with no folder to go to.
    for (const Case& c : cases) {
        FolderTree tree;
        // FileOf writes the true lengths, so the damage reported can come from the entry text
        // alone.
        CatalogueReadResult result = ReadCatalogueBytes(FileOf("A\x0A\x0D"
                                                               "B\x0A\x0D"
                                                               "C\x0A\x0D",
                                                               c.entryText),
                                                        tree);
        ASSERT_EQ(result.status, CatalogueReadStatus::Read);
        // Readable and sound are separate answers: the status is Read and the entries arrive, yet
        // the damage is told.
        EXPECT_TRUE(result.damaged) << c.entryText;
        EXPECT_EQ(DescribeCatalogue(tree), c.expected) << c.entryText;
    }
}

TEST(CatalogueFile, TreeTexts) {
    struct Case {
        std::string stored;
        Lines expected;
    };
    // A line may go at most one level deeper than the line before it, but may come back up by any
    // number of levels. In the third case the levels 0, 1, 2, 3, 1, 0 make E a second child of A
    // and F a new top-level folder.
    const std::vector<Case> cases = {
        {"", {}},
        // the first line is top-level whatever its level
        {"\x0B\x0B"
         "A\x0A\x0D\x0B"
         "B\x0A\x0D",
         {"0:A", "1:B"}},
        // back up several levels to a sibling of an ancestor
        {"A\x0A\x0D\x0B"
         "B\x0A\x0D\x0B\x0B"
         "C\x0A\x0D\x0B\x0B\x0B"
         "D\x0A\x0D\x0B"
         "E\x0A\x0D"
         "F",
         {"0:A", "1:B", "2:C", "3:D", "1:E", "0:F"}},
        // lone CR and lone LF (stored swapped) end lines too; CR LF twice gives an empty name
        {"A\x0A"
         "B\x0D"
         "C\x0A\x0D\x0A\x0D",
         {"0:A", "0:B", "0:C", "0:"}},
        // spaces and a TAB inside a name are the name's; a zero byte ends the text
        {"  A\x09x\x0A\x0D"
         "B\0"
         "C\x0A\x0D",
         {"0:  A\tx", "0:B"}},
    };
    for (const Case& c : cases) {
        FolderTree tree;
        // The folder Keep appears in none of the expected lists, so each case also shows that the
        // text replaces the tree, even when the text is empty.
        BuildKeeper(tree);
        std::string error;
        EXPECT_TRUE(TextToTree(tree, c.stored, &error));
        EXPECT_TRUE(error.empty());
        EXPECT_EQ(DescribeCatalogue(tree), c.expected) << c.stored;
        // TextToTree leaves the first folder selected; moving on to the second is a matter of the
        // full read, as the example test shows.
        EXPECT_EQ(tree.Selected(), tree.First());
    }
}

TEST(CatalogueFile, LineTooDeepRejectsTheWholeTree) {
    // The message names the folder and its level counted from 0, here 3.
    const std::string message = Cp932Text("アイテム \"Deep\" の階層 (3) が不正です");
    FolderTree tree;
    BuildKeeper(tree);
    std::string error;
    // Mid is at level 1, so the next line may be at level 2 at most, and Deep has three 0x0B.
    // Level 2 would have no folder to be the parent.
    EXPECT_FALSE(TextToTree(tree,
                            "Top\x0A\x0D\x0B"
                            "Mid\x0A\x0D\x0B\x0B\x0B"
                            "Deep\x0A\x0D",
                            &error));
    EXPECT_EQ(error, message);
    // Top and Mid were valid lines before the bad one, but neither may reach the tree: it is
    // replaced whole or not at all.
    EXPECT_EQ(DescribeCatalogue(tree), kKeeper);

    RecordingView view;
    // Attached after the first attempt, so the calls can only come from the read of the fixture.
    tree.SetView(&view);
    CatalogueReadResult result = ReadCatalogueBytes(Fixture("bad-level.uxu"), tree);
    EXPECT_EQ(result.status, CatalogueReadStatus::TreeRejected);
    EXPECT_TRUE(result.Rejected());
    EXPECT_EQ(result.message, message);
    EXPECT_EQ(DescribeCatalogue(tree), kKeeper);
    EXPECT_EQ(tree.Selected(), tree.First());
    // A view must not hear of a read that was refused, or it would show something the tree does
    // not hold.
    EXPECT_TRUE(view.calls.empty());
}

TEST(CatalogueFile, HeaderChecks) {
    // Both texts end with a line feed because they can be joined into one message when both checks
    // fail.
    const std::string identifier = Cp932Text("ファイル識別子が合いません。\n");
    const std::string code = Cp932Text("アプリケーション識別コードが合いません。\n");
    // The texts are the program's CP932 bytes.
    EXPECT_EQ(identifier, "\x83\x74\x83\x40\x83\x43\x83\x8B\x8E\xAF\x95\xCA\x8E\x71\x82\xAA"
                          "\x8D\x87\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42\n");
    // What follows the header is sound, so a rejection can only come from the first four bytes.
    const std::string body = Fixture("example.uxu").substr(4);
    struct Case {
        std::string bytes;
        std::string message;
    };
    // The first three bytes and the fourth are checked apart, and a failure in the first check
    // does not stop the second. Letter case counts. A file that is too short fails the checks
    // whose bytes it lacks: "Ux" fails both, "UxU" only the second.
    const std::vector<Case> cases = {
        {"UxV\x08" + body, identifier},
        {"uxu\x08" + body, identifier},
        {std::string("U\0U\x08", 4) + body, identifier},
        {"UxU\x07" + body, code},
        {"UxV\x07" + body, identifier + code},
        {Fixture("bad-header.uxu"), identifier + code},
        {"", identifier + code},
        {"Ux", identifier + code},
        {"UxU", code},
    };
    for (const Case& c : cases) {
        FolderTree tree;
        BuildKeeper(tree);
        RecordingView view;
        tree.SetView(&view);
        CatalogueReadResult result = ReadCatalogueBytes(c.bytes, tree);
        EXPECT_EQ(result.status, CatalogueReadStatus::HeaderRejected) << c.bytes;
        EXPECT_TRUE(result.Rejected());
        EXPECT_EQ(result.message, c.message) << c.bytes;
        EXPECT_EQ(DescribeCatalogue(tree), kKeeper);
        EXPECT_TRUE(view.calls.empty());
    }
}

TEST(CatalogueFile, DamageIsToldFromWhatTheProgramWrites) {
    // Every file the program writes is sound, whatever it holds.
    for (const char* name : {"example.uxu", "empty.uxu", "default.uxu"}) {
        FolderTree tree;
        // No keeper is needed, since only the status and the damage flag are looked at.
        CatalogueReadResult result = ReadCatalogueBytes(Fixture(name), tree);
        EXPECT_EQ(result.status, CatalogueReadStatus::Read) << name;
        EXPECT_FALSE(result.damaged) << name;
    }
    // A valid header followed by garbage, and a sound file with bytes after it.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"garbage after the header", std::string("UxU\x08") + "\x12\x9A\x33garbage\x01\x02"},
        {"bytes after the entry text", Fixture("example.uxu") + "tail"},
        {"an empty folder tree with entries", FileOf("", "x\x1D\x1E")},
        // its last block belongs to no folder, and the next save would drop it
        {"a block beyond the folders", Fixture("edge-cases.uxu")},
    };
    // In the garbage case the bytes 12 9A 33 and the letter g form the tree length 0x67339A12, far
    // more than the file has. The remaining 8 bytes are then taken as tree text, so the file
    // counts as read, and the damage flag is the one sign that something is wrong.
    for (const Case& c : cases) {
        FolderTree tree;
        CatalogueReadResult result = ReadCatalogueBytes(c.bytes, tree);
        EXPECT_EQ(result.status, CatalogueReadStatus::Read) << c.what;
        EXPECT_TRUE(result.damaged) << c.what;
    }
}

TEST(CatalogueFile, FileCutShort) {
    // Cuts of one sound file, so what is lost depends on the size alone.
    const std::string example = Fixture("example.uxu");
    struct Case {
        size_t size;
        Lines expected;
    };
    // Tree text at 8..18, entry length at 19..22, entry text at 23..33.
    const std::vector<Case> cases = {
        {4, {}},                                      // no tree length
        {6, {}},                                      // inside the tree length
        {8, {}},                                      // tree text missing entirely
        {13, {"0:A", "1:B"}},                         // inside the tree text
        {19, {"0:A", "1:B", "1:C"}},                  // no entry length
        {21, {"0:A", "1:B", "1:C"}},                  // inside the entry length
        {28, {"0:A", "1:B", " [C:\\G]", "1:C"}},      // inside a field
        {29, {"0:A", "1:B", " [C:\\G\\]", "1:C"}},    // before a separator
        {30, {"0:A", "1:B", " [C:\\G\\][]", "1:C"}},  // after a separator
        {32, {"0:A", "1:B", " [C:\\G\\][T]", "1:C"}}, // before C's block
        {34, {"0:A", "1:B", " [C:\\G\\][T]", "1:C"}},
    };
    // Size 13 ends with the B at offset 12, whose line end is missing, and B still becomes a
    // folder. Size 28 ends with the G at offset 27, so the field is C:\G without its last
    // backslash. Size 30 includes the 0x1C at offset 29, which opens a second, empty field.
    for (const Case& c : cases) {
        FolderTree tree;
        CatalogueReadResult result = ReadCatalogueBytes(example.substr(0, c.size), tree);
        EXPECT_EQ(result.status, CatalogueReadStatus::Read) << c.size;
        // Only the whole file is sound; every cut loses what the next save would not write.
        EXPECT_EQ(result.damaged, c.size != example.size()) << c.size;
        // A cut costs what lies behind it and nothing before it: folders already named keep empty
        // lists when their blocks are missing.
        EXPECT_EQ(DescribeCatalogue(tree), c.expected) << c.size;
    }
}

TEST(CatalogueFile, LengthFieldsBeyondTheFile) {
    struct Case {
        std::string bytes;
        Lines expected;
    };
    // The literals carry explicit sizes because they contain zero bytes. The second has 4 + 4 + 3
    // + 4 + 4 = 19, with an entry length of 0x7FFFFFF0 for 4 bytes of text. The first length, four
    // bytes of 0xFF, would be -1 as a signed number and must still mean the rest of the file.
    const std::vector<Case> cases = {
        // a tree length far beyond the file takes what is there; the entry text is empty
        {std::string("UxU\x08\xFF\xFF\xFF\xFF"
                     "A\x0A\x0D\x0B"
                     "B",
                     13),
         {"0:A", "1:B"}},
        // an entry length beyond the file takes the rest
        {std::string("UxU\x08\x03\0\0\0A\x0A\x0D\xF0\xFF\xFF\x7F"
                     "a\x1C"
                     "b\x1D",
                     19),
         {"0:A", " [a][b]"}},
        // zero bytes end both texts, whatever follows
        {FileOf(std::string("A\x0A\x0D"
                            "B\0"
                            "C\x0A\x0D",
                            8),
                std::string("\x1E"
                            "x\0y\x1D\x1E",
                            6)),
         {"0:A", "0:B", " [x]"}},
    };
    for (const Case& c : cases) {
        FolderTree tree;
        CatalogueReadResult result = ReadCatalogueBytes(c.bytes, tree);
        EXPECT_EQ(result.status, CatalogueReadStatus::Read);
        EXPECT_TRUE(result.damaged);
        EXPECT_EQ(DescribeCatalogue(tree), c.expected);
    }
}

TEST(CatalogueFile, ReadingFromDisk) {
    TempFolder temp;
    FolderTree tree;
    BuildKeeper(tree);

    // A missing file has its own status and is not a rejection, so callers can tell a first start
    // from a file they must not overwrite.
    CatalogueReadResult missing = ReadCatalogueFile(temp.Path("data.uxu"), tree);
    EXPECT_EQ(missing.status, CatalogueReadStatus::Missing);
    EXPECT_EQ(missing.message, Cp932Text("ファイルが存在しません。"));
    EXPECT_FALSE(missing.Rejected());
    EXPECT_EQ(DescribeCatalogue(tree), kKeeper);

    // A folder under the file's name exists but cannot be read as a file, so it must come out as
    // Unreadable, not Missing.
    fs::create_directory(temp.Path() / "folder.uxu");
    CatalogueReadResult folder = ReadCatalogueFile(temp.Path("folder.uxu"), tree);
    EXPECT_EQ(folder.status, CatalogueReadStatus::Unreadable);
    EXPECT_FALSE(folder.Rejected());
    EXPECT_EQ(folder.message,
              Cp932Text("ファイル " + temp.Path("folder.uxu") + " を読み込めません"));
    EXPECT_EQ(DescribeCatalogue(tree), kKeeper);

    // The same tree is used again: after the failures it held one folder, and now it has to hold
    // the three of the example.
    ASSERT_TRUE(ReplaceFileAtomically(temp.Path("data.uxu"), Fixture("example.uxu")));
    EXPECT_EQ(ReadCatalogueFile(temp.Path("data.uxu"), tree).status, CatalogueReadStatus::Read);
    EXPECT_EQ(tree.FolderCount(), 3);
}

TEST(CatalogueFile, FailedWriteKeepsTheOldFile) {
    TempFolder temp;
    const std::string path = temp.Path("data.uxu");
    FolderTree example;
    BuildExample(example);
    ASSERT_TRUE(WriteCatalogueFile(path, example));
    FolderTree other;
    // Its bytes differ from the example's, so a write that went through by mistake would show in
    // the file.
    BuildDefaultTree(other);
    std::string content;

    // Failures that root cannot bypass either.
    fs::create_directory(temp.Path() / "taken");
    // Gives the folder content, so the checks below can tell a folder left alone from one removed
    // and made anew.
    ASSERT_TRUE(WriteCatalogueFile((temp.Path() / "taken" / "inner").string(), example));
    EXPECT_FALSE(WriteCatalogueFile(temp.Path("taken"), other));
    EXPECT_TRUE(fs::is_directory(temp.Path() / "taken"));
    EXPECT_TRUE(fs::exists(temp.Path() / "taken" / "inner"));
    // The folder in the path does not exist, and a write may not create it.
    EXPECT_FALSE(WriteCatalogueFile(temp.Path("missing/data.uxu"), other));
    EXPECT_FALSE(fs::exists(temp.Path() / "missing"));

    // The failed writes went to other paths, and the earlier catalogue beside them must still have
    // its bytes.
    ASSERT_TRUE(ReadWholeFile(path, content));
    EXPECT_EQ(content, Fixture("example.uxu"));
    // Only the catalogue and the folder: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 2);

    // Now a write over an existing file that succeeds: the new tree goes to the path itself, the
    // replaced bytes to the name with .bak.
    ASSERT_TRUE(WriteCatalogueFile(path, other));
    ASSERT_TRUE(ReadWholeFile(path, content));
    EXPECT_EQ(content, Fixture("default.uxu"));
    // The save before is the backup.
    ASSERT_TRUE(ReadWholeFile(path + ".bak", content));
    EXPECT_EQ(content, Fixture("example.uxu"));
}

TEST(CatalogueFile, WriteIntoAReadOnlyFolderKeepsTheOldFile) {
    // Root is not held back by permission bits, so the write would succeed and the test would
    // prove nothing.
    RUN_AS_ORDINARY_USER();
    TempFolder temp;
    const std::string path = temp.Path("data.uxu");
    FolderTree example;
    BuildExample(example);
    ASSERT_TRUE(WriteCatalogueFile(path, example));
    std::string before;
    ASSERT_TRUE(ReadWholeFile(path, before));
    FolderTree other;
    BuildDefaultTree(other);
    // Without the write bit no file can be created, renamed or removed in the folder, while the
    // catalogue in it stays readable.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0500), 0);
    // EXPECT and not ASSERT: leaving the test here would skip the line that gives the folder its
    // rights back, and its content could not be deleted.
    EXPECT_FALSE(WriteCatalogueFile(path, other));
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0700), 0);
    std::string after;
    ASSERT_TRUE(ReadWholeFile(path, after));
    EXPECT_EQ(after, before);
    // Just the catalogue itself: the failed write left neither a temporary file nor a backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}

TEST(CatalogueFile, UnreadableCatalogueIsToldApart) {
    RUN_AS_ORDINARY_USER();
    TempFolder temp;
    // Were it readable, this file would load as an empty catalogue, like the cut after 4 bytes in
    // FileCutShort. The status and the two folders kept below therefore show that its content was
    // not used.
    temp.File("data.uxu", "UxU\x08");
    ::chmod(temp.Path("data.uxu").c_str(), 0);
    FolderTree tree;
    BuildDefaultTree(tree);
    CatalogueReadResult result = ReadCatalogueFile(temp.Path("data.uxu"), tree);
    EXPECT_EQ(result.status, CatalogueReadStatus::Unreadable);
    EXPECT_EQ(result.message, Cp932Text("ファイル " + temp.Path("data.uxu") + " を読み込めません"));
    EXPECT_EQ(tree.FolderCount(), 2); // the tree as it was
}

// The copy gets the first free name: .rejected, then .rejected-2, -3 and so on. The original stays
// in place, and a call does not look whether an equal copy exists already.
TEST(CatalogueFile, KeepRejectedCopiesToFreeNames) {
    TempFolder temp;
    const std::string path = temp.Path("data.uxu");
    const std::string rejected = Fixture("bad-header.uxu");
    ASSERT_TRUE(ReplaceFileAtomically(path, rejected));

    EXPECT_EQ(KeepRejectedCatalogue(path), path + ".rejected");
    EXPECT_EQ(KeepRejectedCatalogue(path), path + ".rejected-2");
    // A foreign file takes the next name in the series; it has to be passed over, not overwritten.
    ASSERT_TRUE(ReplaceFileAtomically(path + ".rejected-3", "someone else's"));
    EXPECT_EQ(KeepRejectedCatalogue(path), path + ".rejected-4");

    for (const char* name :
         {"data.uxu", "data.uxu.rejected", "data.uxu.rejected-2", "data.uxu.rejected-4"}) {
        std::string content;
        ASSERT_TRUE(ReadWholeFile(temp.Path(name), content)) << name;
        EXPECT_EQ(content, rejected) << name;
    }
    std::string untouched;
    ASSERT_TRUE(ReadWholeFile(path + ".rejected-3", untouched));
    EXPECT_EQ(untouched, "someone else's");

    // An empty result means that no copy was made, for a missing source as well as for a folder.
    EXPECT_EQ(KeepRejectedCatalogue(temp.Path("none.uxu")), "");
    fs::create_directory(temp.Path() / "folder.uxu");
    EXPECT_EQ(KeepRejectedCatalogue(temp.Path("folder.uxu")), "");
    EXPECT_FALSE(fs::exists(temp.Path() / "none.uxu.rejected"));
    EXPECT_FALSE(fs::exists(temp.Path() / "folder.uxu.rejected"));
}

namespace {

// A deep tree is read, written and torn down on a thread with a small stack, where any of
// these steps recursing once per level would overflow.
struct DeepTreeRun {
    int depth = 0;
    // Stays false until the last step, so each early return counts as a failure.
    bool ok = false;
    int foldersRead = 0;
    // Steps from the first folder down to the last, one less than the number of folders.
    int deepestRead = 0;
};

// Reports through the struct behind the argument, since the result of the thread is not used; the
// test checks the values after the join.
void* RunDeepTree(void* argument) {
    auto* run = static_cast<DeepTreeRun*>(argument);
    std::string bytes;
    {
        FolderTree tree;
        Folder* parent = nullptr;
        for (int level = 0; level < run->depth; ++level) {
            // Each folder becomes the parent of the next, which gives a single chain. The text
            // grows with the square of the depth: at 4000 levels the 0x0B bytes alone are
            // 7,998,000.
            parent = AddFolder(tree, parent, "d");
        }
        std::optional<std::string> written = CatalogueToBytes(tree);
        if (!written) {
            return nullptr;
        }
        // Taken out of the block, because the tree is destroyed at its end, still on the small
        // stack and before the second tree is read.
        bytes = std::move(*written);
    }
    FolderTree read;
    if (ReadCatalogueBytes(bytes, read).status != CatalogueReadStatus::Read) {
        return nullptr;
    }
    run->foldersRead = read.FolderCount();
    Folder* deepest = read.First();
    // Walks down in a loop, as the check itself must not recurse either.
    while (deepest != nullptr && deepest->ChildCount() > 0) {
        deepest = deepest->Child(0);
        ++run->deepestRead;
    }
    // Compares an optional with a string: if nothing could be written, they are unequal and ok
    // becomes false.
    run->ok = CatalogueToBytes(read) == bytes;
    return nullptr;
}

} // namespace

TEST(CatalogueFile, DeepTreeOnASmallStack) {
    DeepTreeRun run;
    run.depth = 4000;
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // Small enough that one frame per level would overflow it at this depth.
    const size_t stackSize = std::max<size_t>(32 * 1024, PTHREAD_STACK_MIN);
    // The system refuses a size below PTHREAD_STACK_MIN, hence the larger of the two. At 32 KiB
    // there are about 8 bytes per level, less than a call needs.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackSize), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, RunDeepTree, &run), 0);
    // The thread writes into run, which lives on this stack, so it must have ended before the
    // values are read.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.foldersRead, 4000);
    EXPECT_EQ(run.deepestRead, 3999);
}
