#pragma once
// The resources of a Windows executable (PE32 or PE32+), found in its file without running it:
// the directory of types, names and languages, and the data each leads to. The file is
// someone else's, so any bytes are taken: every offset and size is checked against the bytes
// present, and a file that is not a well-formed executable has no resources.
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::pe {

// The bytes of [offset, offset + length) of data; none unless all of them are there. Offsets
// come from the file as 32-bit numbers and are added in 64 bits, so no sum wraps around.
std::optional<std::string_view> Slice(std::string_view data, std::uint64_t offset,
                                      std::uint64_t length);

// Little-endian fields of a slice whose length the caller has already checked.
std::uint16_t Le16(std::string_view s, std::size_t at);
std::uint32_t Le32(std::string_view s, std::size_t at);

inline constexpr std::uint32_t kHighBit = 0x80000000u;

// The sections of a PE file, through which the resources' virtual addresses (RVAs) are found
// in the file. Only the part of a section that is stored in the file counts: the rest is
// zero-filled in memory and holds no resource data.
class PeSections {
public:
    PeSections(std::string_view file, std::string_view table) : file_(file), table_(table) {}

    // The file's bytes from rva to the end of the stored part of the section holding it, cut at
    // the end of the file (a truncated file still has its first resources).
    std::optional<std::string_view> From(std::uint32_t rva) const;
    // [rva, rva + length) from the file; none unless it lies wholly in one section's stored part.
    std::optional<std::string_view> At(std::uint32_t rva, std::uint32_t length) const;

    static constexpr std::size_t kSectionSize = 40;

private:
    std::string_view file_;
    std::string_view table_;
};

// The pieces of a PE file its resources are read from.
struct PeResources {
    PeSections sections;
    std::string_view root; // from the resource directory's root to the end of its section
};

std::optional<PeResources> FindResources(std::string_view file);

// One entry of a resource directory: a name or number, and what it leads to.
struct ResourceEntry {
    std::uint32_t name;   // high bit set: offset of a name; else the number
    std::uint32_t target; // high bit set: offset of a directory; else of a data entry
};

// The entries of the resource directory at offset (from the root); their count is taken only as
// far as the bytes are there.
class ResourceDirectory {
public:
    static std::optional<ResourceDirectory> At(std::string_view root, std::uint32_t offset);

    std::size_t Count() const { return entries_.size() / 8; }
    ResourceEntry Entry(std::size_t i) const {
        return {Le32(entries_, i * 8), Le32(entries_, i * 8 + 4)};
    }
    // The first entry with that number; none when there is none.
    std::optional<ResourceEntry> Numbered(std::uint32_t number) const;

private:
    explicit ResourceDirectory(std::string_view entries) : entries_(entries) {}
    std::string_view entries_;
};

// The directory an entry of the first or second level leads to; none when it leads to data.
std::optional<ResourceDirectory> Below(std::string_view root, const ResourceEntry& entry);
// The data an entry of the third level (a language) leads to; none when it leads further.
std::optional<std::string_view> DataOf(const PeResources& pe, const ResourceEntry& entry);

// The data of the first resource of a type in the directory's own order (its first name, in its
// first language), and that language. The three levels are type, name and language; deeper
// ones are never looked at, so a directory that leads back to itself ends the walk there.
struct FirstResource {
    std::string_view data;
    std::uint32_t language;
};
std::optional<FirstResource> FirstOfType(const PeResources& pe, std::uint32_t type);

} // namespace velmora::pe
