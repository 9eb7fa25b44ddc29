#include "catalogue/ui/ProjectListView.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>

#include "catalogue/ProjectOrder.h"
#include "catalogue/ui/HotTrackDelegate.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListFont.h"
#include "catalogue/ui/ProjectListModel.h"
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
    setColumnWidth(PathColumn, 360);
    setColumnWidth(TitleColumn, 150);
    rows_ = std::make_unique<ProjectListController>(tree_, *this, *model_);
    // Seen before the view itself handles the event, so a click reads the focus it leaves.
    viewport()->installEventFilter(this);
}

ProjectListView::~ProjectListView() {
    viewport()->removeEventFilter(this);
}

bool ProjectListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            emit Clicked();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            emit DoubleClicked();
        }
    }
    return QTableView::eventFilter(watched, event);
}

std::optional<QString> ProjectListView::FocusedTitleLine() const {
    int focused = rows_->FocusedRow();
    if (focused < 0) {
        return std::nullopt;
    }
    TCustomItem* entry = rows_->EntryAt(focused);
    std::string title = entry != nullptr ? entry->GetField(1) : std::string();
    return ToQString(title) + QStringLiteral("\r\n");
}

void ProjectListView::DispatchDblClick(int action) {
    auto run = [](const std::function<void()>& command) {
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

void ProjectListView::SortByColumn(int column) {
    if (column != PathColumn && column != TitleColumn) {
        return;
    }
    Folder* folder = tree_.Selected();
    if (folder != nullptr && folder->Items() != nullptr) {
        int tag = columnTags_[column];
        SortEntries(*folder->Items(), column, tag);
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(column,
                                             tag != 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
        rows_->Repaint();
    }
    columnTags_[column] = columnTags_[column] == 0 ? 1 : 0;
}

int ProjectListView::ColumnTag(int column) const {
    return (column == PathColumn || column == TitleColumn) ? columnTags_[column] : 0;
}

void ProjectListView::UpdateEntryCommands(const EntryCommandItems& items, bool canPaste) const {
    bool selected = rows_->HasSelection();
    items.cut->setEnabled(selected);
    items.copy->setEnabled(selected);
    items.remove->setEnabled(selected);
    items.paste->setEnabled(canPaste);
}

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
    QColor background = s.UseBGColor ? ToQColor(s.BGColor, QApplication::palette(this))
                                     : QApplication::palette(this).color(QPalette::Base);
    shown.setColor(QPalette::Base, background);
    setPalette(shown);
    backgroundColour_ = s.UseBGColor ? s.BGColor : colour::SystemWindowColour;
}

void ProjectListView::RefreshListSettings(stSettingParam& s) const {
    s.RowSelect = selectionBehavior() == QAbstractItemView::SelectRows;
    s.GridLine = showGrid();
    s.HotTrack = hotTrack_->Enabled();
    s.UseBGColor = backgroundColour_ != colour::SystemWindowColour;
    s.BGColor = s.UseBGColor ? backgroundColour_ : colour::NoCustomColour;
}

} // namespace velmora
