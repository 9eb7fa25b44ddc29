// The filter box over the project list, on the real main window with fake services: which
// entries it shows (paths, titles, letter case, widths, kana, several words), and that every
// command then works on the entries of the rows the user sees, in the selected folder and
// across every folder.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/ProjectFilterBox.h"
#include "search/FoundProjectAdder.h"
#include "support/MainFormHarness.h"

using namespace velmora;

namespace {

struct FilterFixture : ::testing::Test {
    MainFormHarness h;

    QLineEdit& Box() { return *h.form->findChild<QLineEdit*>(QStringLiteral("Ed_Filter")); }
    QCheckBox& AllFolders() {
        return *h.form->findChild<QCheckBox*>(QStringLiteral("Chk_AllFolders"));
    }
    void Type(const char* utf8) { Box().setText(QString::fromUtf8(utf8)); }
    QString CountText() {
        auto* label = h.form->findChild<QLabel*>(QStringLiteral("StatusFilterCount"));
        return label->isVisibleTo(h.form.get()) ? label->text() : QString();
    }
    // Field 0 of the entry of every row, in row order.
    std::vector<std::string> Shown() {
        std::vector<std::string> paths;
        for (int row = 0; row < h.Rows().RowCount(); ++row) {
            paths.push_back(h.Rows().EntryAt(row)->GetField(0));
        }
        return paths;
    }
    // A folder of its own below the top folder, with entries, not selected.
    Folder* OtherFolder(const char* name,
                        std::initializer_list<std::pair<const char*, const char*>> entries) {
        Folder* folder = h.Tree().AppendFolder(h.Tree().First(), Cp932Text(name));
        folder->AttachNewItems();
        for (const auto& [path, title] : entries) {
            TCustomItem* entry = folder->Items()->AddItem();
            entry->SetField(0, Cp932Text(path));
            entry->SetField(1, Cp932Text(title));
        }
        return folder;
    }
    std::vector<std::string> PathsOf(Folder* folder) {
        std::vector<std::string> paths;
        for (TCustomItem* i = folder->Items()->Head.Next; i != nullptr; i = i->Next) {
            paths.push_back(i->GetField(0));
        }
        return paths;
    }
};

} // namespace

TEST_F(FilterFixture, ShowsTheEntriesWhosePathOrTitleHoldsEveryWord) {
    h.AddEntries({{"/games/rpg/Hero01/", "勇者の旅"},
                  {"/games/rpg/Dragon/", "ドラゴン伝説"},
                  {"/games/ＦＵＬＬ/Quest/", "ﾀﾞﾝｼﾞｮﾝ探索"},
                  {"/games/free/Yuusha/", "ゆうしゃのぼうけん"},
                  {"/games/free/Kana/", "ユウシャ外伝"},
                  {"/games/rpg/Sky/", "Sky Fortress"},
                  {"/games/trial/Moon/", "月の船 体験版"}});
    // A title a newer tool stored in UTF-8 is matched as it is shown.
    TCustomItem* utf8 = h.Rows().AppendListEntry();
    utf8->SetField(0, "/games/new/");
    utf8->SetField(1, "\xEF\xBC\xB5\xEF\xBC\xB4\xEF\xBC\xA6\xE7\x89\x88"); // "ＵＴＦ版"
    const std::vector<std::string> all = Shown();
    auto rows = [&all](std::initializer_list<int> indexes) {
        std::vector<std::string> paths;
        for (int i : indexes) {
            paths.push_back(all[static_cast<size_t>(i)]);
        }
        return paths;
    };
    const struct {
        const char* query;
        std::vector<std::string> shown;
    } cases[] = {
        {"hero", rows({0})},        // the path, in either letter case
        {"HERO01", rows({0})},      //
        {"ｈｅｒｏ", rows({0})},    // full-width letters
        {"full", rows({2})},        // a full-width path
        {"ダンジョン", rows({2})},  // a half-width title
        {"ゆうしゃ", rows({3, 4})}, // hiragana and katakana alike
        {"ﾕｳｼｬ", rows({3, 4})},     // half-width katakana
        {"sky", rows({5})},         // path and title both
        {"rpg 伝説", rows({1})},    // two words, each in path or title
        {"伝説　rpg", rows({1})},   // an ideographic space between them
        {"体験版 free", {}},        // words of different entries
        {"utf", rows({7})},         // the UTF-8 title
        {"zzz", {}},                //
        {" 　", all},               // blanks only: every entry
    };
    for (const auto& c : cases) {
        Type(c.query);
        EXPECT_EQ(Shown(), c.shown) << c.query;
    }
    Type("ゆうしゃ");
    EXPECT_EQ(CountText(), QStringLiteral("全 8 件中 2 件を表示"));
    Type("");
    EXPECT_EQ(Shown(), all);
    EXPECT_EQ(CountText(), QString()); // nothing to count without a filter
}

TEST_F(FilterFixture, DeletingTwoOfFiveShownEntriesOfTwentyRemovesExactlyThose) {
    std::vector<std::string> paths;
    for (int i = 0; i < 20; ++i) {
        paths.push_back("/g/" + std::to_string(i) + "/");
        bool match = i == 2 || i == 5 || i == 9 || i == 14 || i == 17;
        TCustomItem* entry = h.Rows().AppendListEntry();
        entry->SetField(0, paths.back());
        entry->SetField(1, match ? "Match " + std::to_string(i) : "other");
    }
    Type("match");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"/g/2/", "/g/5/", "/g/9/", "/g/14/", "/g/17/"}));
    h.SelectRows({1, 3});
    h.SetFocusedRow(3);
    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    TriggerAction(*h.form, "MainMenu_Delete");
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    EXPECT_TRUE(h.fakes->dialogs->messages[0].text.contains(QStringLiteral("選択していてる 2 個")));
    std::vector<std::string> left = paths;
    std::erase(left, "/g/5/");
    std::erase(left, "/g/14/");
    EXPECT_EQ(h.Paths(), left);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/g/2/", "/g/9/", "/g/17/"}));
    EXPECT_EQ(CountText(), QStringLiteral("全 18 件中 3 件を表示"));
    // Two neighbouring rows go the same way, and the list stays in step with the folder.
    h.SelectRows({0, 1});
    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    TriggerAction(*h.form, "MainMenu_Delete");
    std::erase(left, "/g/2/");
    std::erase(left, "/g/9/");
    EXPECT_EQ(h.Paths(), left);
    EXPECT_EQ(Shown(), std::vector<std::string>{"/g/17/"});
    Type("");
    EXPECT_EQ(Shown(), left);
}

TEST_F(FilterFixture, PasteGoesAfterTheSelectedShownEntrysPlaceOrToTheEnd) {
    h.AddEntries(
        {{"/a/0/", "x"}, {"/a/1/", "match"}, {"/a/2/", "x"}, {"/a/3/", "match"}, {"/a/4/", "x"}});
    h.fakes->clipboard->SetFromOutside({{h.form->ItemDataFormat(), QByteArray("/p/1/\x1c"
                                                                              "match p\n/p/2/\x1c"
                                                                              "other\n")}});
    Type("match");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"/a/1/", "/a/3/"}));
    h.SelectRows({0});
    h.SetFocusedRow(0);
    TriggerAction(*h.form, "MainMenu_Paste");
    // In the folder right after the selected entry; only the one the filter holds shows, and
    // it is the selection.
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/a/0/", "/a/1/", "/p/1/", "/p/2/", "/a/2/",
                                                   "/a/3/", "/a/4/"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/a/1/", "/p/1/", "/a/3/"}));
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(h.Rows().FocusedRow(), 1);
    // Without a selection: at the folder's end.
    h.List().clearSelection();
    TriggerAction(*h.form, "MainMenu_Paste");
    EXPECT_EQ(h.Paths().size(), 9u);
    EXPECT_EQ(h.Paths()[7], "/p/1/");
    EXPECT_EQ(h.Paths()[8], "/p/2/");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/a/1/", "/p/1/", "/a/3/", "/p/1/"}));
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(CountText(), QStringLiteral("全 9 件中 4 件を表示"));
}

TEST_F(FilterFixture, EveryFolderNamesEachEntrysFolderAndGoesToIt) {
    Folder* rpg = h.Tree().Selected();
    h.AddEntries({{"/rpg/Hero/", "Hero"}, {"/rpg/Other/", "Other"}, {"/rpg/Hero2/", "Hero II"}});
    Folder* trial =
        OtherFolder("体験版", {{"/trial/Hero/", "Hero demo"}, {"/trial/Moon/", "Moon"}});
    Type("hero");
    AllFolders().setChecked(true);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/rpg/Hero/", "/rpg/Hero2/", "/trial/Hero/"}));
    QAbstractItemModel* model = h.List().model();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("フォルダ"));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), QStringLiteral("RPG"));
    EXPECT_EQ(model->data(model->index(2, 2)).toString(), QStringLiteral("体験版"));
    EXPECT_EQ(CountText(), QStringLiteral("全 5 件中 3 件を表示"));

    // Cut, paste and the sort are off; copy and delete stay.
    h.fakes->clipboard->SetFromOutside({{h.form->ItemDataFormat(), QByteArray("a\x1c"
                                                                              "b\n")}});
    h.SelectRows({2});
    h.SetFocusedRow(2);
    h.form->MainMenu_EditClick();
    EXPECT_FALSE(ActionEnabled(*h.form, "MainMenu_Cut"));
    EXPECT_FALSE(ActionEnabled(*h.form, "ListPop_Paste"));
    EXPECT_FALSE(ActionEnabled(*h.form, "MainMenu_Paste"));
    EXPECT_TRUE(ActionEnabled(*h.form, "MainMenu_Copy"));
    EXPECT_TRUE(ActionEnabled(*h.form, "MainMenu_Delete"));
    h.form->ListView_Cut(); // a shortcut that got through would still do nothing
    h.form->ListView_Paste();
    EXPECT_EQ(PathsOf(trial).size(), 2u);
    EXPECT_EQ(PathsOf(rpg).size(), 3u);
    h.form->ProjectListColumnClick(PathColumn);
    EXPECT_EQ(h.form->ColumnTag(PathColumn), 2);
    EXPECT_EQ(PathsOf(rpg), (std::vector<std::string>{"/rpg/Hero/", "/rpg/Other/", "/rpg/Hero2/"}));

    // フォルダへ移動: the entry's folder in the tree, the list on it, the entry selected.
    ASSERT_TRUE(ActionEnabled(*h.form, "ListPop_GoToFolder"));
    TriggerAction(*h.form, "MainMenu_GoToFolder");
    EXPECT_EQ(h.Tree().Selected(), trial);
    EXPECT_FALSE(AllFolders().isChecked());
    EXPECT_EQ(Box().text(), QStringLiteral("hero"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"/trial/Hero/"});
    EXPECT_EQ(h.List().model()->columnCount(), 2);
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(h.Rows().FocusedRow(), 0);
    // The tree reports the folder once its selection settles; the entry stays selected.
    QTest::qWait(150);
    EXPECT_EQ(Shown(), std::vector<std::string>{"/trial/Hero/"});
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{0});
    EXPECT_FALSE(ActionEnabled(*h.form, "MainMenu_GoToFolder")); // one folder shown
    EXPECT_TRUE(ActionEnabled(*h.form, "MainMenu_Cut"));
}

TEST_F(FilterFixture, DeleteAcrossFoldersAndFoldersThatGo) {
    Folder* rpg = h.Tree().Selected();
    h.AddEntries({{"/rpg/Hero/", "Hero"}, {"/rpg/Other/", "Other"}});
    Folder* trial = OtherFolder("体験版", {{"/trial/Hero/", "Hero demo"}, {"/trial/Moon/", "x"}});
    Folder* old = OtherFolder("古い", {{"/old/Hero/", "Hero old"}});
    AllFolders().setChecked(true);
    Type("hero");
    ASSERT_EQ(Shown(), (std::vector<std::string>{"/rpg/Hero/", "/trial/Hero/", "/old/Hero/"}));
    h.SelectRows({0, 1});
    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    TriggerAction(*h.form, "MainMenu_Delete");
    EXPECT_EQ(PathsOf(rpg), std::vector<std::string>{"/rpg/Other/"});
    EXPECT_EQ(PathsOf(trial), std::vector<std::string>{"/trial/Moon/"});
    EXPECT_EQ(Shown(), std::vector<std::string>{"/old/Hero/"});
    // A folder removed from the tree takes its rows with it.
    DeleteFolder(h.Tree(), old);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(CountText(), QStringLiteral("全 2 件中 0 件を表示"));
}

TEST_F(FilterFixture, FoundProjectsThatMatchShowAndDuplicatesCountHiddenEntries) {
    h.AddEntries({{"/g/Hero/", "Hero"}, {"/g/Hidden/", "nothing"}});
    Type("hero");
    ASSERT_EQ(Shown(), std::vector<std::string>{"/g/Hero/"});
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(
        h.List().model(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted.emplace_back(first, last); });
    FoundProjectAdder adder(h.Rows(), true);
    // Hidden by the filter, still listed: not added again.
    EXPECT_FALSE(adder.AddFoundProject(Cp932Text("/G/HIDDEN/"), "x"));
    EXPECT_EQ(adder.AddFoundProjects(
                  {{"/new/hero1/", "One"}, {"/new/other/", "Other"}, {"/new/two/", "Hero 2"}}),
              3);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{1, 2}})); // one change, two rows
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/g/Hero/", "/new/hero1/", "/new/two/"}));
    EXPECT_EQ(h.Paths().size(), 5u);
    EXPECT_EQ(CountText(), QStringLiteral("全 5 件中 3 件を表示"));
}

TEST_F(FilterFixture, TheSelectionAndTheSortKeepToTheirEntries) {
    h.AddEntries({{"/g/c-hero/", "C"}, {"/g/a-hero/", "A"}, {"/g/b/", "B"}, {"/g/d-hero/", "D"}});
    Type("her");
    h.SelectRows({1});
    h.SetFocusedRow(1); // /g/a-hero/
    Type("hero");
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(h.Rows().EntryAt(h.Rows().FocusedRow())->GetField(0), "/g/a-hero/");
    Type("");
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(h.Rows().EntryAt(h.Rows().FocusedRow())->GetField(0), "/g/a-hero/");
    // A header click sorts the folder itself, and the filter stays.
    Type("hero");
    h.form->ProjectListColumnClick(PathColumn); // the first click: descending
    EXPECT_EQ(h.Paths(),
              (std::vector<std::string>{"/g/d-hero/", "/g/c-hero/", "/g/b/", "/g/a-hero/"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/g/d-hero/", "/g/c-hero/", "/g/a-hero/"}));
    EXPECT_EQ(Box().text(), QStringLiteral("hero"));
    // Switching folders keeps the words.
    h.SelectFolder(h.Tree().First());
    EXPECT_TRUE(Shown().empty());
    h.SelectFolder(h.Tree().AtTreeOrderIndex(1));
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(FilterFixture, KeysCtrlFEscDownAndShiftTab) {
    h.AddEntries({{"/g/Hero/", "Hero"}, {"/g/Moon/", "Moon"}, {"/g/Hero2/", "x"}});
    h.form->show();
    h.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.form.get()));
    auto press = [](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    };
    h.List().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.List().hasFocus(); }));
    press(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), &Box());
    QTest::keyClicks(&Box(), QStringLiteral("hero"));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"/g/Hero/", "/g/Hero2/"}));
    press(Qt::Key_Escape);
    EXPECT_EQ(Box().text(), QString());
    EXPECT_EQ(Shown().size(), 3u);
    EXPECT_EQ(QApplication::focusWidget(), &Box());
    QTest::keyClicks(&Box(), QStringLiteral("moon"));
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), &h.List());
    EXPECT_EQ(h.Rows().FocusedRow(), 0);
    EXPECT_EQ(h.Rows().SelectedRows(), std::vector<int>{0});
    // Enter on it is the double click's action, on the entry shown.
    h.form->SetDblClickAction(1);
    press(Qt::Key_Return);
    ASSERT_EQ(h.fakes->shell->calls.size(), 1u);
    EXPECT_EQ(h.fakes->shell->calls[0].file, "/g/Moon/RPG_RT.exe");
    // Back in the box, Shift+Tab goes to the folder tree and Tab to the list.
    press(Qt::Key_F, Qt::ControlModifier);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(),
              h.form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView")));
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &h.List());
}
