#include "catalogue/TCustomItem.h"

#include <atomic>

#include "catalogue/FilterText.h"

namespace velmora {
namespace {

std::atomic<uint64_t> catalogueRevision{0};

} // namespace

uint64_t CatalogueRevision() {
    return catalogueRevision.load(std::memory_order_relaxed);
}

void NoteCatalogueChange() {
    catalogueRevision.fetch_add(1, std::memory_order_relaxed);
}

void TCustomItem::SetField(int index, const std::string& text) {
    if (index < 0) {
        return;
    }
    auto wanted = static_cast<size_t>(index) + 1;
    if (Fields.size() < wanted) {
        Fields.resize(wanted);
    }
    Fields[static_cast<size_t>(index)] = text;
    NoteCatalogueChange();
    if (foldedValid_) {
        foldedValid_ = false;
        std::string().swap(folded_);
    }
}

std::string TCustomItem::GetField(int index) const {
    if (index >= 0 && static_cast<size_t>(index) < Fields.size()) {
        return Fields[static_cast<size_t>(index)];
    }
    return std::string();
}

void TCustomItem::Fold() const {
    static const std::string kNone;
    const std::string& path = Fields.size() > 0 ? Fields[0] : kNone;
    const std::string& title = Fields.size() > 1 ? Fields[1] : kNone;
    std::string foldedPath = FoldCp932(path);
    std::string foldedTitle = FoldTitle(title);
    folded_.clear();
    folded_.reserve(foldedPath.size() + foldedTitle.size());
    folded_ += foldedPath;
    folded_ += foldedTitle;
    foldedPathLength_ = static_cast<uint32_t>(foldedPath.size());
    foldedValid_ = true;
}

std::string_view TCustomItem::FoldedPath() const {
    if (!foldedValid_) {
        Fold();
    }
    return std::string_view(folded_).substr(0, foldedPathLength_);
}

std::string_view TCustomItem::FoldedTitle() const {
    if (!foldedValid_) {
        Fold();
    }
    return std::string_view(folded_).substr(foldedPathLength_);
}

} // namespace velmora
