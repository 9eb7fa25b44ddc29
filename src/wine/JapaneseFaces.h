#pragma once
// The Japanese faces that the RPG Maker 2000 runtime and most games name, and the kinds of
// installed font that stand in for them under Wine. Names in UTF-8, as Wine's registry holds
// them.
#include <span>
#include <string_view>

namespace velmora::wine {

enum class FaceKind {
    Gothic,             // ＭＳ ゴシック: every character the same width
    ProportionalGothic, // ＭＳ Ｐゴシック, MS UI Gothic
    Mincho,
    ProportionalMincho,
};

struct GameFace {
    std::string_view name;
    FaceKind kind;
};

// In the order the check shows them: the Japanese names, then the ASCII ones.
std::span<const GameFace> GameFaces();

// The installed families that stand in for a kind, best first: IPA and IPAex, then VL Gothic,
// Noto CJK JP, Takao. A mincho kind has no VL face.
std::span<const std::string_view> PreferredFamilies(FaceKind kind);

} // namespace velmora::wine
