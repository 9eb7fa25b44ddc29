#include "launch/ExeIconReader.h"

#include <algorithm>
#include <cstdint>

#include "common/AtomicFile.h"

namespace velmora {
namespace {

constexpr std::uint32_t kIconType = 3;       // RT_ICON
constexpr std::uint32_t kIconGroupType = 14; // RT_GROUP_ICON
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr int kSmallIconSize = 16;

// The bytes of [offset, offset + length) of data; none unless all of them are there. Offsets
// come from the file as 32-bit numbers and are added in 64 bits, so no sum wraps around.
std::optional<std::string_view> Slice(std::string_view data, std::uint64_t offset,
                                      std::uint64_t length) {
    if (offset > data.size() || length > data.size() - offset) {
        return std::nullopt;
    }
    return data.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// Little-endian fields of a slice whose length the caller has already checked.
std::uint16_t Le16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

std::uint32_t Le32(std::string_view s, std::size_t at) {
    const std::uint32_t high = Le16(s, at + 2);
    return high << 16 | Le16(s, at);
}

// The sections of a PE file, through which the resources' virtual addresses (RVAs) are found
// in the file. Only the part of a section that is stored in the file counts: the rest is
// zero-filled in memory and holds no resource data.
class PeSections {
public:
    PeSections(std::string_view file, std::string_view table) : file_(file), table_(table) {}

    // The file's bytes from rva to the end of the stored part of the section holding it, cut at
    // the end of the file (a truncated file still has its first resources).
    std::optional<std::string_view> From(std::uint32_t rva) const {
        for (std::size_t at = 0; at + kSectionSize <= table_.size(); at += kSectionSize) {
            const std::uint32_t start = Le32(table_, at + 12);
            const std::uint32_t storedSize = Le32(table_, at + 16);
            const std::uint32_t fileOffset = Le32(table_, at + 20);
            if (rva < start || rva - start >= storedSize) {
                continue;
            }
            const std::uint64_t begin = std::uint64_t{fileOffset} + (rva - start);
            if (begin >= file_.size()) {
                return std::nullopt;
            }
            const std::uint64_t end = std::uint64_t{fileOffset} + storedSize;
            return file_.substr(
                static_cast<std::size_t>(begin),
                static_cast<std::size_t>(std::min<std::uint64_t>(end, file_.size()) - begin));
        }
        return std::nullopt;
    }

    // [rva, rva + length) from the file; none unless it lies wholly in one section's stored part.
    std::optional<std::string_view> At(std::uint32_t rva, std::uint32_t length) const {
        const auto rest = From(rva);
        if (!rest) {
            return std::nullopt;
        }
        return Slice(*rest, 0, length);
    }

    static constexpr std::size_t kSectionSize = 40;

private:
    std::string_view file_;
    std::string_view table_;
};

// The pieces of a PE file the icon is read from.
struct PeResources {
    PeSections sections;
    std::string_view root; // from the resource directory's root to the end of its section
};

std::optional<PeResources> FindResources(std::string_view file) {
    const auto dos = Slice(file, 0, 64);
    if (!dos || Le16(*dos, 0) != 0x5A4D) { // "MZ"
        return std::nullopt;
    }
    const std::uint32_t peOffset = Le32(*dos, 0x3C);
    const auto headers = Slice(file, peOffset, 4 + 20);
    if (!headers || headers->substr(0, 4) != std::string_view("PE\0\0", 4)) {
        return std::nullopt;
    }
    const std::uint16_t sectionCount = Le16(*headers, 4 + 2);
    const std::uint16_t optionalSize = Le16(*headers, 4 + 16);
    const std::uint64_t optionalOffset = std::uint64_t{peOffset} + 4 + 20;
    const auto optional = Slice(file, optionalOffset, optionalSize);
    if (!optional || optional->size() < 2) {
        return std::nullopt;
    }
    // Where the count of data directories and the directories themselves begin.
    std::size_t countAt = 0;
    switch (Le16(*optional, 0)) {
    case 0x10B: // PE32
        countAt = 92;
        break;
    case 0x20B: // PE32+
        countAt = 108;
        break;
    default:
        return std::nullopt;
    }
    constexpr std::size_t kResourceDirectory = 2;
    const std::size_t resourceAt = countAt + 4 + 8 * kResourceDirectory;
    if (optional->size() < resourceAt + 8 || Le32(*optional, countAt) <= kResourceDirectory) {
        return std::nullopt;
    }
    const std::uint32_t resourceRva = Le32(*optional, resourceAt);
    if (resourceRva == 0) {
        return std::nullopt;
    }
    const auto table = Slice(file, optionalOffset + optionalSize,
                             std::uint64_t{sectionCount} * PeSections::kSectionSize);
    if (!table) {
        return std::nullopt;
    }
    PeSections sections(file, *table);
    const auto root = sections.From(resourceRva);
    if (!root) {
        return std::nullopt;
    }
    return PeResources{sections, *root};
}

// One entry of a resource directory: a name or number, and what it leads to.
struct ResourceEntry {
    std::uint32_t name;   // high bit set: offset of a name; else the number
    std::uint32_t target; // high bit set: offset of a directory; else of a data entry
};

// The entries of the resource directory at offset (from the root); their count is taken only as
// far as the bytes are there.
class ResourceDirectory {
public:
    static std::optional<ResourceDirectory> At(std::string_view root, std::uint32_t offset) {
        const auto header = Slice(root, offset, 16);
        if (!header) {
            return std::nullopt;
        }
        const std::uint32_t count = std::uint32_t{Le16(*header, 12)} + Le16(*header, 14);
        const auto entries = Slice(root, std::uint64_t{offset} + 16, std::uint64_t{count} * 8);
        if (!entries) {
            return std::nullopt;
        }
        return ResourceDirectory(*entries);
    }

    std::size_t Count() const { return entries_.size() / 8; }
    ResourceEntry Entry(std::size_t i) const {
        return {Le32(entries_, i * 8), Le32(entries_, i * 8 + 4)};
    }

    // The first entry with that number; none when there is none.
    std::optional<ResourceEntry> Numbered(std::uint32_t number) const {
        for (std::size_t i = 0; i < Count(); ++i) {
            if (Entry(i).name == number) {
                return Entry(i);
            }
        }
        return std::nullopt;
    }

private:
    explicit ResourceDirectory(std::string_view entries) : entries_(entries) {}
    std::string_view entries_;
};

// The directory an entry of the first or second level leads to; none when it leads to data.
std::optional<ResourceDirectory> Below(std::string_view root, const ResourceEntry& entry) {
    if ((entry.target & kHighBit) == 0) {
        return std::nullopt;
    }
    return ResourceDirectory::At(root, entry.target & ~kHighBit);
}

// The data an entry of the third level (a language) leads to; none when it leads further.
std::optional<std::string_view> DataOf(const PeResources& pe, const ResourceEntry& entry) {
    if ((entry.target & kHighBit) != 0) {
        return std::nullopt;
    }
    const auto dataEntry = Slice(pe.root, entry.target, 16);
    if (!dataEntry) {
        return std::nullopt;
    }
    return pe.sections.At(Le32(*dataEntry, 0), Le32(*dataEntry, 4));
}

// The data of the icon group that comes first, and its language.
struct IconGroup {
    std::string_view data;
    std::uint32_t language;
};

// The three levels are type, name and language; deeper ones are never looked at, so a
// directory that leads back to itself ends the walk at the third level.
std::optional<IconGroup> FirstIconGroup(const PeResources& pe) {
    const auto types = ResourceDirectory::At(pe.root, 0);
    const auto type = types ? types->Numbered(kIconGroupType) : std::nullopt;
    const auto names = type ? Below(pe.root, *type) : std::nullopt;
    if (!names || names->Count() == 0) {
        return std::nullopt;
    }
    const auto languages = Below(pe.root, names->Entry(0));
    if (!languages || languages->Count() == 0) {
        return std::nullopt;
    }
    const ResourceEntry language = languages->Entry(0);
    const auto data = DataOf(pe, language);
    if (!data) {
        return std::nullopt;
    }
    return IconGroup{*data, language.name};
}

// The icon resource with that number, in the given language if it is there, else in its first.
std::optional<std::string_view> IconImage(const PeResources& pe, std::uint32_t number,
                                          std::uint32_t language) {
    const auto types = ResourceDirectory::At(pe.root, 0);
    const auto type = types ? types->Numbered(kIconType) : std::nullopt;
    const auto names = type ? Below(pe.root, *type) : std::nullopt;
    const auto name = names ? names->Numbered(number) : std::nullopt;
    const auto languages = name ? Below(pe.root, *name) : std::nullopt;
    if (!languages || languages->Count() == 0) {
        return std::nullopt;
    }
    const auto inLanguage = languages->Numbered(language);
    return DataOf(pe, inLanguage ? *inLanguage : languages->Entry(0));
}

// One GRPICONDIRENTRY.
struct GroupEntry {
    int width;
    int height;
    int bitCount;
    std::uint16_t number;

    int Area() const { return width * height; }
    bool HoldsSmallIcon() const { return width >= kSmallIconSize && height >= kSmallIconSize; }
};

GroupEntry ReadGroupEntry(std::string_view entry) {
    const auto side = [](unsigned char stored) { return stored == 0 ? 256 : int{stored}; };
    const auto colours = static_cast<unsigned char>(entry[2]);
    int bitCount = Le16(entry, 6);
    if (bitCount == 0) {
        bitCount = colours == 2 ? 1 : (colours != 0 && colours <= 16) ? 4 : 8;
    }
    return {side(static_cast<unsigned char>(entry[0])), side(static_cast<unsigned char>(entry[1])),
            bitCount, Le16(entry, 12)};
}

// Whether candidate is a better small icon than best.
bool Better(const GroupEntry& candidate, const GroupEntry& best) {
    if (candidate.HoldsSmallIcon() != best.HoldsSmallIcon()) {
        return candidate.HoldsSmallIcon();
    }
    if (candidate.Area() != best.Area()) {
        // Among images at least 16 x 16 the smallest is nearest; below that the largest is.
        return candidate.HoldsSmallIcon() ? candidate.Area() < best.Area()
                                          : candidate.Area() > best.Area();
    }
    return candidate.bitCount > best.bitCount;
}

std::optional<GroupEntry> ChooseSmallIcon(std::string_view group) {
    constexpr std::size_t kHeaderSize = 6;
    constexpr std::size_t kEntrySize = 14;
    const auto header = Slice(group, 0, kHeaderSize);
    if (!header || Le16(*header, 0) != 0 || Le16(*header, 2) != 1) { // 1: icons, not cursors
        return std::nullopt;
    }
    const std::size_t count = Le16(*header, 4);
    if (count == 0 || group.size() - kHeaderSize < count * kEntrySize) {
        return std::nullopt;
    }
    GroupEntry best = ReadGroupEntry(group.substr(kHeaderSize, kEntrySize));
    for (std::size_t i = 1; i < count; ++i) {
        const GroupEntry candidate =
            ReadGroupEntry(group.substr(kHeaderSize + i * kEntrySize, kEntrySize));
        if (Better(candidate, best)) {
            best = candidate;
        }
    }
    return best;
}

std::optional<ExeIcon::Kind> KindOf(std::string_view image) {
    constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
    constexpr std::uint32_t kInfoHeaderSize = 40; // BITMAPINFOHEADER
    if (image.substr(0, kPngSignature.size()) == kPngSignature) {
        return ExeIcon::Kind::Png;
    }
    if (image.size() >= kInfoHeaderSize && Le32(image, 0) == kInfoHeaderSize) {
        return ExeIcon::Kind::Dib;
    }
    return std::nullopt;
}

} // namespace

std::optional<ExeIcon> ReadExeSmallIcon(std::string_view exe) {
    const auto pe = FindResources(exe);
    const auto group = pe ? FirstIconGroup(*pe) : std::nullopt;
    const auto chosen = group ? ChooseSmallIcon(group->data) : std::nullopt;
    const auto image = chosen ? IconImage(*pe, chosen->number, group->language) : std::nullopt;
    const auto kind = image ? KindOf(*image) : std::nullopt;
    if (!kind) {
        return std::nullopt;
    }
    return ExeIcon{*kind, chosen->width, chosen->height, chosen->bitCount, std::string(*image)};
}

std::optional<ExeIcon> ReadExeSmallIconFile(const std::string& path, std::size_t maxBytes) {
    std::string file;
    if (!ReadWholeFile(path, file, maxBytes)) {
        return std::nullopt;
    }
    return ReadExeSmallIcon(file);
}

std::string IcoFileBytes(const ExeIcon& icon) {
    std::string ico;
    const auto put16 = [&ico](std::uint32_t value) {
        ico += static_cast<char>(value & 0xFF);
        ico += static_cast<char>(value >> 8 & 0xFF);
    };
    const auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    constexpr std::uint32_t kImageOffset = 6 + 16;
    put16(0);                                    // reserved
    put16(1);                                    // icons
    put16(1);                                    // one image
    ico += static_cast<char>(icon.width & 0xFF); // 256 is written as 0
    ico += static_cast<char>(icon.height & 0xFF);
    // The colour count, 0 for 256 or more.
    ico += static_cast<char>(icon.bitCount > 0 && icon.bitCount < 8 ? 1 << icon.bitCount : 0);
    ico += '\0';
    put16(1); // planes
    put16(static_cast<std::uint32_t>(icon.bitCount));
    put32(static_cast<std::uint32_t>(icon.bytes.size()));
    put32(kImageOffset);
    ico += icon.bytes;
    return ico;
}

} // namespace velmora
