/*
 * Builds the row of filter controls and turns their state, the text and the ticked box, into the
 * filter of the list's rows. Changes by the user end in ApplyFilter, which reads the widgets
 * afresh, so no second copy of the state has to be kept in step. Ticks changed by code are set
 * with signals blocked, so that one action applies the filter once. Keys pressed in the edit also
 * lead on to the list or back to the widget focused before.
 */
#include "catalogue/ui/ProjectFilterBox.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListView.h"

namespace velmora {

ProjectFilterBox::ProjectFilterBox(FolderTree& tree, ProjectListView& list, QWidget* parent)
    : QWidget(parent), tree_(tree), list_(list) {
    setObjectName(QStringLiteral("FilterBox"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Ed_Filter"));
    edit_->setPlaceholderText(QStringLiteral("絞り込み"));
    edit_->setClearButtonEnabled(true);
    // Reached by Ctrl+F or a click; Tab keeps moving between the tree and the list.
    edit_->setFocusPolicy(Qt::ClickFocus);
    // Lets eventFilter see the keys before the edit handles them.
    edit_->installEventFilter(this);
    allFolders_ = new QCheckBox(QStringLiteral("すべてのフォルダ(&A)"), this);
    allFolders_->setObjectName(QStringLiteral("Chk_AllFolders"));
    // Ticking it leaves the focus where the user is typing.
    allFolders_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(edit_, 1);
    layout->addWidget(allFolders_);

    focusShortcut_ = new QAction(this);
    focusShortcut_->setObjectName(QStringLiteral("FilterShortcut"));
    focusShortcut_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The shortcut then works wherever the focus is in the window, provided the action has been
    // added to a widget, as below.
    focusShortcut_->setShortcutContext(Qt::WindowShortcut);
    addAction(focusShortcut_);
    connect(focusShortcut_, &QAction::triggered, this, &ProjectFilterBox::FocusEdit);

    // Fires for each change of the text, whether typed or made by clear().
    connect(edit_, &QLineEdit::textChanged, this, &ProjectFilterBox::ApplyFilter);
    connect(allFolders_, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked) {
            UntickScopesBut(nullptr); // every folder as it is
        }
        ApplyFilter();
    });
}

// The box becomes a child of this widget, but the scope is only pointed to and has to stay valid
// while the box can be ticked. Filtering follows toggling, so a box that is already ticked when
// added takes effect at the next change.
void ProjectFilterBox::AddScope(QCheckBox* box, const EntryScope* scope) {
    box->setParent(this);
    box->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(box);
    scopes_.push_back({box, scope});
    connect(box, &QCheckBox::toggled, this, [this, box](bool ticked) {
        if (ticked) {
            // One scope at a time; every folder's rows are chosen by it.
            UntickScopesBut(box);
            const QSignalBlocker quiet(allFolders_);
            allFolders_->setChecked(false);
        }
        ApplyFilter();
    });
}

void ProjectFilterBox::UntickScopesBut(QCheckBox* kept) {
    for (const Scope& scope : scopes_) {
        if (scope.box != kept) {
            // Unblocked, the box's own handler would apply the filter while the ticks are still
            // half changed.
            const QSignalBlocker quiet(scope.box);
            scope.box->setChecked(false);
        }
    }
}

EntryFilter ProjectFilterBox::CurrentFilter() const {
    // A ticked scope covers every folder too, although the box for all folders is unticked then.
    return EntryFilter(edit_->text().toUtf8().toStdString(),
                       allFolders_->isChecked() || CurrentScope() != nullptr);
}

const EntryScope* ProjectFilterBox::CurrentScope() const {
    for (const Scope& scope : scopes_) {
        if (scope.box->isChecked()) {
            return scope.scope;
        }
    }
    return nullptr;
}

void ProjectFilterBox::ApplyFilter() {
    list_.Rows().SetFilter(CurrentFilter(), CurrentScope());
}

void ProjectFilterBox::FocusEdit() {
    edit_->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it.
    edit_->selectAll();
}

void ProjectFilterBox::EnterList() {
    // Without a selected row the focused one (else the first) is selected, so that Enter and
    // the commands have a row to work on at once.
    ProjectListController& rows = list_.Rows();
    if (!rows.HasSelection() && rows.RowCount() > 0) {
        const int row = rows.FocusedRow() >= 0 ? rows.FocusedRow() : 0;
        list_.selectionModel()->setCurrentIndex(list_.model()->index(row, 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    }
    // The focus moves even when the list is empty and no row could be selected.
    list_.setFocus(Qt::TabFocusReason);
}

void ProjectFilterBox::GoToFolder() {
    ProjectListController& rows = list_.Rows();
    if (rows.CanMoveEntries()) {
        return; // the list shows one folder already
    }
    // Entry and folder are fetched now because the row number may mean another entry once the
    // filter changes.
    const int focused = rows.FocusedRow();
    TCustomItem* entry = rows.EntryAt(focused);
    Folder* folder = rows.FolderAt(focused);
    if (entry == nullptr || folder == nullptr) {
        return;
    }
    // The tree first, so that the folder the list shows next is this one.
    tree_.SetSelected(folder);
    // Without an attached view, only the tree's own selection moves.
    if (FolderTreeView* view = tree_.View()) {
        view->Select(folder);
        view->ScrollIntoView(folder);
    }
    {
        const QSignalBlocker quiet(allFolders_);
        allFolders_->setChecked(false);
    }
    UntickScopesBut(nullptr);
    // Only the reach over all folders ends; the typed text stays in force. ShowEntry has to
    // follow, when the rows are those of the one folder.
    rows.SetFilter(CurrentFilter());
    rows.ShowEntry(folder, entry);
    list_.setFocus(Qt::OtherFocusReason);
}

QString ProjectFilterBox::ShownCountText() const {
    const ProjectListController& rows = list_.Rows();
    if (!rows.Filtering()) {
        return QString();
    }
    // With 120 entries covered and 8 rows shown, this reads 全 120 件中 8 件を表示.
    return QStringLiteral("全 %1 件中 %2 件を表示").arg(rows.CoveredCount()).arg(rows.RowCount());
}

bool ProjectFilterBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys on the keypad carry this modifier and would otherwise not count as
        // unmodified.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Escape) {
            // Clearing emits textChanged and so applies the filter; if the edit is already empty
            // nothing is emitted, but the key is still consumed.
            edit_->clear();
            return true;
        }
        if (modifiers == Qt::NoModifier &&
            (key->key() == Qt::Key_Down || key->key() == Qt::Key_Tab)) {
            EnterList();
            return true;
        }
        // Shift+Tab arrives as Backtab with Shift held, so the test for no modifiers would never
        // match it. Without an earlier focus widget, Qt's usual handling takes the key.
        if (key->key() == Qt::Key_Backtab && previousFocus_ != nullptr) {
            previousFocus_->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora
