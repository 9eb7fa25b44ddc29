/*
 * Exercises copy, cut, paste and delete of catalogue entries through a Qt table view and its
 * selection, with fakes for the clipboard and the dialogs. A typical test fills a folder, shows
 * it, selects rows, runs a command, then compares the folder's own list, the rows on screen and
 * the recorded messages. Entries travel as one block of bytes: path, 0x1C and title for an entry,
 * a line end after it, and a NUL after the last. Paste works on the folder being shown, so moving
 * entries means Cut, Show of the other folder, then Paste.
 */
#include "catalogue/ui/EntryTransfer.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "common/ui/QtText.h"
#include "fakes/FakeDialogService.h"
#include "fakes/FakePlatformServices.h"
#include "platform/ClipboardFormat.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using namespace std::string_literals;

namespace {

using Fields = std::pair<std::string, std::string>;

// EntryTransfer receives this same string in SetUp, so the tests look up and offer the block under
// exactly the type the commands use.
const QString kItemData = RegisteredClipboardFormat(QStringLiteral("Velmora ItemData"));
const QString kText = QStringLiteral("text/plain");

// Passes the length explicitly, because the blocks may contain NUL bytes and a conversion from a
// plain char pointer would stop at the first one.
QByteArray Bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The order of the members matters: the model is built from the tree, the controller from tree,
// view and model, and the transfer from the controller and both fakes. Members are destroyed in
// reverse, so the transfer goes first and nothing it was given disappears before it.
struct EntryTransferFixture : ::testing::Test {
    FolderTree tree;
    Folder* first = nullptr;
    Folder* second = nullptr;
    QTableView view;
    ProjectListModel model{tree};
    std::unique_ptr<ProjectListController> rows;
    FakeClipboardService clipboard;
    FakeDialogService dialogs;
    std::unique_ptr<EntryTransfer> transfer;

    void SetUp() override {
        first = AddFolder(tree, nullptr, "first");
        second = AddFolder(tree, nullptr, "second");
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        rows = std::make_unique<ProjectListController>(tree, view, model);
        transfer = std::make_unique<EntryTransfer>(*rows, clipboard, dialogs, &view, kItemData);
    }

    // Writes straight into the folder's list, past the checks that Paste makes, which is how tests
    // get line ends and over-long fields into the catalogue. It does not tell the controller, so
    // call Show afterwards.
    static void Fill(Folder* folder, const std::vector<Fields>& entries) {
        for (const auto& [path, title] : entries) {
            TCustomItem* entry = folder->Items()->AddItem();
            entry->SetField(0, path);
            entry->SetField(1, title);
        }
    }
    // Sets both the tree's selected folder and the folder the controller displays; the two have to
    // name the same folder for the commands and the row checks to agree.
    void Show(Folder* folder) {
        tree.SetSelected(folder);
        rows->ShowFolder(folder);
    }
    // Adds to the present selection, since no Clear flag is passed; a test that selects twice has
    // to clear in between. The current index is not moved, so tests that care about focus set it
    // themselves.
    void Select(const std::vector<int>& selected) {
        for (int row : selected) {
            view.selectionModel()->select(model.index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Follows the list's own links from the first entry after Head, so the result shows what the
    // catalogue holds whatever the model reports.
    static std::vector<Fields> Entries(Folder* folder) {
        std::vector<Fields> result;
        for (TCustomItem* e = folder->Items()->Head.Next; e != nullptr; e = e->Next) {
            result.emplace_back(e->GetField(0), e->GetField(1));
        }
        return result;
    }
    // The list shows exactly the folder's entries.
    void ExpectRowsMatch(Folder* folder) {
        // Column 0 displays the path, so this compares the number of rows and their paths in
        // order; titles are checked through Entries.
        EXPECT_EQ(rows->RowCount(), folder->Items()->Count);
        for (int r = 0; r < rows->RowCount(); ++r) {
            EXPECT_EQ(model.data(model.index(r, 0), Qt::DisplayRole).toString(),
                      ToQString(folder->Items()->GetItem(r)->GetField(0)));
        }
    }
    // Gives an empty array both for a missing type and for one with no bytes, so an expectation of
    // specific bytes also proves that the type is there.
    QByteArray Clipboard(const QString& type) const {
        for (const auto& [mime, bytes] : clipboard.content) {
            if (mime == type) {
                return bytes;
            }
        }
        return {};
    }
    // Offers the block alone, without plain text, so whatever is pasted can only have come from
    // the block.
    void OfferItemData(const std::string& block) {
        clipboard.SetFromOutside({{kItemData, Bytes(block)}});
    }
};

const std::vector<Fields> kFive = {
    {"C:\\G\\0\\", "zero"},  {"C:\\G\\1\\", "one"},  {"C:\\G\\2\\", "two"},
    {"C:\\G\\3\\", "three"}, {"C:\\G\\4\\", "four"},
};

} // namespace

TEST_F(EntryTransferFixture, CopyPutsTheSelectedEntriesInRowOrderInBothForms) {
    // 表 is 0x95 0x5C in CP932: the plain text must reach the desktop as its UTF-8.
    Fill(first, {{"C:\\G\\A\\", "Alpha"}, {"/g/x/", "x"}, {"/g/\x95\x5C/", "Beta"}});
    Show(first);
    // Selected from the bottom up on purpose: the block must still list row 0 before row 2.
    Select({2, 0});

    transfer->ListView_Copy();

    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(clipboard.setCount, 1);
    // The length is given because the block ends in a NUL: 14 bytes for the first entry with its
    // line end, 12 for the second, 1 for the NUL. The literal is broken after 0x1C since the A of
    // Alpha and the B of Beta are hex digits and would be read as part of the escape.
    EXPECT_EQ(Clipboard(kItemData), Bytes(std::string("C:\\G\\A\\\x1C"
                                                      "Alpha\n/g/\x95\x5C/\x1C"
                                                      "Beta\n\0",
                                                      27)));
    // The plain text carries the paths only, each ended by CR LF, with neither titles nor the
    // closing NUL.
    EXPECT_EQ(Clipboard(kText), QByteArray("C:\\G\\A\\\r\n/g/\xE8\xA1\xA8/\r\n"));
    EXPECT_EQ(Entries(first).size(), 3u);
    EXPECT_EQ(rows->SelectedRows(), (std::vector<int>{0, 2}));
}

TEST_F(EntryTransferFixture, CommandsWithoutASelectionDoNothing) {
    Fill(first, kFive);
    Show(first);
    transfer->ListView_Copy();
    transfer->ListView_Cut();
    transfer->ListView_Delete();
    EXPECT_EQ(clipboard.setCount, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Entries(first), kFive);
}

TEST_F(EntryTransferFixture, PasteAfterASelectedRowKeepsTheClipboardOrderAndSelectsThePasted) {
    const std::string three = "/p/1/\x1Cp1\n/p/2/\x1Cp2\n/p/3/\x1Cp3\n" + std::string(1, '\0');
    const std::vector<Fields> pasted = {{"/p/1/", "p1"}, {"/p/2/", "p2"}, {"/p/3/", "p3"}};
    // With row 0 selected the three pasted entries take rows 1 to 3 and e1 moves from row 1 to row
    // 4; with row 2 selected they take rows 3 to 5 and nothing moves.
    const std::vector<Fields> existing = {{"/e/0/", "e0"}, {"/e/1/", "e1"}, {"/e/2/", "e2"}};
    struct Case {
        const char* name;
        int selectedRow;
        std::vector<Fields> expected;
        std::vector<int> pastedRows;
    } cases[] = {
        {"after row 0",
         0,
         {existing[0], pasted[0], pasted[1], pasted[2], existing[1], existing[2]},
         {1, 2, 3}},
        {"after the last row",
         2,
         {existing[0], existing[1], existing[2], pasted[0], pasted[1], pasted[2]},
         {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->Items()->Clear();
        Fill(first, existing);
        Show(first);
        Select({c.selectedRow});
        // Puts the focus on the selected row without touching the selection, so the later check of
        // FocusedRow proves that Paste moved it to the first pasted row.
        view.selectionModel()->setCurrentIndex(model.index(c.selectedRow, 0),
                                               QItemSelectionModel::NoUpdate);
        OfferItemData(three);
        ASSERT_TRUE(transfer->CanPaste());

        transfer->ListView_Paste();

        EXPECT_EQ(Entries(first), c.expected);
        ExpectRowsMatch(first);
        EXPECT_EQ(rows->SelectedRows(), c.pastedRows);
        EXPECT_EQ(rows->FocusedRow(), c.pastedRows.front());
        EXPECT_TRUE(dialogs.messages.empty());

        // A following Delete removes exactly what was pasted.
        dialogs.messageAnswers.push_back(MessageResult::Yes);
        transfer->ListView_Delete();
        EXPECT_EQ(Entries(first), existing);
        ExpectRowsMatch(first);
        // Drops the question Delete has just asked; otherwise the next case would find it when it
        // expects Paste to have shown no message.
        dialogs.messages.clear();
    }
}

TEST_F(EntryTransferFixture, PasteWithoutSelectionAppendsInClipboardOrder) {
    Fill(first, {{"/e/0/", "e0"}});
    Show(first);
    // Lines end in CR LF here and no NUL follows, unlike the blocks Copy writes; both forms must
    // give the same entries, with no CR left in the titles.
    OfferItemData("/p/1/\x1Cp1\r\n/p/2/\x1Cp2\r\n");

    transfer->ListView_Paste();
    EXPECT_EQ(rows->SelectedRows(), (std::vector<int>{1, 2}));
    // Clears the selected rows but leaves the current index alone, so the second Paste has to
    // append because nothing is selected, wherever the focus is.
    view.clearSelection();
    transfer->ListView_Paste(); // the clipboard keeps its content

    EXPECT_EQ(
        Entries(first),
        (std::vector<Fields>{
            {"/e/0/", "e0"}, {"/p/1/", "p1"}, {"/p/2/", "p2"}, {"/p/1/", "p1"}, {"/p/2/", "p2"}}));
    ExpectRowsMatch(first);
}

TEST_F(EntryTransferFixture, PasteTakesForeignLinesAsTheyCome) {
    Show(first);
    // The s suffix keeps the bytes after the NUL, which ends the reading, so "ignored" must not
    // show up. LF and a lone CR both end a line, an empty line gives an entry with two empty
    // fields, and a line without 0x1C becomes a title with an empty path.
    OfferItemData("a\x1C"
                  "c\n\nno separator\rafter\0ignored\n"s);
    transfer->ListView_Paste();
    EXPECT_EQ(Entries(first),
              (std::vector<Fields>{{"a", "c"}, {"", ""}, {"", "no separator"}, {"", "after"}}));
    ExpectRowsMatch(first);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A field holding a byte of the catalogue file's structure would split or shift entries at the
// next start; the whole block is refused, so a damaged block never pastes in part.
TEST_F(EntryTransferFixture, PasteRefusesABlockWithAFieldTheCatalogueCannotHold) {
    // The valid /ok/ line stands before the bad one in the first block and after it in the last,
    // so neither order may let it through. The two between put the forbidden byte in a path and in
    // a title.
    const std::string blocks[] = {
        "/ok/\x1Cok\na\x1C"
        "b\x1C"
        "c\n", // 0x1C left in the path by the split at the last one
        "/p/\x1D/\x1Ct\n",
        "/p/\x1Ct\x1E\n",
        "/p/\x1Ct\x1D\r\n/ok/\x1Cok\n",
    };
    Fill(first, {{"/e/0/", "e0"}});
    Show(first);
    for (const std::string& block : blocks) {
        SCOPED_TRACE(::testing::PrintToString(block));
        dialogs.messages.clear();
        OfferItemData(block);
        transfer->ListView_Paste();
        EXPECT_EQ(Entries(first), (std::vector<Fields>{{"/e/0/", "e0"}}));
        ExpectRowsMatch(first);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("ListView_Paste()"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    }
}

// Every entry whose fields the catalogue takes comes back from the clipboard as it was.
TEST_F(EntryTransferFixture, CopyAndPasteGiveBackEveryEntryThatCanBeStored) {
    // Covers fields that a careless round trip would change: empty ones, blanks at the ends, which
    // must not be trimmed, and a two-byte character whose second byte looks like a path separator.
    const std::vector<Fields> entries = {
        {"", ""},
        {"/p/", ""},
        {"", "title only"},
        {"/\x95\x5C/", "\x95\x5C\\"},          // 表, whose second byte is a backslash
        {"/t\tb/", "x\x0By\x7F\x01=\x81\xAC"}, // other control bytes, 〓
        {"C:\\G\\\xB6\xDE\\", " lead and trail blanks "},
        {"/a\x1F"
         "b/",
         "\x1B[0m"},
    };
    Fill(first, entries);
    Show(first);
    std::vector<int> all;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        all.push_back(row);
    }
    Select(all);
    transfer->ListView_Cut();
    // Nothing is selected in the second folder, so the entries are appended in the order they had
    // and can be compared with the whole list.
    Show(second);
    transfer->ListView_Paste();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Entries(second), entries);
    EXPECT_TRUE(Entries(first).empty());
}

// Fields with a line end come only from catalogues written before fields were checked; they
// would paste back as other entries, and with Cut the originals would be gone.
TEST_F(EntryTransferFixture, CopyAndCutRefuseEntriesWithALineEnd) {
    const std::vector<Fields> cases = {
        {"/a\rb/", "t"}, {"/a\nb/", "t"}, {"/p/", "line\rend"}, {"/p/", "line\nend"}};
    for (const Fields& bad : cases) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        first->Items()->Clear();
        Fill(first, {{"/ok/", "ok"}, bad});
        Show(first);
        Select({0, 1});
        // Foreign text goes in before each case, so finding it afterwards proves that neither
        // command replaced the clipboard, not even with the valid /ok/ entry.
        clipboard.SetFromOutside({{kText, QByteArray("theirs")}});
        dialogs.messages.clear();
        transfer->ListView_Cut();
        transfer->ListView_Copy();
        EXPECT_EQ(Entries(first), (std::vector<Fields>{{"/ok/", "ok"}, bad}));
        EXPECT_EQ(Clipboard(kText), QByteArray("theirs"));
        ASSERT_EQ(dialogs.messages.size(), 2u);
        // This first message comes from Cut, which ran first, yet it bears Copy's caption: a
        // failure to copy is reported the same way for both commands.
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("ListView_Copy()"));
        EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    }
}

// A path longer than 4096 bytes or a title longer than 1024 is refused, and the message names
// the entry (its path, or its title when it has none, cut short). A pasted 64 MB title kept
// the window busy for a minute and every start and close after it.
QString TooLongText(const char* what, const QStringList& names) {
    // Both values go into one arg call, which fills the two places in a single pass, so a percent
    // sign in an entry's name is not taken for another place marker.
    return QStringLiteral("次のアイテムは、パス (4096 バイトまで) かタイトル (1024 バイトまで) "
                          "が長すぎるため、%1。\n%2")
        .arg(QString::fromUtf8(what), names.join(QLatin1Char('\n')));
}

// 5002 bytes, well over the 4096 allowed; the title below is just one byte over its 1024. A name
// in the message keeps 59 characters and then an ellipsis, here the slash and 58 letters.
const std::string kLongPath = "/" + std::string(5000, 'p') + "/";
const std::string kLongTitle = std::string(1025, 't');
const QString kLongPathName = QStringLiteral("/") + QString(58, QLatin1Char('p')) + QChar(0x2026);

TEST_F(EntryTransferFixture, PasteRefusesOverLongFieldsAndNamesTheirEntries) {
    // 1 + 4094 + 1 = 4096 bytes, exactly the limit, as is the title's 1024; both must be accepted.
    const std::string atLimitPath = "/" + std::string(4094, 'a') + "/";
    const std::string atLimitTitle(1024, 'b');
    Fill(first, {{"/e/0/", "e0"}});
    Show(first);
    // Five lines: a good one, a path too long, a title too long, a title too long without a path,
    // and one at both limits. Unlike a structure byte, a length over the limit drops only its own
    // entry, so the first and last are pasted and the other three are named in block order.
    OfferItemData("/ok/\x1Cok\n" + kLongPath + "\x1Ct\n/long/title/\x1C" + kLongTitle + "\n\x1C" +
                  kLongTitle + "\n" + atLimitPath + "\x1C" + atLimitTitle + "\n");
    transfer->ListView_Paste();
    EXPECT_EQ(Entries(first),
              (std::vector<Fields>{{"/e/0/", "e0"}, {"/ok/", "ok"}, {atLimitPath, atLimitTitle}}));
    ExpectRowsMatch(first);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              TooLongText("貼り付けませんでした", {kLongPathName, QStringLiteral("/long/title/"),
                                       QString(59, QLatin1Char('t')) + QChar(0x2026)}));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("ListView_Paste()"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
}

// Such entries come only from catalogues written before fields were held to the limits; Cut
// would remove what Paste does not take back.
TEST_F(EntryTransferFixture, CopyAndCutRefuseOverLongEntries) {
    Fill(first, {{"/ok/", "ok"}, {kLongPath, "t"}});
    Show(first);
    Select({0, 1});
    clipboard.SetFromOutside({{kText, QByteArray("theirs")}});
    // One over-long entry in the selection stops the whole command, so /ok/ is neither copied nor
    // removed.
    transfer->ListView_Cut();
    transfer->ListView_Copy();
    EXPECT_EQ(Entries(first), (std::vector<Fields>{{"/ok/", "ok"}, {kLongPath, "t"}}));
    EXPECT_EQ(Clipboard(kText), QByteArray("theirs"));
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, TooLongText("コピーしませんでした", {kLongPathName}));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("ListView_Copy()"));
}

TEST_F(EntryTransferFixture, PasteNeverReadsPlainText) {
    Fill(first, {{"/e/0/", "e0"}});
    Show(first);
    clipboard.SetFromOutside({{kText, QByteArray("/from/another/program/\r\n")}});
    EXPECT_FALSE(transfer->CanPaste());
    transfer->ListView_Paste();
    EXPECT_EQ(Entries(first), (std::vector<Fields>{{"/e/0/", "e0"}}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EntryTransferFixture, PasteFromAClipboardThatCannotBeReadChangesNothing) {
    Fill(first, {{"/e/0/", "e0"}});
    Show(first);
    OfferItemData("/p/1/\x1Cp1\n");
    // The block is already on offer, so the message and the unchanged folder come from the failed
    // access and not from a lack of content.
    clipboard.available = false;

    transfer->ListView_Paste();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Clipboard Open Error"));
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("ListView_Paste()"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(Entries(first), (std::vector<Fields>{{"/e/0/", "e0"}}));
    ExpectRowsMatch(first);
}

TEST_F(EntryTransferFixture, CutInOneFolderAndPasteInAnotherMovesTheEntriesToItsEnd) {
    Fill(first, kFive);
    Fill(second, {{"/x/", "x"}});
    Show(first);
    // Rows 1 and 3 are not adjacent, so removing the first shifts the second; the survivors must
    // be 0, 2 and 4.
    Select({1, 3});

    transfer->ListView_Cut();

    EXPECT_TRUE(dialogs.messages.empty()); // Cut does not ask
    EXPECT_EQ(Entries(first), (std::vector<Fields>{kFive[0], kFive[2], kFive[4]}));
    ExpectRowsMatch(first);

    Show(second);
    transfer->ListView_Paste();
    EXPECT_EQ(Entries(second), (std::vector<Fields>{{"/x/", "x"}, kFive[1], kFive[3]}));
    ExpectRowsMatch(second);
}

TEST_F(EntryTransferFixture, CopyAndCutToAClipboardThatCannotBeTakenKeepEverything) {
    Fill(first, kFive);
    Show(first);
    Select({1, 3});
    // Placed before the clipboard is made unavailable, so the last expectation can tell that its
    // content was left alone.
    clipboard.SetFromOutside({{kText, QByteArray("theirs")}});
    clipboard.available = false;

    transfer->ListView_Copy();
    transfer->ListView_Cut();

    ASSERT_EQ(dialogs.messages.size(), 2u);
    for (const RecordedMessage& m : dialogs.messages) {
        EXPECT_EQ(m.text, QStringLiteral("Clipboard Open Error"));
        EXPECT_EQ(m.caption, QStringLiteral("ListView_Copy()"));
        EXPECT_EQ(m.icon, MessageIcon::None);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
    }
    // The entries never reached the clipboard, so Cut must not remove them.
    EXPECT_EQ(Entries(first), kFive);
    ExpectRowsMatch(first);
    EXPECT_EQ(Clipboard(kText), QByteArray("theirs"));
}

TEST_F(EntryTransferFixture, DeleteOnYesRemovesExactlyTheSelectedEntries) {
    Fill(first, kFive);
    Show(first);
    Select({1, 3});
    // Answers are queued ahead of the command that asks; the deletion happens only on this Yes.
    dialogs.messageAnswers.push_back(MessageResult::Yes);

    transfer->ListView_Delete();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(Entries(first), (std::vector<Fields>{kFive[0], kFive[2], kFive[4]}));
    ExpectRowsMatch(first);
    EXPECT_EQ(clipboard.setCount, 0); // Delete never touches the clipboard
}

TEST_F(EntryTransferFixture, DeleteOnNoChangesNothing) {
    Fill(first, kFive);
    Show(first);
    Select({1, 3});
    // Focuses row 3 and keeps both rows selected, so the test can see that a refused Delete leaves
    // the selection and the focus where they were.
    view.selectionModel()->setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);
    dialogs.messageAnswers.push_back(MessageResult::No);

    transfer->ListView_Delete();

    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(Entries(first), kFive);
    ExpectRowsMatch(first);
    EXPECT_EQ(rows->SelectedRows(), (std::vector<int>{1, 3}));
    EXPECT_EQ(rows->FocusedRow(), 3);
}

TEST_F(EntryTransferFixture, DeleteAsksWithTheTitleOrTheNumberOfEntries) {
    struct Case {
        std::vector<int> selected;
        QString question;
    };
    // One selected entry is named by its title, several are counted, here 4. The title of row 4 is
    // stored in CP932 and must appear converted in the question.
    const std::vector<Case> cases = {
        {{2}, QStringLiteral("リストから\n「ABC」を削除します。\nよろしいですか？\n\n")},
        {{4}, QStringLiteral("リストから\n「勇者の冒険」を削除します。\nよろしいですか？\n\n")},
        {{0, 1, 3, 4},
         QStringLiteral(
             "リストから\n選択していてる 4 個のアイテムを削除します。\nよろしいですか？\n\n")},
    };
    Fill(first, {{"/0/", "zero"},
                 {"/1/", "one"},
                 {"/2/", "ABC"},
                 {"/3/", "three"},
                 {"/4/", Cp932Text("勇者の冒険")}});
    Show(first);
    for (const Case& c : cases) {
        // Select only adds rows, so without this the second case would have rows 2 and 4 selected
        // and be asked about a number instead of a title.
        view.clearSelection();
        Select(c.selected);
        dialogs.messages.clear();
        transfer->ListView_Delete(); // answered No
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.question);
        EXPECT_EQ(dialogs.messages[0].owner, &view);
    }
    // All three questions were answered No, so the five entries are still there, and the later
    // cases could rely on the same row numbers.
    EXPECT_EQ(first->Items()->Count, 5);
}
