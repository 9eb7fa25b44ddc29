#pragma once
// 最近プレイしたゲーム: of the entries of every folder that the filter's words hold, those
// that were played (or test-played), the most recently played first.
#include "catalogue/ui/EntryScope.h"

namespace velmora {

class PlayHistory;

class RecentScope : public EntryScope {
public:
    explicit RecentScope(const PlayHistory& history) : history_(history) {}
    void Choose(std::vector<ShownEntry>& rows) const override;

private:
    const PlayHistory& history_;
};

} // namespace velmora
