#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "catalogue/ui/HotTrackDelegate.h"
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

TEST(ProjectList, InsertListEntryGoesAfterTheFirstSelectedRow) {
    MainFormHarness h;
    h.AddEntries({{"e0", ""}, {"e1", ""}, {"e2", ""}});
    h.SelectRows({0, 2});
    h.SetFocusedRow(2);
    for (const char* name : {"A", "B", "C"}) {
        h.Rows().InsertListEntry()->SetField(0, name);
    }
    EXPECT_EQ(h.Paths(), (std::vector<std::string>{"e0", "C", "B", "A", "e1", "e2"}));
    // Selection and focus stay on their row positions.
    EXPECT_EQ(h.Rows().SelectedRows(), (std::vector<int>{0, 2}));
    EXPECT_EQ(h.Rows().FocusedRow(), 2);
    EXPECT_EQ(h.Rows().RowCount(), 6);
    // Without a selection it appends.
    h.List().clearSelection();
    h.Rows().InsertListEntry()->SetField(0, "end");
    EXPECT_EQ(h.Paths().back(), "end");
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
              QStringLiteral("プロジェクトのフォルダを開く(&F)|-|ゲーム実行(&G)|テストプレー(&T)|"
                             "RPGツクールで編集(&E)|-|アイテムを切り取り(&T)|アイテムをコピー(&C)|"
                             "アイテムを貼り付け(&P)|アイテムを削除(&D)"));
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
    TCustomItem* added = h.Rows().InsertListEntry();
    added->SetField(0, "/g/0/");
    h.form->ProjectListColumnClick(0); // descending: C, B, 0
    EXPECT_EQ(h.form->StatusPanelText(1), QStringLiteral("B\r\n"));
    // B itself goes.
    ASSERT_EQ(h.Rows().EntryAt(1)->GetField(1), "B");
    h.SelectRows({1});
    h.Rows().DeleteSelectedEntries();
    EXPECT_EQ(h.form->StatusPanelText(1), QString());

    click(0);
    ASSERT_EQ(h.form->StatusPanelText(1), QStringLiteral("C\r\n"));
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
