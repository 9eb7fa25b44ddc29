#pragma once
// Which installed font each of the games' Japanese faces is mapped to, as Wine's font
// replacements (HKCU\Software\Wine\Fonts\Replacements): worked out from the installed fonts'
// family names (fontconfig's answer) and the replacements the prefix has already. A face
// that has a replacement keeps it, whoever set it; so a second preparation writes nothing.
#include <optional>
#include <string>
#include <vector>

#include "wine/JapaneseFaces.h"
#include "wine/RegistryFileText.h"

namespace velmora::wine {

struct PlannedReplacement {
    std::string face; // UTF-8
    FaceKind kind = FaceKind::Gothic;
    // The replacement the prefix has: kept as it is. nullopt when there is none; a value of
    // another type than text is kept too, shown as empty.
    std::optional<std::string> existing;
    // The family to write; empty when the face keeps its replacement or no font was found.
    std::string chosen;
    // The family chosen is not of the face's own kind: a gothic one for a mincho face, or
    // whatever Japanese font there is when none of the preferred families is installed.
    bool otherKind = false;
};

struct FontReplacementPlan {
    std::vector<PlannedReplacement> faces; // in the order of GameFaces()
    // Some installed font covers Japanese at all.
    bool japaneseFontFound = false;

    // The values to write: (face, family) of every face with a chosen family.
    std::vector<std::pair<std::string, std::string>> ToWrite() const;
};

// installedFamilies: each installed Japanese font's family names (a font may have several,
// "IPAGothic" and "IPAゴシック"), matched without regard to ASCII case; the name written is the
// one fontconfig gives. Where no preferred family is installed, a mincho face takes the gothic
// one, and then any face the first Japanese family in byte order. existing: the values of the
// Replacements key, names matched without regard to ASCII case as the registry matches them.
FontReplacementPlan
PlanFontReplacements(const std::vector<std::vector<std::string>>& installedFamilies,
                     const std::vector<RegistryEntry>& existing);

} // namespace velmora::wine
