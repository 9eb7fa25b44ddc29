/*
 * Walks the headers of an executable held in memory down to its resource directory, then through
 * the type, name and language levels to the data. FindResources comes first and yields the section
 * table and the resource root, on which the directory functions work. Slice does the bounds
 * checks, and a failed one travels up as an empty optional. Results are views into the caller's
 * bytes, so those must outlive them.
 */
#include "launch/PeResources.h"

#include <algorithm>

namespace velmora::pe {

std::optional<std::string_view> Slice(std::string_view data, std::uint64_t offset,
                                      std::uint64_t length) {
    // The offset is tested first so that the subtraction cannot wrap. With 100 bytes, offset 90
    // and length 20, 20 is more than the 10 left, so there is no slice.
    if (offset > data.size() || length > data.size() - offset) {
        return std::nullopt;
    }
    return data.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::uint16_t Le16(std::string_view s, std::size_t at) {
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended. The bytes 4D 5A
    // give 0x5A4D.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

std::uint32_t Le32(std::string_view s, std::size_t at) {
    const std::uint32_t high = Le16(s, at + 2);
    return high << 16 | Le16(s, at);
}

std::optional<std::string_view> PeSections::From(std::uint32_t rva) const {
    for (std::size_t at = 0; at + kSectionSize <= table_.size(); at += kSectionSize) {
        const std::uint32_t start = Le32(table_, at + 12);
        const std::uint32_t storedSize = Le32(table_, at + 16);
        const std::uint32_t fileOffset = Le32(table_, at + 20);
        // The first test also guards the second, whose subtraction would wrap for an rva below
        // start.
        if (rva < start || rva - start >= storedSize) {
            continue;
        }
        // With start 0x3000, stored size 0x400 and file offset 0x1200, rva 0x3010 begins at
        // 0x1210, and the view runs to 0x1600 or to the end of a shorter file.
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

std::optional<std::string_view> PeSections::At(std::uint32_t rva, std::uint32_t length) const {
    const auto rest = From(rva);
    if (!rest) {
        return std::nullopt;
    }
    return Slice(*rest, 0, length);
}

std::optional<PeResources> FindResources(std::string_view file) {
    const auto dos = Slice(file, 0, 64);
    if (!dos || Le16(*dos, 0) != 0x5A4D) { // "MZ"
        return std::nullopt;
    }
    const std::uint32_t peOffset = Le32(*dos, 0x3C);
    // The four signature bytes and the 20-byte file header after them, taken as one slice, which
    // is why the field offsets below start with 4.
    const auto headers = Slice(file, peOffset, 4 + 20);
    if (!headers || headers->substr(0, 4) != std::string_view("PE\0\0", 4)) {
        return std::nullopt;
    }
    const std::uint16_t sectionCount = Le16(*headers, 4 + 2);
    const std::uint16_t optionalSize = Le16(*headers, 4 + 16);
    const std::uint64_t optionalOffset = std::uint64_t{peOffset} + 4 + 20;
    const auto optional = Slice(file, optionalOffset, optionalSize);
    // The two bytes are needed for the format number read next.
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
    // Past the 4-byte count and two 8-byte directories: 112 for PE32, 128 for PE32+.
    const std::size_t resourceAt = countAt + 4 + 8 * kResourceDirectory;
    // The size test has to come first, because Le32 does not check its range. The count must be at
    // least 3 for directory number 2 to exist.
    if (optional->size() < resourceAt + 8 || Le32(*optional, countAt) <= kResourceDirectory) {
        return std::nullopt;
    }
    const std::uint32_t resourceRva = Le32(*optional, resourceAt);
    if (resourceRva == 0) {
        return std::nullopt;
    }
    // The section table starts where the optional header ends by its declared size, not by the
    // size its format would suggest.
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

std::optional<ResourceDirectory> ResourceDirectory::At(std::string_view root,
                                                       std::uint32_t offset) {
    const auto header = Slice(root, offset, 16);
    if (!header) {
        return std::nullopt;
    }
    // Named and numbered entries are counted separately but stored in one run, 8 bytes each:
    // counts of 1 and 2 need 24 bytes. If the run does not fit, the directory is refused whole.
    const std::uint32_t count = std::uint32_t{Le16(*header, 12)} + Le16(*header, 14);
    const auto entries = Slice(root, std::uint64_t{offset} + 16, std::uint64_t{count} * 8);
    if (!entries) {
        return std::nullopt;
    }
    return ResourceDirectory(*entries);
}

std::optional<ResourceEntry> ResourceDirectory::Numbered(std::uint32_t number) const {
    for (std::size_t i = 0; i < Count(); ++i) {
        // Named entries have the high bit set, so a number below 0x80000000 cannot match one.
        if (Entry(i).name == number) {
            return Entry(i);
        }
    }
    return std::nullopt;
}

std::optional<ResourceDirectory> Below(std::string_view root, const ResourceEntry& entry) {
    if ((entry.target & kHighBit) == 0) {
        return std::nullopt;
    }
    // The high bit is only a flag: target 0x80000018 leads to offset 0x18 from the root.
    return ResourceDirectory::At(root, entry.target & ~kHighBit);
}

std::optional<std::string_view> DataOf(const PeResources& pe, const ResourceEntry& entry) {
    if ((entry.target & kHighBit) != 0) {
        return std::nullopt;
    }
    const auto dataEntry = Slice(pe.root, entry.target, 16);
    if (!dataEntry) {
        return std::nullopt;
    }
    // A data entry holds an RVA and a size. Unlike the other offsets here, the RVA does not count
    // from the root, so it has to go through the sections.
    return pe.sections.At(Le32(*dataEntry, 0), Le32(*dataEntry, 4));
}

std::optional<FirstResource> FirstOfType(const PeResources& pe, std::uint32_t type) {
    const auto types = ResourceDirectory::At(pe.root, 0);
    const auto typeEntry = types ? types->Numbered(type) : std::nullopt;
    const auto names = typeEntry ? Below(pe.root, *typeEntry) : std::nullopt;
    // Entry does not check its index, so an empty directory must be turned away before its entry 0
    // is read, here and at the language level.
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
    return FirstResource{*data, language.name};
}

} // namespace velmora::pe
