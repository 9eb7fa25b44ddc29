/*
 * Picks one image from an executable's first icon group and can wrap it as an .ico file. The group
 * only describes its images, so the chosen entry's number leads to a second lookup among the icon
 * resources, where the bytes are. Each step yields an optional that the next one tests, so a
 * failure anywhere ends as no icon. Up to the last step everything is a view into the executable's
 * bytes, which must stay alive until ExeIcon takes its copy.
 */
#include "launch/ExeIconReader.h"

#include <algorithm>
#include <cstdint>

#include "common/AtomicFile.h"
#include "launch/PeResources.h"

namespace velmora {
namespace {

using pe::Le16;
using pe::Le32;
using pe::PeResources;
using pe::ResourceDirectory;
using pe::ResourceEntry;
using pe::Slice;

constexpr std::uint32_t kIconType = 3;       // RT_ICON
constexpr std::uint32_t kIconGroupType = 14; // RT_GROUP_ICON
constexpr int kSmallIconSize = 16;

// The data of the icon group that comes first, and its language.
std::optional<pe::FirstResource> FirstIconGroup(const PeResources& pe) {
    return pe::FirstOfType(pe, kIconGroupType);
}

// The icon resource with that number, in the given language if it is there, else in its first.
std::optional<std::string_view> IconImage(const PeResources& pe, std::uint32_t number,
                                          std::uint32_t language) {
    // The resource tree is walked by type, then number, then language; an empty optional at one
    // level passes down to the check below.
    const auto types = ResourceDirectory::At(pe.root, 0);
    const auto type = types ? types->Numbered(kIconType) : std::nullopt;
    const auto names = type ? pe::Below(pe.root, *type) : std::nullopt;
    const auto name = names ? names->Numbered(number) : std::nullopt;
    const auto languages = name ? pe::Below(pe.root, *name) : std::nullopt;
    if (!languages || languages->Count() == 0) {
        return std::nullopt;
    }
    const auto inLanguage = languages->Numbered(language);
    // Entry 0 exists because an empty language directory was turned away above.
    return pe::DataOf(pe, inLanguage ? *inLanguage : languages->Entry(0));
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

// Reads up to offset 13 without checking, so the caller must pass a full 14-byte entry.
GroupEntry ReadGroupEntry(std::string_view entry) {
    const auto side = [](unsigned char stored) { return stored == 0 ? 256 : int{stored}; };
    const auto colours = static_cast<unsigned char>(entry[2]);
    int bitCount = Le16(entry, 6);
    if (bitCount == 0) {
        // Only a stored depth of 0 is derived from the colour count: 2 colours give 1 bit, 16 give
        // 4, and 0 gives 8.
        bitCount = colours == 2 ? 1 : (colours != 0 && colours <= 16) ? 4 : 8;
    }
    return {side(static_cast<unsigned char>(entry[0])), side(static_cast<unsigned char>(entry[1])),
            bitCount, Le16(entry, 12)};
}

// Whether candidate is a better small icon than best.
bool Better(const GroupEntry& candidate, const GroupEntry& best) {
    // Covering 16 x 16 on both sides counts before nearness: 48 x 48 beats 15 x 15, since
    // shrinking loses less than enlarging.
    if (candidate.HoldsSmallIcon() != best.HoldsSmallIcon()) {
        return candidate.HoldsSmallIcon();
    }
    // Among covering images 16 x 16 (area 256) beats 32 x 32 (1024); among smaller ones 12 x 12
    // beats 8 x 8.
    if (candidate.Area() != best.Area()) {
        // Among images at least 16 x 16 the smallest is nearest; below that the largest is.
        return candidate.HoldsSmallIcon() ? candidate.Area() < best.Area()
                                          : candidate.Area() > best.Area();
    }
    // Strictly greater, so on a full tie the entry that came first stays the best.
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
    // The header slice has shown that six bytes are present, so the subtraction cannot wrap. This
    // one check covers every entry read below; bytes after the last entry are allowed.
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

// The kind is told from the image's own first bytes, as the group entry does not give it. A short
// image fails the signature comparison because substr clamps, and its size is tested before Le32
// reads the header.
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
    const auto pe = pe::FindResources(exe);
    const auto group = pe ? FirstIconGroup(*pe) : std::nullopt;
    const auto chosen = group ? ChooseSmallIcon(group->data) : std::nullopt;
    // A chosen entry implies that both pe and group are set, which makes dereferencing them here
    // valid.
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
    // The result owns its bytes, so it outlives the local file buffer.
    return ReadExeSmallIcon(file);
}

std::string IcoFileBytes(const ExeIcon& icon) {
    std::string ico;
    // Low byte first, as the .ico format wants whatever the host's byte order: put32 of 22 writes
    // 16 00 00 00 in hex.
    const auto put16 = [&ico](std::uint32_t value) {
        ico += static_cast<char>(value & 0xFF);
        ico += static_cast<char>(value >> 8 & 0xFF);
    };
    const auto put32 = [&](std::uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    // The image follows the 6-byte header and the single 16-byte entry, at offset 22; another
    // entry would move it.
    constexpr std::uint32_t kImageOffset = 6 + 16;
    put16(0);                                    // reserved
    put16(1);                                    // icons
    put16(1);                                    // one image
    ico += static_cast<char>(icon.width & 0xFF); // 256 is written as 0
    ico += static_cast<char>(icon.height & 0xFF);
    // The colour count, 0 for 256 or more.
    ico += static_cast<char>(icon.bitCount > 0 && icon.bitCount < 8 ? 1 << icon.bitCount : 0);
    // The entry's reserved byte; leaving it out would shift all the fields after it.
    ico += '\0';
    put16(1); // planes
    put16(static_cast<std::uint32_t>(icon.bitCount));
    put32(static_cast<std::uint32_t>(icon.bytes.size()));
    put32(kImageOffset);
    ico += icon.bytes;
    return ico;
}

} // namespace velmora
