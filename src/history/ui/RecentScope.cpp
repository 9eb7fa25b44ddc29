/*
 * Narrows the filter's rows to played games, ordered by their last play, by refilling the vector
 * it is given.
 */
#include "history/ui/RecentScope.h"

#include <algorithm>

#include "catalogue/TCustomItem.h"
#include "history/ui/PlayHistory.h"

namespace velmora {

void RecentScope::Choose(std::vector<ShownEntry>& rows) const {
    struct Played {
        std::int64_t lastPlayedMs;
        ShownEntry row;
    };
    std::vector<Played> played;
    for (const ShownEntry& row : rows) {
        // A row without figures, without a play or without a time of last play is left out.
        const PlayFigures* figures = history_.FiguresOf(row.entry->GetField(0));
        if (figures != nullptr && figures->Played() && figures->lastPlayedMs) {
            played.push_back({*figures->lastPlayedMs, row});
        }
    }
    // Entries of the same game (copies in several folders) keep their tree order.
    std::stable_sort(played.begin(), played.end(), [](const Played& a, const Played& b) {
        // Greater first means newest first: times 50, 90, 50 for A, B, C come out as B, A, C.
        return a.lastPlayedMs > b.lastPlayedMs;
    });
    rows.clear();
    for (const Played& entry : played) {
        rows.push_back(entry.row);
    }
}

} // namespace velmora
