#pragma once
// The project list's columns of play figures, 「最終プレイ」 「プレイ時間」 「回数」: off until the
// user chooses them, in the View menu or the list header's own menu (the same three items),
// always in that order after the list's own columns; each keeps its width in Velmora.ini and
// sorts the folder on a header click. A game's row shows its new figures as soon as the
// history has them.
#include <QLocale>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "catalogue/ui/EntryColumns.h"
#include "settings/LayoutValues.h"

class QAction;
class QMenu;

namespace velmora {

class PlayHistory;
class ProjectListView;

class HistoryColumns : public QObject, public EntryColumns {
    Q_OBJECT
public:
    enum Kind { LastPlayed = 0, PlayTime = 1, Plays = 2 };
    static constexpr int kKindCount = 3;

    HistoryColumns(PlayHistory& history, ProjectListView& list, QObject* parent = nullptr);

    // The check item of a column: ticked while it is shown.
    QAction* Item(Kind kind) const { return items_[kind]; }
    // The list header's menu of the three.
    QMenu* HeaderMenu() const { return headerMenu_; }
    void SetShown(Kind kind, bool shown);
    bool Shown(Kind kind) const;

    void ApplyLayout(const PlayColumnsLayout& layout);
    PlayColumnsLayout Layout() const;

    int Count() const override { return static_cast<int>(shown_.size()); }
    QVariant HeaderData(int column, int role) const override;
    QVariant Data(const TCustomItem& entry, int column, int role) const override;
    int Width(int column) const override;
    void SetWidth(int column, int width) override;
    void Sort(TCustomItems& items, int column, bool descending) const override;

private:
    // The texts of a game's three cells, made once until its figures change: a list that
    // paints 100,000 rows asks for each cell again and again, and a date in the desktop's
    // form costs far more to make than to look up.
    struct Texts {
        std::array<QString, kKindCount> cells;
    };
    const Texts& TextsOf(const std::string& path) const;
    // Where a shown column would stand among the shown ones.
    int PlaceOf(Kind kind) const;
    void Refresh();

    PlayHistory& history_;
    ProjectListView& list_;
    std::vector<Kind> shown_; // in the order of Kind
    std::array<int, kKindCount> widths_{};
    std::array<QAction*, kKindCount> items_{};
    QMenu* headerMenu_ = nullptr;
    QLocale locale_ = QLocale::system();
    mutable std::unordered_map<std::string, Texts> texts_;
    // The row asked for last: its cells are asked one after the other, and while the
    // catalogue does not change the entry's path is the same.
    mutable const TCustomItem* lastEntry_ = nullptr;
    mutable std::uint64_t lastRevision_ = 0;
    mutable const Texts* lastTexts_ = nullptr;
};

} // namespace velmora
