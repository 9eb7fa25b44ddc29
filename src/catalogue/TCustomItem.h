#pragma once
// One catalogue entry: an ordered list of CP932 text fields (0 the project folder path,
// 1 the game title) and the link to the following entry of its list.
//
// An entry holds its fields in one piece of memory: inside the entry itself while they are
// short (a path and a title of the usual lengths), else in one allocation of their own, never
// a std::string and a vector per field. A catalogue of a million entries then takes about
// twice its file's size. The fields are read as string views (Fields[i], Field(i)) and written
// through SetField / SetFields only.
//
// Every change of an entry's fields and of an entry list counts in CatalogueRevision, so that a
// copy taken of entries' texts (the filter's side-by-side block) knows whether it still holds;
// each entry also carries the stamp of its own last change (FieldsStamp), so that such a copy
// taken anew reuses what it had for the entries that did not change.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Grows with every change of any entry's fields or of any entry list; never repeats.
uint64_t CatalogueRevision();
void NoteCatalogueChange();

class TCustomItem {
public:
    // The fields of an entry, read-only: size(), empty(), [i] and iteration give string views;
    // converts to and compares with a vector of strings.
    class FieldList {
    public:
        FieldList() = default;
        ~FieldList();
        FieldList(const FieldList&) = delete;
        FieldList& operator=(const FieldList&) = delete;

        std::size_t size() const;
        bool empty() const { return size() == 0; }
        std::string_view operator[](std::size_t index) const;

        class Iterator {
        public:
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            Iterator(const FieldList* list, std::size_t index) : list_(list), index_(index) {}
            std::string_view operator*() const { return (*list_)[index_]; }
            Iterator& operator++() {
                ++index_;
                return *this;
            }
            bool operator==(const Iterator& other) const { return index_ == other.index_; }
            bool operator!=(const Iterator& other) const { return index_ != other.index_; }

        private:
            const FieldList* list_;
            std::size_t index_;
        };
        Iterator begin() const { return {this, 0}; }
        Iterator end() const { return {this, size()}; }

        operator std::vector<std::string>() const;
        bool operator==(const std::vector<std::string>& other) const;

    private:
        friend class TCustomItem;
        void Assign(const std::string_view* fields, std::size_t count);

        // Inline: byte kInlineBytes - 1 is the count (< 0x80), then one length byte per field,
        // then the texts. Else that byte is kOnHeap and the first bytes hold the pointer to
        // [uint32 count][uint32 end of each field][texts].
        static constexpr std::size_t kInlineBytes = 44;
        static constexpr unsigned char kOnHeap = 0x80;
        bool OnHeap() const {
            return static_cast<unsigned char>(bytes_[kInlineBytes - 1]) == kOnHeap;
        }
        const char* Heap() const;
        char bytes_[kInlineBytes] = {};
    };

    TCustomItem() = default;
    TCustomItem(const TCustomItem&) = delete;
    TCustomItem& operator=(const TCustomItem&) = delete;

    // Grows Fields with empty texts so that the index exists, then sets it.
    void SetField(int index, std::string_view text);
    // Replaces every field at once (as the catalogue's reader does).
    void SetFields(std::initializer_list<std::string_view> fields);
    void SetFields(const std::vector<std::string_view>& fields);
    // The field, or the empty text when the entry has no such field.
    std::string GetField(int index) const;
    std::string_view Field(int index) const;

    // Field 0 folded as a CP932 text and field 1 as a title (FilterText.h), made when asked.
    std::string FoldedPath() const;
    std::string FoldedTitle() const;
    // The CatalogueRevision of the entry's last change of fields.
    uint32_t FieldsStamp() const { return stamp_; }

    TCustomItem* Next = nullptr;

private:
    void Changed();

    uint32_t stamp_ = 0;

public:
    FieldList Fields;
};

} // namespace velmora
