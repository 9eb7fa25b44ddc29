/*
 * Stores an entry's texts compactly, short ones inside the item and others in one heap block, and
 * counts the changes of the catalogue. Assign chooses the layout, and the readers tell the two
 * apart with OnHeap. The setters replace the list as a whole and then call Changed, which raises
 * the shared revision and stamps the entry, so that folded copies can be seen to be out of date. A
 * view returned by Field points into the entry's storage and must not be used after the next
 * setter call.
 */
#include "catalogue/TCustomItem.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "catalogue/FilterText.h"

namespace velmora {
namespace {

// Relaxed access keeps the count exact but orders no other memory: a thread that sees a new
// revision is not thereby sure to see the changed entries.
std::atomic<uint64_t> catalogueRevision{0};

uint32_t ReadU32(const char* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

uint64_t CatalogueRevision() {
    return catalogueRevision.load(std::memory_order_relaxed);
}

void NoteCatalogueChange() {
    catalogueRevision.fetch_add(1, std::memory_order_relaxed);
}

TCustomItem::FieldList::~FieldList() {
    if (OnHeap()) {
        std::free(const_cast<char*>(Heap()));
    }
}

const char* TCustomItem::FieldList::Heap() const {
    const char* heap;
    std::memcpy(&heap, bytes_, sizeof heap);
    return heap;
}

std::size_t TCustomItem::FieldList::size() const {
    if (OnHeap()) {
        return ReadU32(Heap());
    }
    // The last byte holds the count of an inline list; for a heap block Assign writes kOnHeap
    // there instead.
    return static_cast<unsigned char>(bytes_[kInlineBytes - 1]);
}

// An index past the end reads as an empty text, just like a field that is empty.
std::string_view TCustomItem::FieldList::operator[](std::size_t index) const {
    if (OnHeap()) {
        const char* heap = Heap();
        const uint32_t count = ReadU32(heap);
        if (index >= count) {
            return {};
        }
        const char* texts = heap + 4 + 4 * std::size_t{count};
        // The block holds the count, the end offset of each text, then the texts. For "ab" and
        // "cde" that is 2, 2, 5 and the texts from byte 12; field 1 runs from 2 to 5.
        const uint32_t begin = index == 0 ? 0 : ReadU32(heap + 4 + 4 * (index - 1));
        return std::string_view(texts + begin, ReadU32(heap + 4 + 4 * index) - begin);
    }
    const std::size_t count = static_cast<unsigned char>(bytes_[kInlineBytes - 1]);
    if (index >= count) {
        return {};
    }
    // Inline, one length byte per field comes before the texts, so a start is the sum of the
    // lengths before it: for "ab" and "cde" field 1 starts at 2.
    const char* texts = bytes_ + count;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index; ++i) {
        begin += static_cast<unsigned char>(bytes_[i]);
    }
    return std::string_view(texts + begin, static_cast<unsigned char>(bytes_[index]));
}

TCustomItem::FieldList::operator std::vector<std::string>() const {
    std::vector<std::string> fields;
    fields.reserve(size());
    for (std::string_view field : *this) {
        fields.emplace_back(field);
    }
    return fields;
}

bool TCustomItem::FieldList::operator==(const std::vector<std::string>& other) const {
    if (other.size() != size()) {
        return false;
    }
    for (std::size_t i = 0; i < other.size(); ++i) {
        if ((*this)[i] != other[i]) {
            return false;
        }
    }
    return true;
}

void TCustomItem::FieldList::Assign(const std::string_view* fields, std::size_t count) {
    std::size_t bytes = 0;
    bool shortFields = true;
    for (std::size_t i = 0; i < count; ++i) {
        bytes += fields[i].size();
        // A longer text would not fit its single length byte.
        shortFields = shortFields && fields[i].size() <= 0xff;
    }
    // Freed only at the end, because the given fields may point into this block, as they do in
    // SetField.
    char* old = OnHeap() ? const_cast<char*>(Heap()) : nullptr;
    // Inline: the lengths, the texts and the count byte.
    if (shortFields && count < kOnHeap && count + bytes + 1 <= kInlineBytes) {
        // Built aside, since the fields may lie in bytes_ itself. "ab" and "cde" need 2 + 5 + 1 =
        // 8 bytes.
        char inlineBytes[kInlineBytes] = {};
        std::size_t at = count;
        for (std::size_t i = 0; i < count; ++i) {
            inlineBytes[i] = static_cast<char>(fields[i].size());
            std::memcpy(inlineBytes + at, fields[i].data(), fields[i].size());
            at += fields[i].size();
        }
        inlineBytes[kInlineBytes - 1] = static_cast<char>(count);
        std::memcpy(bytes_, inlineBytes, kInlineBytes);
    } else {
        const std::size_t head = 4 + 4 * count;
        char* heap = static_cast<char*>(std::malloc(head + bytes));
        // Nothing has been changed yet, so the list keeps its old fields when this throws.
        if (heap == nullptr) {
            throw std::bad_alloc();
        }
        const uint32_t count32 = static_cast<uint32_t>(count);
        std::memcpy(heap, &count32, 4);
        uint32_t end = 0;
        for (std::size_t i = 0; i < count; ++i) {
            std::memcpy(heap + head + end, fields[i].data(), fields[i].size());
            end += static_cast<uint32_t>(fields[i].size());
            std::memcpy(heap + 4 + 4 * i, &end, 4);
        }
        // Overwritten only now that the texts, which may have been inline here, are copied.
        std::memset(bytes_, 0, kInlineBytes);
        std::memcpy(bytes_, &heap, sizeof heap);
        bytes_[kInlineBytes - 1] = static_cast<char>(kOnHeap);
    }
    std::free(old);
}

void TCustomItem::Changed() {
    NoteCatalogueChange();
    // Keeps the low 32 bits of the revision.
    stamp_ = static_cast<uint32_t>(CatalogueRevision());
}

void TCustomItem::SetField(int index, std::string_view text) {
    if (index < 0) {
        return;
    }
    // The list grows as needed but does not shrink: setting field 3 of a list of two makes four,
    // with field 2 empty.
    const std::size_t wanted = std::max(Fields.size(), static_cast<std::size_t>(index) + 1);
    // The fields as they will be; they may lie inside the old ones (the text too), which are
    // read before they are replaced.
    std::vector<std::string_view> fields(wanted);
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        fields[i] = Fields[i];
    }
    fields[static_cast<std::size_t>(index)] = text;
    Fields.Assign(fields.data(), fields.size());
    Changed();
}

void TCustomItem::SetFields(std::initializer_list<std::string_view> fields) {
    Fields.Assign(fields.begin(), fields.size());
    Changed();
}

void TCustomItem::SetFields(const std::vector<std::string_view>& fields) {
    Fields.Assign(fields.data(), fields.size());
    Changed();
}

std::string TCustomItem::GetField(int index) const {
    return std::string(Field(index));
}

std::string_view TCustomItem::Field(int index) const {
    return index < 0 ? std::string_view() : Fields[static_cast<std::size_t>(index)];
}

// Folded anew on each call; a missing field is folded as an empty text.
std::string TCustomItem::FoldedPath() const {
    return FoldCp932(Field(0));
}

std::string TCustomItem::FoldedTitle() const {
    return FoldTitle(Field(1));
}

} // namespace velmora
