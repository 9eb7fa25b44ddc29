#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/ui/HotTrackDelegate.h"
#include "catalogue/ui/ProjectListView.h"
#include "support/MainFormHarness.h"

using namespace velmora;

TEST(ProjectList, RowCountFollowsTheFolderAndItsRowOperations) {
    MainFormHarness h;
    EXPECT_EQ(h.Rows().RowCount(), 0);
    h.AddEntries({{"/g/a/", "A"}, {"/g/b/", "B"}});
    EXPECT_EQ(h.Rows().RowCount(), 2);
    QAbstractItemModel* model = h.List().model();
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), QStringLiteral("/g/b/"));
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("B"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("プロジェクトパス"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("タイトル"));
    EXPECT_EQ(h.List().columnWidth(0), 360);
    EXPECT_EQ(h.List().columnWidth(1), 150);
    // Switching folders drops the selection and takes the new folder's count.
    h.SelectRows({0});
    h.SelectFolder(h.Tree().First());
    EXPECT_EQ(h.Rows().RowCount(), 0);
    EXPECT_FALSE(h.Rows().HasSelection());
    h.SelectFolder(h.Tree().AtTreeOrderIndex(1));
    EXPECT_EQ(h.Rows().RowCount(), 2);
}

TEST(ProjectList, InsertListEntriesGoInOrderAfterTheFirstSelectedRowAndBecomeTheSelection) {
    MainFormHarness h;
    h.AddEntries({{"e0", ""}, {"e1", ""}, {"e2", ""}});
    h.SelectRows({0, 2});
    h.SetFocusedRow(2);
    std::vector<TCustomItem*> added = h.Rows().InsertListEntries(3);
    ASSERT_EQ(added.size(), 3u);
    for (size_t i = 0; i < added.size(); ++i) {
        added[i]->SetField(0, std::string(1, static_cast<char>('A' + i)));
    }
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"e0", "A", "B", "C", "e1", "e2"}));
    EXPECT_EQ(h.Rows().RowCount(), 6);
    EXPECT_EQ(h.Rows().SelectedRows(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.Rows().FocusedRow(), 1);
    // Without a selection they are appended, and selected there.
    h.List().clearSelection();
    h.Rows().InsertListEntries(2)[0]->SetField(0, "end");
    EXPECT_EQ(h.Paths()[6], "end");
    EXPECT_EQ(h.Rows().SelectedRows(), (std::vector<int>{6, 7}));
    EXPECT_EQ(h.Rows().FocusedRow(), 6);
    EXPECT_EQ(h.Rows().RowCount(), 8);
}

TEST(ProjectList, DeleteSelectedEntriesRemovesExactlyTheSelectedRows) {
    MainFormHarness h;
    h.AddEntries({{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}});
    h.SelectRows({1, 3});
    h.Rows().DeleteSelectedEntries();
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"0", "2", "4"}));
    EXPECT_EQ(h.Rows().RowCount(), 3);
    EXPECT_EQ(h.Tree().Selected()->Items()->Count, 3);
}

// One run of rows is removed by the view itself, several runs as one change: either way the
// focus ends on the same entry (the one above the focused row's run, else the one below), and
// nothing is left selected.
TEST(ProjectList, AfterDeletingTheFocusMovesAsForOneRunOfRows) {
    struct Case {
        std::initializer_list<int> selected;
        int focused;
        std::vector<std::string> left;
        int focusAfter;
    } cases[] = {
        {{1, 2}, 2, {"0", "3", "4"}, 0}, // one run: the row above it
        {{1, 3}, 3, {"0", "2", "4"}, 1}, // two runs: the row above the focused one's
        {{3, 4}, 4, {"0", "1", "2"}, 2},
        {{2, 4}, 4, {"0", "1", "3"}, 2},
        {{0, 1}, 0, {"2", "3", "4"}, 0}, // a run from the top: the row below it
        {{0, 2}, 0, {"1", "3", "4"}, 0},
        {{1, 2}, 0, {"0", "3", "4"}, 0}, // a focused row that stays keeps its entry
        {{1, 3}, 4, {"0", "2", "4"}, 2},
        {{0, 2, 4}, -1, {"1", "3"}, -1}, // no focus before, none after
        {{0, 1, 2, 3, 4}, 2, {}, -1},
    };
    for (const Case& c : cases) {
        MainFormHarness h;
        h.AddEntries({{"0", ""}, {"1", ""}, {"2", ""}, {"3", ""}, {"4", ""}});
        h.SelectRows(c.selected);
        if (c.focused >= 0) {
            h.SetFocusedRow(c.focused);
        }
        int changes = 0;
        QObject::connect(&h.Rows(), &ProjectListController::SelectionChanged, [&] { ++changes; });
        h.Rows().DeleteSelectedEntries();
        SCOPED_TRACE(::testing::Message()
                     << "focused " << c.focused << ", first selected " << *c.selected.begin());
        EXPECT_EQ(h.Paths(), c.left);
        EXPECT_EQ(h.Rows().RowCount(), static_cast<int>(c.left.size()));
        EXPECT_EQ(h.Rows().FocusedRow(), c.focusAfter);
        EXPECT_FALSE(h.Rows().HasSelection());
        EXPECT_GT(changes, 0); // the menus learn of it
    }
}

TEST(ProjectList, ClickShowsTheFocusedTitleWithItsLineEnd) {
    MainFormHarness h;
    h.form->show();
    h.AddEntries({{"/g/a/", "ABC"}, {"/g/b/", "勇者"}});
    QRect row0 = h.List().visualRect(h.List().model()->index(0, 0));
    QTest::mouseClick(h.List().viewport(), Qt::LeftButton, {}, row0.center());
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("ABC\r\n"));
    // Keyboard moves of the focus leave the panel alone.
    QTest::keyClick(&h.List(), Qt::Key_Down);
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("ABC\r\n"));
    EXPECT_EQ(h.form->StatusPanelText(0), QString());
}

// A title a newer tool wrote in UTF-8, stored as it came (CP932 cannot hold 한), shows as
// written in the list, the status bar and the delete question; the CP932 one beside it too.
TEST(ProjectList, TitlesStoredInUtf8ShowAsWritten) {
    MainFormHarness h;
    h.form->show();
    h.AddEntries({{"/g/a/", "勇者"}, {"/g/b/", ""}});
    h.Rows().EntryAt(1)->SetField(1, "\xED\x95\x9C\xE5\x8B\x87");
    QAbstractItemModel* model = h.List().model();
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("勇者"));
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("한勇"));
    QRect row1 = h.List().visualRect(model->index(1, 0));
    QTest::mouseClick(h.List().viewport(), Qt::LeftButton, {}, row1.center());
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("한勇\r\n"));
}

// Fields longer than the limits (4096 bytes of path, 1024 of title) come from catalogues
// written before them; they stay whole, and the list and the status bar show them cut at the
// limit, never in half a character, with an ellipsis. Laying out a 16 MB title took seconds
// for every paint.
TEST(ProjectList, OverLongFieldsShowCutAtTheirLimits) {
    MainFormHarness h;
    h.form->show();
    h.AddEntries({{"/g/a/", "a"}, {"/g/b/", ""}, {"/g/c/", ""}});
    const std::string path = "/" + std::string(5000, 'p');
    std::string cp932 = "x"; // then あ (0x82 0xA0): byte 1024 is the first half of one
    std::string utf8;        // 한, three bytes: byte 1024 is the first of one
    for (int i = 0; i < 600; ++i) {
        cp932 += "\x82\xA0";
        utf8 += "\xED\x95\x9C";
    }
    h.Rows().EntryAt(0)->SetField(0, path);
    h.Rows().EntryAt(1)->SetField(1, cp932);
    h.Rows().EntryAt(2)->SetField(1, utf8);
    h.Rows().Repaint();
    const QChar ellipsis(0x2026);
    QAbstractItemModel* model = h.List().model();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(),
              QStringLiteral("/") + QString(4095, QLatin1Char('p')) + ellipsis);
    EXPECT_EQ(model->data(model->index(1, 1)).toString(),
              QStringLiteral("x") + QString(511, QChar(0x3042)) + ellipsis);
    EXPECT_EQ(model->data(model->index(2, 1)).toString(), QString(341, QChar(0xD55C)) + ellipsis);
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("a"));
    QTest::mouseClick(h.List().viewport(), Qt::LeftButton, {},
                      h.List().visualRect(model->index(1, 0)).center());
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("x") + QString(511, QChar(0x3042)) +
                                              ellipsis + QStringLiteral("\r\n"));
    EXPECT_EQ(h.Rows().EntryAt(0)->GetField(0), path);
    EXPECT_EQ(h.Rows().EntryAt(1)->GetField(1), cp932);
}

TEST(ProjectList, DoubleClickSettingsWithoutACommand) {
    struct Case {
        int setting;
        bool message;
    };
    for (Case c : {Case{3, false}, Case{5, true}, Case{-1, true}, Case{4, true}}) {
        MainFormHarness h;
        h.AddEntries({{"/g/a/", "A"}});
        h.SelectRows({0});
        h.SetFocusedRow(0);
        h.form->SetDblClickAction(c.setting);
        h.form->ProjectListDblClick();
        EXPECT_TRUE(h.fakes->shell->calls.empty()) << c.setting;
        ASSERT_EQ(h.fakes->dialogs->messages.size(), c.message ? 1u : 0u) << c.setting;
        if (c.message) {
            const RecordedMessage& m = h.fakes->dialogs->messages[0];
            EXPECT_EQ(m.text, QStringLiteral("Not found be specified action"));
            EXPECT_EQ(m.caption, QStringLiteral("ProjectListDblClick()"));
            EXPECT_EQ(m.icon, MessageIcon::None);
            EXPECT_EQ(m.buttons, MessageButtons::Ok);
        }
    }
}

TEST(ProjectList, EditCommandsFollowSelectionAndClipboard) {
    MainFormHarness h;
    h.AddEntries({{"/g/a/", "A"}});
    auto enabled = [&] {
        return std::vector<bool>{
            ActionEnabled(*h.form, "MainMenu_Cut"),   ActionEnabled(*h.form, "MainMenu_Copy"),
            ActionEnabled(*h.form, "MainMenu_Paste"), ActionEnabled(*h.form, "MainMenu_Delete"),
            ActionEnabled(*h.form, "ListPop_Cut"),    ActionEnabled(*h.form, "ListPop_Copy"),
            ActionEnabled(*h.form, "ListPop_Paste"),  ActionEnabled(*h.form, "ListPop_Delete")};
    };
    using V = std::vector<bool>;
    EXPECT_EQ(enabled(), (V{false, false, false, false, false, false, false, false}));
    h.SelectRows({0});
    EXPECT_EQ(enabled(), (V{true, true, false, true, true, true, false, true}));
    // Text from another program does not enable Paste; the private format does.
    h.fakes->clipboard->SetFromOutside({{QStringLiteral("text/plain"), QByteArray("x")}});
    EXPECT_FALSE(ActionEnabled(*h.form, "MainMenu_Paste"));
    h.fakes->clipboard->SetFromOutside({{h.form->ItemDataFormat(), QByteArray("a\x1c"
                                                                              "b\n",
                                                                              5)}});
    EXPECT_TRUE(ActionEnabled(*h.form, "MainMenu_Paste"));
    h.List().clearSelection();
    EXPECT_EQ(enabled(), (V{false, false, true, false, false, false, true, false}));
    // The launch items are always enabled.
    EXPECT_TRUE(ActionEnabled(*h.form, "ListPop_GameStart"));
    EXPECT_TRUE(ActionEnabled(*h.form, "MainMenu_OpenProjectFolder"));
}

TEST(ProjectList, PopupMenuItemsAndDefaultItem) {
    MainFormHarness h;
    QMenu* popup = h.form->ListView_PopupMenu();
    QStringList items;
    for (QAction* a : popup->actions()) {
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(items.join(QLatin1Char('|')),
              QStringLiteral("プロジェクトのフォルダを開く(&F)|フォルダへ移動|-|ゲーム実行(&G)|"
                             "テストプレー(&T)|"
                             "RPGツクールで編集(&E)|ゲームのログを開く(&L)|-|"
                             "アイテムを切り取り(&T)|アイテムをコピー(&C)|"
                             "アイテムを貼り付け(&P)|アイテムを削除(&D)|-|プロパティ(&R)..."));
    EXPECT_EQ(popup->defaultAction(), FindAction(*h.form, "ListPop_OpenProjectFolder"));
    EXPECT_EQ(FindAction(*h.form, "ListPop_GameStart")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(FindAction(*h.form, "ListPop_Delete")->shortcut(), QKeySequence(Qt::Key_Delete));
    h.form->ApplyDblClickDefault(1);
    EXPECT_EQ(popup->defaultAction(), FindAction(*h.form, "ListPop_GameStart"));
    h.form->ApplyDblClickDefault(2);
    EXPECT_EQ(popup->defaultAction(), FindAction(*h.form, "ListPop_ThukuruExecute"));
    h.form->ApplyDblClickDefault(3);
    EXPECT_EQ(popup->defaultAction(), nullptr);
}

TEST(ProjectList, SelectAllKeepsTheFocus) {
    MainFormHarness h;
    h.AddEntries({{"0", ""}, {"1", ""}, {"2", ""}});
    h.SetFocusedRow(1);
    TriggerAction(*h.form, "MainMenu_SelectAll");
    EXPECT_EQ(h.Rows().SelectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(h.Rows().FocusedRow(), 1);
}

TEST(ProjectList, HeaderClickSortsTheStoredOrder) {
    MainFormHarness h;
    h.AddEntries({{"/g/b/", "x"}, {"/G/A/", "z"}, {"/g/c/", "y"}, {"/g/a/", "w"}});
    EXPECT_EQ(h.form->ColumnTag(0), 2);
    h.form->ProjectListColumnClick(0); // tag 2: descending
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/g/c/", "/g/b/", "/G/A/", "/g/a/"}));
    EXPECT_EQ(h.form->ColumnTag(0), 0);
    h.form->ProjectListColumnClick(0); // tag 0: ascending, equal paths keep their order
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/G/A/", "/g/a/", "/g/b/", "/g/c/"}));
    EXPECT_EQ(h.form->ColumnTag(0), 1);
    h.form->ProjectListColumnClick(1); // by title, descending first
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/G/A/", "/g/c/", "/g/b/", "/g/a/"}));
    QAbstractItemModel* model = h.List().model();
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("z"));
}

// Only single-byte letters fold: ド (0x83 0x68) sorts after コ (0x83 0x52), though its second
// byte is an 'h' and コ's an 'R'.
TEST(ProjectList, TitleSortKeepsDoubleByteCharactersAsTheyAre) {
    MainFormHarness h;
    h.AddEntries({{"/g/1/", "ドラゴン"},
                  {"/g/2/", "コマンド"},
                  {"/g/3/", "ｺﾏﾝﾄﾞ"},
                  {"/g/4/", "abc"},
                  {"/g/5/", "ABD"}});
    h.form->ProjectListColumnClick(1); // descending
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/g/3/", "/g/1/", "/g/2/", "/g/5/", "/g/4/"}));
    h.form->ProjectListColumnClick(1); // ascending; half-width kana after the rest
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"/g/4/", "/g/5/", "/g/2/", "/g/1/", "/g/3/"}));
}

TEST(ProjectList, SortIndicatorShowsOnlyOnTheFolderTheLastHeaderClickSorted) {
    MainFormHarness h;
    QHeaderView* header = h.List().horizontalHeader();
    Folder* rpg = h.Tree().Selected();
    Folder* other = AddFolder(h.Tree(), h.Tree().First(), "Other");
    h.SelectFolder(rpg);
    h.AddEntries({{"/g/b/", "x"}, {"/g/a/", "y"}});
    EXPECT_FALSE(header->isSortIndicatorShown());
    h.form->ProjectListColumnClick(0);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    h.SelectFolder(other); // never sorted
    EXPECT_FALSE(header->isSortIndicatorShown());
    h.SelectFolder(rpg);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Sorting another folder takes the indicator there.
    h.SelectFolder(other);
    h.AddEntries({{"/g/c/", "z"}});
    h.form->ProjectListColumnClick(1);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    h.SelectFolder(rpg);
    EXPECT_FALSE(header->isSortIndicatorShown());

    // A deleted folder takes its order with it, also from a new folder made after it.
    DeleteFolder(h.Tree(), other);
    Folder* newer = AddFolder(h.Tree(), h.Tree().First(), "Newer");
    h.SelectFolder(newer);
    EXPECT_FALSE(header->isSortIndicatorShown());
}

TEST(ProjectList, ShownTitleGoesWithTheFolderAndWithItsEntry) {
    MainFormHarness h;
    h.form->show();
    h.AddEntries({{"/g/a/", "A"}, {"/g/b/", "B"}, {"/g/c/", "C"}});
    auto click = [&h](int row) {
        QRect cell = h.List().visualRect(h.List().model()->index(row, 0));
        QTest::mouseClick(h.List().viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(1);
    ASSERT_EQ(h.form->StatusPanelText(1), QStringLiteral("B\r\n"));
    // Other entries go, or come, or the folder is sorted: B is still listed.
    h.SelectRows({0});
    h.Rows().DeleteSelectedEntries();
    h.SelectRows({1});
    TCustomItem* added = h.Rows().InsertListEntries(1).front();
    added->SetField(0, "/g/0/");
    h.form->ProjectListColumnClick(0); // descending: C, B, 0
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("B\r\n"));
    // B itself goes.
    ASSERT_EQ(h.Rows().EntryAt(1)->GetField(1), "B");
    h.SelectRows({1});
    h.Rows().DeleteSelectedEntries();
    EXPECT_EQ(h.form->StatusPanelText(1), QString());

    // Rows from several places at once: the shown title stays while its entry does.
    h.AddEntries({{"/g/d/", "D"}, {"/g/e/", "E"}, {"/g/f/", "F"}});
    click(0); // C, then 0, D, E, F
    ASSERT_EQ(h.form->StatusPanelText(1), QStringLiteral("C\r\n"));
    h.SelectRows({1, 3});
    h.Rows().DeleteSelectedEntries();
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("C\r\n"));
    h.SelectRows({0, 2}); // C itself, and F
    h.Rows().DeleteSelectedEntries();
    EXPECT_EQ(h.form->StatusPanelText(1), QString());

    click(0);
    ASSERT_EQ(h.form->StatusPanelText(1), QStringLiteral("D\r\n"));
    h.SelectFolder(h.Tree().First());
    EXPECT_EQ(h.form->StatusPanelText(1), QString());
}

TEST(ProjectList, PathsAreShortenedInTheMiddleTitlesAtTheirEnd) {
    MainFormHarness h;
    h.AddEntries({{"/home/user/games/collection/2003/勇者の物語/", "勇者の物語"}});
    // The cell options the list's delegate paints with, starting from the view's own.
    struct Probe : HotTrackDelegate {
        using HotTrackDelegate::HotTrackDelegate;
        QStyleOptionViewItem Option(const QModelIndex& index) const {
            QStyleOptionViewItem option;
            option.textElideMode = static_cast<QAbstractItemView*>(parent())->textElideMode();
            initStyleOption(&option, index);
            return option;
        }
    };
    auto* probe = new Probe(h.List());
    QAbstractItemModel* model = h.List().model();
    EXPECT_EQ(probe->Option(model->index(0, 0)).textElideMode, Qt::ElideMiddle);
    EXPECT_EQ(probe->Option(model->index(0, 1)).textElideMode, Qt::ElideRight);
    QStyleOptionViewItem path = probe->Option(model->index(0, 0));
    QString shown = path.fontMetrics.elidedText(path.text, path.textElideMode, 150);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("勇者の物語/"))) << shown.toStdString();
}

// An empty folder's list says what to do; a filter that shows nothing does not.
TEST(ProjectList, AnEmptyFolderSaysHowToFillIt) {
    MainFormHarness h;
    auto* list = h.form->findChild<ProjectListView*>(QStringLiteral("ProjectList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->EmptyListHint(), QStringLiteral("F3 で検索、またはフォルダをここへドロップ"));
    h.AddEntries({{"/g/a/", "A"}});
    EXPECT_TRUE(list->EmptyListHint().isEmpty());
    h.form->findChild<QLineEdit*>(QStringLiteral("Ed_Filter"))->setText(QStringLiteral("zzz"));
    ASSERT_EQ(h.Rows().RowCount(), 0);
    EXPECT_TRUE(list->EmptyListHint().isEmpty());
}
