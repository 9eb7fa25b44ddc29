#pragma once
// Project folder paths (CP932) as file names compare on Windows: single-byte ASCII letters
// equal regardless of case, everything else byte for byte. Double-byte characters are kept
// whole, so a trail byte that happens to be a letter (0x83 0x61, 0x83 0x41) is never folded.
// Lets the duplicate test of a search cost one lookup per found project whatever the length
// of the folder's list.
#include <string>
#include <string_view>
#include <unordered_set>

namespace velmora {

class FoldedPathSet {
public:
    static std::string Fold(std::string_view path);

    void Add(std::string_view path) { folded_.insert(Fold(path)); }
    bool Contains(std::string_view path) const { return folded_.count(Fold(path)) != 0; }
    void Reserve(size_t count) { folded_.reserve(count); }
    size_t Size() const { return folded_.size(); }

private:
    std::unordered_set<std::string> folded_;
};

} // namespace velmora
