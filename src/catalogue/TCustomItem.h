#pragma once
// One catalogue entry: an ordered list of CP932 text fields (0 the project folder path,
// 1 the game title) and the link to the following entry of its list.
#include <string>
#include <vector>

namespace velmora {

class TCustomItem {
public:
    TCustomItem() = default;
    TCustomItem(const TCustomItem&) = delete;
    TCustomItem& operator=(const TCustomItem&) = delete;

    // Grows Fields with empty texts so that the index exists, then sets it.
    void SetField(int index, const std::string& text);
    // The field, or the empty text when the entry has no such field.
    std::string GetField(int index) const;

    TCustomItem* Next = nullptr;
    std::vector<std::string> Fields;
};

} // namespace velmora
