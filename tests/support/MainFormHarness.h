#pragma once
// A main window on fake services in a temporary data folder, with helpers to fill folders and
// to drive the project list by row position.
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "app/TMainForm.h"
#include "catalogue/ui/CatalogueTreeView.h"
#include "catalogue/ui/FolderEditing.h"
#include "catalogue/ui/ProjectListController.h"
#include "common/ui/QtText.h"
#include "fakes/FakeServices.h"
#include "support/Actions.h"
#include "support/TestText.h"

namespace velmora {

using testing::Cp932Text;

struct MainFormHarness {
    QTemporaryDir folder;
    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<TMainForm> form;

    MainFormHarness() : MainFormHarness([](MainFormHarness&) {}) {}
    // prepare: runs before the window is made, to write its files or give it other services.
    explicit MainFormHarness(const std::function<void(MainFormHarness&)>& prepare) {
        fakes = std::make_unique<FakeServices>(folder.path());
        prepare(*this);
        form = std::make_unique<TMainForm>(fakes->services);
    }

    FolderTree& Tree() { return form->Tree(); }
    ProjectListController& Rows() { return form->ProjectRows(); }
    QTableView& List() { return Rows().View(); }

    // Selects a folder and lets the tree's settle timer report it.
    void SelectFolder(Folder* folder) {
        form->findChild<CatalogueTreeView*>(QStringLiteral("TreeView"))->Select(folder);
        form->TreeViewChange(folder);
    }
    // Appends entries (path, title) to the selected folder through the row operation.
    void AddEntries(std::initializer_list<std::pair<const char*, const char*>> entries) {
        for (const auto& [path, title] : entries) {
            TCustomItem* e = Rows().AppendListEntry();
            e->SetField(0, Cp932Text(path));
            e->SetField(1, Cp932Text(title));
        }
    }
    void SelectRows(std::initializer_list<int> rows) {
        auto* model = List().model();
        QItemSelection selection;
        for (int r : rows) {
            selection.select(model->index(r, 0), model->index(r, 1));
        }
        List().selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    void SetFocusedRow(int row) {
        List().selectionModel()->setCurrentIndex(List().model()->index(row, 0),
                                                 QItemSelectionModel::NoUpdate);
    }
    // Field 0 of every entry of the selected folder, in order.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        TCustomItems* items = Tree().Selected()->Items();
        for (TCustomItem* i = items->Head.Next; i != nullptr; i = i->Next) {
            paths.push_back(i->GetField(0));
        }
        return paths;
    }
};

} // namespace velmora
