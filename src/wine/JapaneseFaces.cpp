/*
 * Supplies the two fixed tables behind the font plan and the font rows of the check: the faces
 * that games ask for, and the families that can replace each kind. Both functions return views of
 * static arrays, so callers own nothing and may keep the spans.
 */
#include "wine/JapaneseFaces.h"

namespace velmora::wine {

std::span<const GameFace> GameFaces() {
    // Has to be static: a span does not own its elements and would dangle once the function
    // returned.
    static constexpr GameFace kFaces[] = {
        {"ＭＳ ゴシック", FaceKind::Gothic},
        {"ＭＳ Ｐゴシック", FaceKind::ProportionalGothic},
        {"ＭＳ 明朝", FaceKind::Mincho},
        {"ＭＳ Ｐ明朝", FaceKind::ProportionalMincho},
        {"MS UI Gothic", FaceKind::ProportionalGothic},
        {"MS Gothic", FaceKind::Gothic},
        {"MS PGothic", FaceKind::ProportionalGothic},
        {"MS Mincho", FaceKind::Mincho},
        {"MS PMincho", FaceKind::ProportionalMincho},
    };
    return kFaces;
}

// Some families, such as "IPAexGothic", stand in both the fixed and the proportional list of their
// style.
std::span<const std::string_view> PreferredFamilies(FaceKind kind) {
    static constexpr std::string_view kGothic[] = {"IPAGothic", "IPAexGothic", "VL Gothic",
                                                   "Noto Sans CJK JP", "TakaoGothic"};
    static constexpr std::string_view kProportionalGothic[] = {
        "IPAPGothic", "IPAexGothic", "VL PGothic", "Noto Sans CJK JP", "TakaoPGothic"};
    static constexpr std::string_view kMincho[] = {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP",
                                                   "TakaoMincho"};
    static constexpr std::string_view kProportionalMincho[] = {"IPAPMincho", "IPAexMincho",
                                                               "Noto Serif CJK JP", "TakaoPMincho"};
    switch (kind) {
    case FaceKind::Gothic:
        return kGothic;
    case FaceKind::ProportionalGothic:
        return kProportionalGothic;
    case FaceKind::Mincho:
        return kMincho;
    case FaceKind::ProportionalMincho:
        return kProportionalMincho;
    }
    // Only a value outside the enum gets here; the empty span makes a caller's loop find nothing.
    return {};
}

} // namespace velmora::wine
