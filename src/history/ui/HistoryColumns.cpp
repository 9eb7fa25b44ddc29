/*
 * Supplies the project list with optional columns of play figures and keeps them in step with
 * their check items, the saved layout and the history. shown_ holds the visible kinds in enum
 * order, and a column number from the list is an index into it, not a Kind. Ticking an item,
 * applying a layout or calling SetShown directly ends in the same place, which changes shown_
 * through the list's model. Cell texts come from PlayHistory and are kept per path until the
 * history signals a change.
 */
#include "history/ui/HistoryColumns.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>
#include <limits>

#include "catalogue/TCustomItem.h"
#include "catalogue/TCustomItems.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectListModel.h"
#include "catalogue/ui/ProjectListView.h"
#include "history/ui/PlayFigureTexts.h"
#include "history/ui/PlayHistory.h"

namespace velmora {
namespace {

// The fixed texts of one column; the object name is what the menu item can be found by.
struct KindInfo {
    const char* caption;     // UTF-8
    const char* itemCaption; // the menu item's, with its access key
    const char* itemName;
};

// Indexed by Kind, so the rows must stand in the order of the enum.
const KindInfo kKinds[HistoryColumns::kKindCount] = {
    {"最終プレイ", "最終プレイ(&L)", "MenuItem_LastPlayedColumn"},
    {"プレイ時間", "プレイ時間(&P)", "MenuItem_PlayTimeColumn"},
    {"回数", "回数(&N)", "MenuItem_PlaysColumn"},
};

// Maps a Kind to its field in the saved layout, so that loops over the kinds can read and write
// the named fields. The order must be that of the enum here too.
PlayColumnLayout PlayColumnsLayout::*const kLayoutOf[HistoryColumns::kKindCount] = {
    &PlayColumnsLayout::LastPlayed, &PlayColumnsLayout::PlayTime, &PlayColumnsLayout::Plays};

} // namespace

HistoryColumns::HistoryColumns(PlayHistory& history, ProjectListView& list, QObject* parent)
    : QObject(parent), history_(history), list_(list) {
    const PlayColumnsLayout defaults;
    headerMenu_ = new QMenu(&list_);
    headerMenu_->setObjectName(QStringLiteral("ListHeader_PopupMenu"));
    for (int kind = 0; kind < kKindCount; ++kind) {
        widths_[kind] = (defaults.*kLayoutOf[kind]).Width;
        QAction* item = new QAction(QString::fromUtf8(kKinds[kind].itemCaption), headerMenu_);
        item->setObjectName(QString::fromLatin1(kKinds[kind].itemName));
        item->setCheckable(true);
        // Fires for a click of the user and for setChecked alike, so SetShown has to cope with
        // being called from within itself.
        connect(item, &QAction::toggled, this,
                [this, kind](bool on) { SetShown(static_cast<Kind>(kind), on); });
        items_[kind] = item;
        headerMenu_->addAction(item);
    }
    QHeaderView* header = list_.horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint& at) { headerMenu_->popup(header->mapToGlobal(at)); });
    list_.SetExtraColumns(this);
    connect(&history_, &PlayHistory::FiguresReset, this, [this] {
        // lastTexts_ points into texts_, so it is dropped before the map's entries go; otherwise
        // the next Data call could follow a dangling pointer.
        lastTexts_ = nullptr;
        texts_.clear();
        Refresh();
    });
    connect(&history_, &PlayHistory::GameChanged, this, [this](const QByteArray& path) {
        // Dropped even if the last row was another game's: Data then just looks its texts up
        // again.
        lastTexts_ = nullptr;
        texts_.erase(path.toStdString());
        Refresh();
    });
}

// Gives the cached texts of a path, making them on first request. The reference stays good while
// other paths are added, since an unordered_map does not move its elements when it grows; it ends
// when the entry is erased or the map cleared.
const HistoryColumns::Texts& HistoryColumns::TextsOf(const std::string& path) const {
    auto found = texts_.find(path);
    if (found != texts_.end()) {
        return found->second;
    }
    // Null for a game without figures, whose cells then read "—", "0:00" and "0".
    const PlayFigures* figures = history_.FiguresOf(path);
    Texts texts;
    texts.cells[LastPlayed] =
        LastPlayedText(figures != nullptr ? figures->lastPlayedMs : std::nullopt, locale_);
    texts.cells[PlayTime] = PlayTimeText(figures != nullptr ? figures->playMs : 0);
    texts.cells[Plays] = QString::number(figures != nullptr ? figures->plays : 0);
    return texts_.emplace(path, std::move(texts)).first->second;
}

void HistoryColumns::Refresh() {
    // The figures are no part of the catalogue: the cells are painted anew, and no change of
    // the list's data is announced (which would count as a change of the catalogue).
    list_.viewport()->update();
    list_.Rows().ScopeChanged();
}

int HistoryColumns::PlaceOf(Kind kind) const {
    // The first position whose kind is not smaller. With LastPlayed and Plays shown, PlayTime gets
    // 1 and so lands between them.
    return static_cast<int>(std::lower_bound(shown_.begin(), shown_.end(), kind) - shown_.begin());
}

bool HistoryColumns::Shown(Kind kind) const {
    return std::binary_search(shown_.begin(), shown_.end(), kind);
}

void HistoryColumns::SetShown(Kind kind, bool shown) {
    if (Shown(kind) != shown) {
        const int place = PlaceOf(kind);
        if (shown) {
            // The change of shown_ is handed to the model, which runs it at its own moment. The
            // callback holds local variables by reference, so it must run before this call
            // returns.
            list_.Model().InsertExtraColumn(place,
                                            [&] { shown_.insert(shown_.begin() + place, kind); });
        } else {
            list_.Model().RemoveExtraColumn(place, [&] { shown_.erase(shown_.begin() + place); });
        }
    }
    // Brings the tick along when the change came from code, such as ApplyLayout, and not from the
    // menu.
    if (items_[kind]->isChecked() != shown) {
        items_[kind]->setChecked(shown); // comes back here and finds nothing to do
    }
}

void HistoryColumns::ApplyLayout(const PlayColumnsLayout& layout) {
    for (int kind = 0; kind < kKindCount; ++kind) {
        const PlayColumnLayout& column = layout.*kLayoutOf[kind];
        // Set before the column is shown, so that it appears at its saved width. A hidden column
        // keeps its width as well, and Layout writes it back.
        widths_[kind] = column.Width;
        SetShown(static_cast<Kind>(kind), column.Shown);
    }
}

PlayColumnsLayout HistoryColumns::Layout() const {
    PlayColumnsLayout layout;
    for (int kind = 0; kind < kKindCount; ++kind) {
        layout.*kLayoutOf[kind] = {Shown(static_cast<Kind>(kind)), widths_[kind]};
    }
    return layout;
}

QVariant HistoryColumns::HeaderData(int column, int role) const {
    if (column < 0 || column >= Count()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QString::fromUtf8(kKinds[shown_[static_cast<size_t>(column)]].caption);
    }
    return {};
}

QVariant HistoryColumns::Data(const TCustomItem& entry, int column, int role) const {
    if (column < 0 || column >= Count()) {
        return {};
    }
    // With PlayTime and Plays shown, column 1 is Plays, though its Kind is 2.
    const Kind kind = shown_[static_cast<size_t>(column)];
    if (role == Qt::TextAlignmentRole) {
        return kind == LastPlayed ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const std::uint64_t revision = CatalogueRevision();
    // The entry's address alone does not prove that the path is unchanged, so the catalogue's
    // revision has to match too. A hit spares the other cells of a row the lookup by path.
    if (lastTexts_ == nullptr || lastEntry_ != &entry || lastRevision_ != revision) {
        lastTexts_ = &TextsOf(entry.GetField(0));
        lastEntry_ = &entry;
        lastRevision_ = revision;
    }
    return lastTexts_->cells[kind];
}

int HistoryColumns::Width(int column) const {
    return column >= 0 && column < Count() ? widths_[shown_[static_cast<size_t>(column)]] : 0;
}

void HistoryColumns::SetWidth(int column, int width) {
    // A width of zero or less is ignored, so the last usable one is kept.
    if (column >= 0 && column < Count() && width > 0) {
        widths_[shown_[static_cast<size_t>(column)]] = width;
    }
}

// Sorts in three passes: one key per item, a sort of the keys, then the new order given to the
// list. Taking the keys first means one history lookup per item instead of one per comparison.
void HistoryColumns::Sort(TCustomItems& items, int column, bool descending) const {
    if (column < 0 || column >= Count()) {
        return;
    }
    const Kind kind = shown_[static_cast<size_t>(column)];
    struct Keyed {
        std::int64_t key;
        TCustomItem* item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(static_cast<size_t>(items.Count));
    for (TCustomItem* item : items.InOrder()) {
        const PlayFigures* figures = history_.FiguresOf(item->GetField(0));
        std::int64_t key = 0;
        switch (kind) {
        case LastPlayed:
            // Never played: before every time.
            key = figures != nullptr && figures->lastPlayedMs
                      ? *figures->lastPlayedMs
                      : std::numeric_limits<std::int64_t>::min();
            break;
        case PlayTime:
            key = figures != nullptr ? figures->playMs : 0;
            break;
        case Plays:
            key = figures != nullptr ? figures->plays : 0;
            break;
        }
        keyed.push_back({key, item});
    }
    // Descending swaps the operands rather than reversing the result, so equal keys keep their
    // former order both ways. Items A, B, C with 3, 0, 3 plays become B, A, C ascending and A, C,
    // B descending.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed& a, const Keyed& b) {
        return descending ? b.key < a.key : a.key < b.key;
    });
    std::vector<TCustomItem*> order;
    order.reserve(keyed.size());
    for (const Keyed& k : keyed) {
        order.push_back(k.item);
    }
    items.Reorder(order);
}

} // namespace velmora
