/*
 * Decides for each game face which installed family Wine should replace it with, without writing
 * anything itself. PlanFontReplacements goes through GameFaces, keeps any replacement already
 * there, and otherwise tries ever looser matches: the face's own kind, then a gothic kind, then
 * any family at all. ToWrite then reduces the plan to the pairs that have a chosen family.
 */
#include "wine/FontReplacementPlan.h"

#include "common/AsciiCase.h"

namespace velmora::wine {
namespace {

// The family name of an installed font that the preference names, as fontconfig spells it.
std::optional<std::string> Installed(const std::vector<std::vector<std::string>>& fonts,
                                     std::string_view preferred) {
    // Any of a font's names may match, but the spelling returned is the installed one, not the
    // preference's.
    for (const auto& names : fonts) {
        for (const std::string& name : names) {
            if (asciicase::Equal(name, preferred)) {
                return name;
            }
        }
    }
    return std::nullopt;
}

// The preference list is the outer loop, so its order decides and the order of the installed fonts
// does not.
std::optional<std::string> Best(const std::vector<std::vector<std::string>>& fonts, FaceKind kind) {
    for (std::string_view preferred : PreferredFamilies(kind)) {
        if (auto name = Installed(fonts, preferred)) {
            return name;
        }
    }
    return std::nullopt;
}

// The last resort: a Japanese font draws the text, where a missing face would leave boxes.
std::optional<std::string> AnyFamily(const std::vector<std::vector<std::string>>& fonts) {
    // Takes the smallest first name in byte order, so the choice stays the same when the fonts are
    // listed in another order.
    std::optional<std::string> first;
    for (const auto& names : fonts) {
        if (!names.empty() && (!first || names.front() < *first)) {
            first = names.front();
        }
    }
    return first;
}

// Keeps the proportional width for mincho only. ProportionalGothic becomes Gothic, so "MS PGothic"
// can still get "IPAGothic" when no proportional family is installed.
FaceKind GothicOf(FaceKind kind) {
    return kind == FaceKind::ProportionalMincho ? FaceKind::ProportionalGothic : FaceKind::Gothic;
}

} // namespace

std::vector<std::pair<std::string, std::string>> FontReplacementPlan::ToWrite() const {
    std::vector<std::pair<std::string, std::string>> values;
    for (const PlannedReplacement& face : faces) {
        if (!face.chosen.empty()) {
            values.emplace_back(face.face, face.chosen);
        }
    }
    return values;
}

FontReplacementPlan
PlanFontReplacements(const std::vector<std::vector<std::string>>& installedFamilies,
                     const std::vector<RegistryEntry>& existing) {
    FontReplacementPlan plan;
    plan.japaneseFontFound = AnyFamily(installedFamilies).has_value();
    for (const GameFace& face : GameFaces()) {
        PlannedReplacement planned;
        planned.face = std::string(face.name);
        planned.kind = face.kind;
        for (const RegistryEntry& entry : existing) {
            if (asciicase::Equal(entry.name, face.name)) {
                // A value that is not text becomes an empty string, not nullopt, so the face still
                // counts as having a replacement.
                planned.existing = entry.text.value_or(std::string());
                break;
            }
        }
        if (!planned.existing) {
            std::optional<std::string> family = Best(installedFamilies, face.kind);
            if (!family) {
                family = Best(installedFamilies, GothicOf(face.kind));
                if (!family) {
                    family = AnyFamily(installedFamilies);
                }
                // Set for both fallbacks. With only "IPAGothic" installed, "MS PMincho" finds no
                // match in its own list or the proportional gothic one, and gets it from
                // AnyFamily.
                planned.otherKind = family.has_value();
            }
            planned.chosen = family.value_or(std::string());
        }
        plan.faces.push_back(std::move(planned));
    }
    return plan;
}

} // namespace velmora::wine
