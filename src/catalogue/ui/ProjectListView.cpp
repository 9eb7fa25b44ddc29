/*
 * Shows the project list as a table and keeps what belongs to the view: column widths, sort state,
 * the entry whose title is shown, and the list's look. Mouse and keys come in through the
 * viewport's event filter and keyPressEvent and partly leave as signals; selection and focus are
 * asked of rows_, and cells come from model_. The model's notices drive the upkeep: they move or
 * end the clicked entry, shift what is stored by extra column and refit the widths. fitting_ marks
 * widths set by code, so that they are not taken for the user's.
 */
#include "catalogue/ui/ProjectListView.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "catalogue/EntryChanges.h"
#include "catalogue/ui/EntryColumns.h"
#include "catalogue/ui/HotTrackDelegate.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListFont.h"
#include "catalogue/ui/ProjectListModel.h"
#include "catalogue/ui/ShownFields.h"
#include "common/ui/QtText.h"
#include "platform/DialogService.h"
#include "settings/ColourValue.h"
#include "settings/ui/QtColour.h"

namespace velmora {

ProjectListView::ProjectListView(FolderTree& tree, DialogService& dialogs, QWidget* parent)
    : QTableView(parent), tree_(tree), dialogs_(dialogs),
      backgroundColour_(colour::SystemWindowColour) {
    setObjectName(QStringLiteral("ProjectList"));
    model_ = new ProjectListModel(tree_, this);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the folder tree instead of walking its cells sideways.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    font_ = std::make_unique<ProjectListFont>(*this, 10);
    hotTrack_ = new HotTrackDelegate(*this);
    SetColumnWidths(360, 150);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) {
                // Widths set by code arrive here too; storing them would replace the user's title
                // width with the stretched one.
                if (fitting_) {
                    return;
                }
                const int base = model_->BaseColumnCount();
                // Tested first because column 2 is the first extra column while the list has two
                // columns of its own, and the folder column only while it has three.
                if (column >= base && model_->ExtraColumns() != nullptr) {
                    model_->ExtraColumns()->SetWidth(column - base, width);
                } else if (column == TitleColumn) {
                    titleWidth_ = width; // the user's own width
                } else if (column == FolderColumn) {
                    folderWidth_ = width;
                }
                // With two own columns a title dragged narrower may be stretched again at once to
                // fill the viewport, though titleWidth_ keeps the dragged width.
                FitLastColumn();
            });
    rows_ = std::make_unique<ProjectListController>(tree_, *this, *model_);
    // The shown title follows its entry's row; a new folder or the entry's removal ends it.
    // Rows removed from many places at once also come as a reset: the entry may still be there.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        int row = RowOfEntry(clickedEntry_);
        if (row < 0) {
            ForgetClickedEntry();
        } else {
            clickedRow_ = row;
        }
        // A filter over every folder may have brought or taken the folder column.
        horizontalHeader()->setSectionsClickable(rows_->CanMoveEntries());
        ShowSortIndicatorOfFolder();
        ApplyExtraColumnWidths();
        FitLastColumn();
    });
    connect(model_, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                ExtraColumnsMoved(first, last - first + 1);
                // The selected rows take in the new cells.
                const QModelIndexList selected = selectionModel()->selectedRows();
                for (const QModelIndex& row : selected) {
                    selectionModel()->select(row, QItemSelectionModel::Select |
                                                      QItemSelectionModel::Rows);
                }
            });
    connect(model_, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                ExtraColumnsMoved(first, -(last - first + 1));
            });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // A row inserted right at the clicked one pushes it down as well, hence >=. With
                // the clicked row at 4, inserting rows 2 to 3 makes it 6.
                if (clickedEntry_ != nullptr && clickedRow_ >= first) {
                    clickedRow_ += last - first + 1;
                }
            });
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (clickedEntry_ == nullptr || clickedRow_ < first) {
                    return;
                }
                if (clickedRow_ <= last) {
                    ForgetClickedEntry();
                } else {
                    // With the clicked row at 5, removing rows 2 to 3 leaves it at 3.
                    clickedRow_ -= last - first + 1;
                }
            });
    // Seen before the view itself handles the event, so a click reads the focus it leaves.
    viewport()->installEventFilter(this);
}

ProjectListView::~ProjectListView() {
    // The viewport belongs to the base view and outlives this class's members, so the filter comes
    // off before they are destroyed.
    viewport()->removeEventFilter(this);
}

void ProjectListView::SetExtraColumns(EntryColumns* columns) {
    model_->SetExtraColumns(columns);
}

// Copies the widths kept by the extra columns to the header. fitting_ goes back to its earlier
// value, not simply to false, so that a caller that had set it keeps its guard.
void ProjectListView::ApplyExtraColumnWidths() {
    EntryColumns* extra = model_->ExtraColumns();
    if (extra == nullptr) {
        return;
    }
    const bool wasFitting = fitting_;
    fitting_ = true;
    const int base = model_->BaseColumnCount();
    for (int column = 0; column < extra->Count(); ++column) {
        if (columnWidth(base + column) != extra->Width(column)) {
            setColumnWidth(base + column, extra->Width(column));
        }
    }
    fitting_ = wasFitting;
}

// `delta` is the number of columns added at `column`, or minus the number removed. With two own
// columns, removing column 3 means extra column 1 and delta -1: a Tag at 0 stays, the one at 1 is
// dropped and the one at 2 moves to 1. A sort by extra column 2 becomes a sort by 1 in the same
// way.
void ProjectListView::ExtraColumnsMoved(int column, int delta) {
    const int extraColumn = column - model_->BaseColumnCount();
    if (sortedExtra_ >= 0 && extraColumn >= 0) {
        if (delta < 0 && sortedExtra_ >= extraColumn && sortedExtra_ < extraColumn - delta) {
            sortedFolder_ = nullptr; // the sorted column is gone
            sortedExtra_ = -1;
        } else if (sortedExtra_ >= extraColumn) {
            sortedExtra_ += delta;
        }
    }
    if (extraColumn >= 0) {
        // The Tags go with their columns.
        std::map<int, int> moved;
        for (const auto& [place, tag] : extraTags_) {
            if (place < extraColumn) {
                moved[place] = tag;
            } else if (delta > 0 || place >= extraColumn - delta) {
                moved[place + delta] = tag;
            }
        }
        extraTags_ = std::move(moved);
    }
    ApplyExtraColumnWidths();
    ShowSortIndicatorOfFolder();
    FitLastColumn();
}

void ProjectListView::EnableDragAndDrop(DropRule rule, std::function<void()> startDrag) {
    model_->SetDropRule(std::move(rule));
    startDrag_ = std::move(startDrag);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
    setDragDropOverwriteMode(false);
}

void ProjectListView::startDrag(Qt::DropActions) {
    // The drop carries the move out; what the drag reports afterwards changes nothing more.
    if (startDrag_) {
        startDrag_();
    }
}

void ProjectListView::SetEntryDecorations(EntryDecorations* decorations) {
    model_->SetDecorations(decorations);
    // SetDecorations sends no notice to the views, so the repaint is asked for here.
    viewport()->update();
}

bool ProjectListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            emit Clicked();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            emit DoubleClicked();
        } else if (event->type() == QEvent::Resize) {
            FitLastColumn();
        }
    }
    return QTableView::eventFilter(watched, event);
}

// No value means that no row is focused. A focused row without an entry still gives a line, built
// from an empty title.
std::optional<QString> ProjectListView::FocusedTitleLine() const {
    int focused = rows_->FocusedRow();
    if (focused < 0) {
        return std::nullopt;
    }
    TCustomItem* entry = rows_->EntryAt(focused);
    std::string title = entry != nullptr ? entry->GetField(1) : std::string();
    return ShownTitle(title) + QStringLiteral("\r\n");
}

std::optional<QString> ProjectListView::ClickedTitleLine() {
    std::optional<QString> line = FocusedTitleLine();
    if (line) {
        int focused = rows_->FocusedRow();
        clickedEntry_ = rows_->EntryAt(focused);
        clickedRow_ = clickedEntry_ != nullptr ? focused : -1;
    }
    return line;
}

void ProjectListView::ForgetClickedEntry() {
    if (clickedEntry_ == nullptr) {
        return;
    }
    // Cleared before the signal, so a slot that comes back here finds nothing to forget and the
    // signal is not sent twice.
    clickedEntry_ = nullptr;
    clickedRow_ = -1;
    emit ShownTitleGone();
}

int ProjectListView::RowOfEntry(const TCustomItem* entry) const {
    return model_->RowOfEntry(entry);
}

QString ProjectListView::EmptyListHint() const {
    // The hint is for an empty selected folder alone. A filter without matches or a tree without a
    // selected folder also leaves the list empty, but gets no hint.
    if (model_->rowCount() > 0 || rows_->Filtering() || tree_.Selected() == nullptr) {
        return QString();
    }
    return QStringLiteral("F3 で検索、またはフォルダをここへドロップ");
}

void ProjectListView::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const QString hint = EmptyListHint();
    if (hint.isEmpty()) {
        return;
    }
    // Opened only after the base class has painted, since a widget takes one painter at a time and
    // the hint has to lie over the background.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText)); // as the filter box's hint
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12),
                     Qt::AlignCenter | Qt::TextWordWrap, hint);
}

void ProjectListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad flag is taken out so that Enter on the number pad counts as a plain Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier &&
        contextMenuPolicy() == Qt::CustomContextMenu) {
        // The desktop's other key for the popup menu, at the focused row (or the list's corner).
        const QModelIndex current = currentIndex();
        const QPoint at = current.isValid() ? visualRect(current).center() : QPoint(8, 8);
        emit customContextMenuRequested(at);
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier &&
        rows_->FocusedRow() >= 0) {
        emit DoubleClicked(); // Enter on a row is a double click on it
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
    if ((key == Qt::Key_Home || key == Qt::Key_End) && modifiers == Qt::NoModifier) {
        // Already on the first (last) row: Home (End) still selects it, as in a list of files.
        QModelIndex current = currentIndex();
        if (current.isValid() && !selectionModel()->isSelected(current)) {
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (selectionBehavior() == QAbstractItemView::SelectRows) {
                flags |= QItemSelectionModel::Rows;
            }
            selectionModel()->select(current, flags);
        }
    }
}

QModelIndex ProjectListView::moveCursor(CursorAction cursorAction,
                                        Qt::KeyboardModifiers modifiers) {
    if (cursorAction == MoveHome || cursorAction == MoveEnd) {
        // The first and the last row, not the ends of the current row.
        int rows = model_->rowCount();
        if (rows == 0) {
            return {};
        }
        QModelIndex current = currentIndex();
        int column = current.isValid() ? current.column() : PathColumn;
        return model_->index(cursorAction == MoveHome ? 0 : rows - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

// titleWidth_ is stored directly, as the header's notices are ignored while fitting_ is set. The
// fit at the end may then show the title wider than asked.
void ProjectListView::SetColumnWidths(int pathWidth, int titleWidth) {
    titleWidth_ = titleWidth;
    fitting_ = true;
    setColumnWidth(PathColumn, pathWidth);
    setColumnWidth(TitleColumn, titleWidth);
    fitting_ = false;
    FitLastColumn();
}

// The title may be stretched on screen: shown at 440 it still gives the 150 that was set, so
// storing and restoring the width does not make it grow.
int ProjectListView::StoredColumnWidth(int column) const {
    return column == TitleColumn ? titleWidth_ : columnWidth(column);
}

// With a viewport of 800, path 360, title 150 and no extra columns, the title is shown at max(150,
// 440) = 440. At a viewport of 400 it keeps 150 and the columns run past the edge. The guard ends
// a nested call early, since setColumnWidth comes back through sectionResized.
void ProjectListView::FitLastColumn() {
    if (fitting_) {
        return;
    }
    fitting_ = true;
    // The last of the list's own columns fills what the others leave; extra columns after it
    // keep their own widths.
    const int base = model_->BaseColumnCount();
    int extraWidth = 0;
    for (int column = base; column < model_->columnCount(); ++column) {
        extraWidth += columnWidth(column);
    }
    if (base > FolderColumn) {
        // The folder column is the last: the title keeps its own width.
        if (columnWidth(TitleColumn) != titleWidth_) {
            setColumnWidth(TitleColumn, titleWidth_);
        }
        int shown = std::max(folderWidth_, viewport()->width() - columnWidth(PathColumn) -
                                               titleWidth_ - extraWidth);
        if (columnWidth(FolderColumn) != shown) {
            setColumnWidth(FolderColumn, shown);
        }
    } else {
        int shown =
            std::max(titleWidth_, viewport()->width() - columnWidth(PathColumn) - extraWidth);
        if (columnWidth(TitleColumn) != shown) {
            setColumnWidth(TitleColumn, shown);
        }
    }
    fitting_ = false;
}

void ProjectListView::DispatchDblClick(int action) {
    auto run = [](const std::function<void()>& command) {
        // Calling an empty std::function throws, so a command that was not set is passed over.
        if (command) {
            command();
        }
    };
    switch (action) {
    case DblClickOpenFolder:
        run(dblClickCommands_.openProjectFolder);
        break;
    case DblClickGameStart:
        run(dblClickCommands_.gameStart);
        break;
    case DblClickEditor:
        run(dblClickCommands_.tukuruExecute);
        break;
    case DblClickNothing:
        break; // "何もしない": nothing, and nothing shown
    default:
        dialogs_.ShowMessage(window(), QStringLiteral("Not found be specified action"),
                             QStringLiteral("ProjectListDblClick()"), MessageIcon::None,
                             MessageButtons::Ok);
        break;
    }
}

// Sorts the selected folder and returns the change, or null when the column does not sort, entries
// cannot be moved or there is no folder list. A Tag other than 0 means descending order, and each
// accepted click turns it: 0 to 1, anything else to 0. An extra column thus goes through 2, 0, 1,
// 0 in its first four clicks.
std::unique_ptr<CatalogueChange> ProjectListView::SortByColumn(int column) {
    const int base = model_->BaseColumnCount();
    EntryColumns* extra = model_->ExtraColumns();
    const bool extraColumn = extra != nullptr && column >= base && column < model_->columnCount();
    if ((column != PathColumn && column != TitleColumn && !extraColumn) ||
        !rows_->CanMoveEntries()) {
        return nullptr;
    }
    std::unique_ptr<CatalogueChange> sorted;
    Folder* folder = tree_.Selected();
    // The Tag is looked up with count first, because [] on a missing key would add a 0 and make
    // the first sort ascending.
    if (extraColumn) {
        // An extra column keeps its own Tag: the first click sorts in descending order too.
        const int tag = extraTags_.count(column - base) != 0 ? extraTags_[column - base] : 2;
        if (folder != nullptr && folder->Items() != nullptr) {
            std::span<TCustomItem* const> now = folder->Items()->InOrder();
            // A copy made before the sort, since EntriesReorderedSince needs the order as it was.
            const std::vector<TCustomItem*> before(now.begin(), now.end());
            extra->Sort(*folder->Items(), column - base, tag != 0);
            sorted = EntriesReorderedSince(*folder, before);
            sortedFolder_ = folder;
            sortedExtra_ = column - base;
            sortedOrder_ = tag != 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
            AfterSort();
        }
        extraTags_[column - base] = tag == 0 ? 1 : 0;
        return sorted;
    }
    if (folder != nullptr && folder->Items() != nullptr) {
        int tag = columnTags_[column];
        sorted = SortFolderEntries(*folder, column, tag);
        sortedFolder_ = folder;
        sortedColumn_ = column;
        sortedExtra_ = -1;
        sortedOrder_ = tag != 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
        AfterSort();
    }
    // The Tag turns even when there was no folder list to sort.
    columnTags_[column] = columnTags_[column] == 0 ? 1 : 0;
    return sorted;
}

// The sorted... fields have to be set before this runs, as the indicator is drawn from them. The
// clicked entry is still the same one but may have another row, so clickedRow_ is looked up again.
void ProjectListView::AfterSort() {
    rows_->FolderReordered();
    ShowSortIndicatorOfFolder();
    if (clickedEntry_ != nullptr) {
        clickedRow_ = RowOfEntry(clickedEntry_);
    }
    rows_->Repaint();
}

// Only the last sort is remembered, together with its folder, so the arrow is hidden while another
// folder is selected. An extra column is stored without the list's own columns: 1 is header column
// 3 when there are two of them, and 4 when there are three.
void ProjectListView::ShowSortIndicatorOfFolder() {
    bool shown =
        sortedFolder_ != nullptr && sortedFolder_ == tree_.Selected() && rows_->CanMoveEntries();
    horizontalHeader()->setSortIndicatorShown(shown);
    if (shown) {
        horizontalHeader()->setSortIndicator(
            sortedExtra_ >= 0 ? model_->BaseColumnCount() + sortedExtra_ : sortedColumn_,
            sortedOrder_);
    }
}

// To be called once the folders are out of the tree, since Contains decides. A kept address could
// otherwise match a folder made later in the same place and give it an arrow that is not its own.
void ProjectListView::ForgetRemovedFolders() {
    if (sortedFolder_ != nullptr && !tree_.Contains(sortedFolder_)) {
        sortedFolder_ = nullptr;
        ShowSortIndicatorOfFolder();
    }
    rows_->FoldersRemoved();
}

// Gives the Tag by which the next click will sort: 2 for an extra column not clicked yet, the same
// start value as in SortByColumn, and 0 for a column that does not sort.
int ProjectListView::ColumnTag(int column) const {
    if (column == PathColumn || column == TitleColumn) {
        return columnTags_[column];
    }
    const int extraColumn = column - model_->BaseColumnCount();
    if (model_->ExtraColumns() != nullptr && extraColumn >= 0 && column < model_->columnCount()) {
        auto found = extraTags_.find(extraColumn);
        return found != extraTags_.end() ? found->second : 2;
    }
    return 0;
}

// Copy and remove need a selection, cut also needs movable entries, and paste needs movable
// entries but no selection. goToFolder may be null and works the other way round: it is enabled
// only while entries cannot be moved and the focused row has an entry.
void ProjectListView::UpdateEntryCommands(const EntryCommandItems& items, bool canPaste) const {
    bool selected = rows_->HasSelection();
    bool movable = rows_->CanMoveEntries();
    items.cut->setEnabled(selected && movable);
    items.copy->setEnabled(selected);
    items.remove->setEnabled(selected);
    items.paste->setEnabled(canPaste && movable);
    if (items.goToFolder != nullptr) {
        items.goToFolder->setEnabled(!movable && rows_->EntryAt(rows_->FocusedRow()) != nullptr);
    }
}

// Selection and focus are reported apart, as one can exist without the other. focusedCaption is
// field 0 and is filled only when hasFocus is true.
LaunchTarget ProjectListView::CurrentLaunchTarget() const {
    LaunchTarget target;
    target.anySelected = rows_->HasSelection();
    int focused = rows_->FocusedRow();
    TCustomItem* entry = focused >= 0 ? rows_->EntryAt(focused) : nullptr;
    target.hasFocus = entry != nullptr;
    if (entry != nullptr) {
        target.focusedCaption = entry->GetField(0);
    }
    return target;
}

void ProjectListView::ApplyListSettings(const stSettingParam& s) {
    setSelectionBehavior(s.RowSelect ? QAbstractItemView::SelectRows
                                     : QAbstractItemView::SelectItems);
    setShowGrid(s.GridLine);
    hotTrack_->SetEnabled(s.HotTrack);
    QPalette shown = palette();
    // Without a custom colour the base comes from the application's palette, not from this view's
    // own, which may still hold the colour of an earlier call.
    QColor background = s.UseBGColor ? ToQColor(s.BGColor, QApplication::palette(this))
                                     : QApplication::palette(this).color(QPalette::Base);
    shown.setColor(QPalette::Base, background);
    setPalette(shown);
    backgroundColour_ = s.UseBGColor ? s.BGColor : colour::SystemWindowColour;
}

// Reads the settings back from the view. SystemWindowColour stands for no custom colour, so a
// custom colour of exactly that value comes back as UseBGColor off, with BGColor set to
// NoCustomColour.
void ProjectListView::RefreshListSettings(stSettingParam& s) const {
    s.RowSelect = selectionBehavior() == QAbstractItemView::SelectRows;
    s.GridLine = showGrid();
    s.HotTrack = hotTrack_->Enabled();
    s.UseBGColor = backgroundColour_ != colour::SystemWindowColour;
    s.BGColor = s.UseBGColor ? backgroundColour_ : colour::NoCustomColour;
}

} // namespace velmora
