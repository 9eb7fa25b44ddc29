/*
 * Finds the first version resource, checks the head of its block and formats two 32-bit words as
 * four dotted numbers. The length, key and signature must all match before the words are read, so
 * a damaged block gives no version.
 */
#include "launch/ExeVersionReader.h"

#include "common/AtomicFile.h"
#include "launch/PeResources.h"

namespace velmora {
namespace {

constexpr std::uint32_t kVersionType = 16; // RT_VERSION
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::size_t kFixedInfoSize = 52; // VS_FIXEDFILEINFO

} // namespace

std::optional<std::string> ReadExeFileVersion(std::string_view exe) {
    const auto resources = pe::FindResources(exe);
    const auto version = resources ? pe::FirstOfType(*resources, kVersionType) : std::nullopt;
    if (!version) {
        return std::nullopt;
    }
    // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO" in UTF-16 with its
    // NUL, padding to four bytes, then the fixed part as its value.
    constexpr std::u16string_view kKey = u"VS_VERSION_INFO";
    constexpr std::size_t kKeyAt = 6;
    // The key's 15 characters and NUL take 32 bytes, ending at 38; rounding up to a multiple of
    // four puts the value at 40.
    constexpr std::size_t kValueAt = (kKeyAt + (kKey.size() + 1) * 2 + 3) / 4 * 4;
    // This slice of 92 bytes covers every fixed-offset read below.
    const auto head = pe::Slice(version->data, 0, kValueAt + kFixedInfoSize);
    if (!head || pe::Le16(*head, 2) < kFixedInfoSize) {
        return std::nullopt;
    }
    // Runs one past the key's last character so that its NUL is compared too; a longer key with
    // the same start is refused.
    for (std::size_t i = 0; i <= kKey.size(); ++i) {
        const char16_t expected = i < kKey.size() ? kKey[i] : u'\0';
        if (pe::Le16(*head, kKeyAt + 2 * i) != expected) {
            return std::nullopt;
        }
    }
    if (pe::Le32(*head, kValueAt) != kFixedSignature) {
        return std::nullopt;
    }
    const std::uint32_t high = pe::Le32(*head, kValueAt + 8);
    const std::uint32_t low = pe::Le32(*head, kValueAt + 12);
    return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
           std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

std::optional<std::string> ReadExeFileVersionFile(const std::string& path, std::size_t maxBytes) {
    std::string file;
    if (!ReadWholeFile(path, file, maxBytes)) {
        return std::nullopt;
    }
    return ReadExeFileVersion(file);
}

} // namespace velmora
