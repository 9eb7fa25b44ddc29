// The Edit menu's entry commands in the main window: their enabled rules and their wiring.
#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/TMainForm.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/ProjectListController.h"
#include "fakes/FakeServices.h"
#include "support/Actions.h"

using namespace velmora;

namespace {

// Builds the form in SetUp and fills the selected folder with three entries. The entries belong to
// the form's tree, so shown is only borrowed and is valid as long as the form is.
struct MainFormTransferFixture : ::testing::Test {
    QTemporaryDir folder;
    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<TMainForm> form;
    Folder* shown = nullptr;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        fakes = std::make_unique<FakeServices>(folder.path());
        form = std::make_unique<TMainForm>(fakes->services);
        shown = form->Tree().Selected();
        ASSERT_NE(shown, nullptr);
        for (const char* path : {"/g/0/", "/g/1/", "/g/2/"}) {
            TCustomItem* entry = shown->Items()->AddItem();
            entry->SetField(0, path);
            // Character 3 of the path is its digit, so "/g/1/" gets the title "t1".
            entry->SetField(1, std::string("t") + path[3]);
        }
        // The entries were added straight to the folder, behind the list's back; this call makes
        // the list show them.
        form->TreeViewChange(shown);
    }
    // Adds the row to the selection and does not replace it, so a test that wants one row alone
    // clears the selection first.
    void SelectRow(int row) {
        QTableView& view = form->ProjectRows().View();
        view.selectionModel()->select(view.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Walks the folder's own linked list, not the view, so it shows what the commands did to the
    // data. Head itself is skipped and a null Next ends the walk.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (TCustomItem* e = shown->Items()->Head.Next; e != nullptr; e = e->Next) {
            paths.push_back(e->GetField(0));
        }
        return paths;
    }
    // Cut, Copy, Delete, Paste
    std::vector<bool> Enabled() const {
        return {ActionEnabled(*form, "MainMenu_Cut"), ActionEnabled(*form, "MainMenu_Copy"),
                ActionEnabled(*form, "MainMenu_Delete"), ActionEnabled(*form, "MainMenu_Paste")};
    }
};

} // namespace

TEST_F(MainFormTransferFixture, EditMenuFollowsTheSelectionAndThePrivateFormat) {
    using V = std::vector<bool>;
    // Called once by hand; the checks below do not repeat it after the clipboard or the selection
    // changes.
    form->MainMenu_EditClick();
    EXPECT_EQ(Enabled(), (V{false, false, false, false}));

    // Plain text from another program never enables Paste.
    fakes->clipboard->SetFromOutside({{QStringLiteral("text/plain"), QByteArray("/else/")}});
    EXPECT_EQ(Enabled(), (V{false, false, false, false}));

    // Six bytes: the path "/p/", the byte 1C, the title "p" and a line end. The escape stops after
    // 1C because "p" is no hex digit.
    fakes->clipboard->SetFromOutside({{form->ItemDataFormat(), QByteArray("/p/\x1Cp\n", 6)}});
    EXPECT_EQ(Enabled(), (V{false, false, false, true}));

    SelectRow(1);
    EXPECT_EQ(Enabled(), (V{true, true, true, true}));

    fakes->clipboard->SetFromOutside({});
    EXPECT_EQ(Enabled(), (V{true, true, true, false}));

    form->ProjectRows().View().clearSelection();
    EXPECT_EQ(Enabled(), (V{false, false, false, false}));
}

TEST_F(MainFormTransferFixture, MenuItemsRunTheCommands) {
    SelectRow(2);
    TriggerAction(*form, "MainMenu_Copy");
    EXPECT_EQ(fakes->clipboard->setCount, 1);
    EXPECT_TRUE(ActionEnabled(*form, "MainMenu_Paste")); // our own copy can be pasted

    // Without this, row 2 would stay selected beside row 0.
    form->ProjectRows().View().clearSelection();
    SelectRow(0);
    TriggerAction(*form, "MainMenu_Paste");
    // The copy of "/g/2/" lands right after the selected row 0, not at the end.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/g/0/", "/g/2/", "/g/1/", "/g/2/"}));

    TriggerAction(*form, "MainMenu_Cut"); // the pasted entry, which is now the selection
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/g/0/", "/g/1/", "/g/2/"}));
    EXPECT_EQ(form->ProjectRows().RowCount(), 3);

    SelectRow(1);
    // Queued beforehand, since the question is asked and answered inside the trigger call.
    fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    TriggerAction(*form, "MainMenu_Delete");
    // One message in the whole test: copy, paste and cut asked nothing.
    ASSERT_EQ(fakes->dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes->dialogs->messages[0].caption, QStringLiteral("確認"));
    EXPECT_EQ(fakes->dialogs->messages[0].owner, form.get());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/g/0/", "/g/2/"}));
}
