#include "catalogue/TCustomItem.h"

namespace velmora {

void TCustomItem::SetField(int index, const std::string& text) {
    if (index < 0) {
        return;
    }
    auto wanted = static_cast<size_t>(index) + 1;
    if (Fields.size() < wanted) {
        Fields.resize(wanted);
    }
    Fields[static_cast<size_t>(index)] = text;
}

std::string TCustomItem::GetField(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < Fields.size()) {
        return Fields[static_cast<size_t>(index)];
    }
    return std::string();
}

} // namespace velmora
