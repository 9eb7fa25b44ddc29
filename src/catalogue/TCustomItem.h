#pragma once
// One catalogue entry: an ordered list of CP932 text fields (0 the project folder path,
// 1 the game title) and the link to the following entry of its list.
//
// The entry also keeps its path and title as the project list's filter compares them. They are
// folded when the filter first asks and kept until SetField changes a field, so typing in the
// filter box never folds an entry again that did not change. Fields are written through
// SetField only; the catalogue's readers and sorts only read them.
//
// Every change of an entry's fields and of an entry list counts in CatalogueRevision, so that a
// copy taken of entries' texts (the filter's side-by-side block) knows whether it still holds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Grows with every change of any entry's fields or of any entry list; never repeats.
uint64_t CatalogueRevision();
void NoteCatalogueChange();

class TCustomItem {
public:
    TCustomItem() = default;
    TCustomItem(const TCustomItem&) = delete;
    TCustomItem& operator=(const TCustomItem&) = delete;

    // Grows Fields with empty texts so that the index exists, then sets it.
    void SetField(int index, const std::string& text);
    // The field, or the empty text when the entry has no such field.
    std::string GetField(int index) const;

    // Field 0 folded as a CP932 text and field 1 as a title (FilterText.h).
    std::string_view FoldedPath() const;
    std::string_view FoldedTitle() const;

    TCustomItem* Next = nullptr;
    std::vector<std::string> Fields;

private:
    void Fold() const;

    // The folded path and title in one block (one allocation per entry), split at pathLength.
    mutable std::string folded_;
    mutable uint32_t foldedPathLength_ = 0;
    mutable bool foldedValid_ = false;
};

} // namespace velmora
