/*
 * Builds a log file's name from a readable folder name and a hash of the project path. The
 * readable part may be shortened or replaced, so the hash is what keeps projects with equal folder
 * names apart.
 */
#include "launch/GameLogName.h"

#include <cstdint>
#include <cstdio>

#include "common/CodePage.h"
#include "common/PathText.h"

namespace velmora::gamelog {
namespace {

constexpr std::size_t kLongestShownName = 60; // bytes of UTF-8

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The folder's name without what a file name should not hold (separators, control
// characters, a leading dot), cut on a character boundary.
std::string ShownName(std::string_view projectPath) {
    const std::string name = pathtext::SplitBaseAndName(projectPath).folderName;
    const std::optional<std::string> utf8 = codepage::Cp932ToUtf8(name);
    std::string shown;
    if (utf8) {
        for (char c : *utf8) {
            const auto byte = static_cast<unsigned char>(c);
            // Leading dots go one after another, as shown stays empty until a character is kept:
            // "..ab" becomes "ab".
            if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' ||
                (shown.empty() && c == '.')) {
                continue;
            }
            shown += c;
        }
    }
    if (shown.size() > kLongestShownName) {
        std::size_t cut = kLongestShownName;
        // Backs up while the first byte cut off continues a character: if a three-byte one starts
        // at 58, the cut moves from 60 to 58.
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xc0) == 0x80) {
            --cut;
        }
        shown.resize(cut);
    }
    return shown.empty() ? std::string("project") : shown;
}

} // namespace

std::string LogNameOf(std::string_view projectPath) {
    // Hashed without a trailing separator, so both spellings of a folder's path give the same
    // hash.
    const std::string path = pathtext::WithoutTrailingSeparator(projectPath);
    // Sixteen hex digits and the NUL.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(path)));
    return ShownName(projectPath) + "-" + hash + ".log";
}

} // namespace velmora::gamelog
