/*
 * Checks, without Wine or fontconfig, how a list of installed font families and a list of
 * replacements already in the prefix turn into a plan for nine Windows faces. Each inner list
 * holds the names of one family, and its first name is the one the plan gives as chosen. Summary
 * flattens a plan into a map of strings, so that a whole plan compares in one assertion. ToWrite
 * is checked apart from it, because it leaves out the faces that keep their value or got nothing.
 */
#include "wine/FontReplacementPlan.h"

#include <gtest/gtest.h>
#include <map>

using namespace velmora::wine;

namespace {

using Fonts = std::vector<std::vector<std::string>>;

// face -> what the plan does with it: "=family" chosen, "~family" chosen of another kind,
// "kept:value", or "" for nothing.
std::map<std::string, std::string> Summary(const FontReplacementPlan& plan) {
    // An existing value is looked at first and hides a chosen family. A value kept without text
    // comes out as a bare "kept:", which still differs from the "" of a face that got nothing.
    std::map<std::string, std::string> summary;
    for (const PlannedReplacement& face : plan.faces) {
        summary[face.face] = face.existing         ? "kept:" + *face.existing
                             : face.chosen.empty() ? std::string()
                                                   : (face.otherKind ? "~" : "=") + face.chosen;
    }
    return summary;
}

// One fixed-width and one proportional family for each of gothic and mincho, so no face has to
// borrow a font of another kind.
const Fonts kIpa = {{"IPAGothic", "IPAゴシック"},
                    {"IPAPGothic", "IPA Pゴシック"},
                    {"IPAMincho", "IPA明朝"},
                    {"IPAPMincho", "IPA P明朝"}};

} // namespace

TEST(FontReplacementPlan, EachFaceGetsTheBestInstalledFontOfItsKind) {
    struct Case {
        const char* name;
        Fonts fonts;
        std::map<std::string, std::string> expected;
    };
    // In the last case the gothic family is expected for the mincho faces too, although the mincho
    // family is listed first.
    const Case cases[] = {
        {"IPA fonts",
         kIpa,
         {{"ＭＳ ゴシック", "=IPAGothic"},
          {"ＭＳ Ｐゴシック", "=IPAPGothic"},
          {"ＭＳ 明朝", "=IPAMincho"},
          {"ＭＳ Ｐ明朝", "=IPAPMincho"},
          {"MS UI Gothic", "=IPAPGothic"},
          {"MS Gothic", "=IPAGothic"},
          {"MS PGothic", "=IPAPGothic"},
          {"MS Mincho", "=IPAMincho"},
          {"MS PMincho", "=IPAPMincho"}}},
        // IPAex before VL and Noto, whatever order fontconfig lists them in; the name as
        // fontconfig spells it.
        {"IPAex over the later choices",
         {{"Noto Sans CJK JP"}, {"VL Gothic"}, {"ipaexgothic"}, {"Noto Serif CJK JP"}},
         {{"ＭＳ ゴシック", "=ipaexgothic"},
          {"ＭＳ Ｐゴシック", "=ipaexgothic"},
          {"ＭＳ 明朝", "=Noto Serif CJK JP"},
          {"ＭＳ Ｐ明朝", "=Noto Serif CJK JP"},
          {"MS UI Gothic", "=ipaexgothic"},
          {"MS Gothic", "=ipaexgothic"},
          {"MS PGothic", "=ipaexgothic"},
          {"MS Mincho", "=Noto Serif CJK JP"},
          {"MS PMincho", "=Noto Serif CJK JP"}}},
        // Without a mincho font the mincho faces are drawn in the gothic one; without a
        // proportional gothic, in the fixed one.
        {"only VL Gothic",
         {{"VL Gothic", "VL ゴシック"}},
         {{"ＭＳ ゴシック", "=VL Gothic"},
          {"ＭＳ Ｐゴシック", "~VL Gothic"},
          {"ＭＳ 明朝", "~VL Gothic"},
          {"ＭＳ Ｐ明朝", "~VL Gothic"},
          {"MS UI Gothic", "~VL Gothic"},
          {"MS Gothic", "=VL Gothic"},
          {"MS PGothic", "~VL Gothic"},
          {"MS Mincho", "~VL Gothic"},
          {"MS PMincho", "~VL Gothic"}}},
        // None of the preferred ones: any Japanese font beats boxes.
        {"an unlisted Japanese font",
         {{"Sazanami Mincho"}, {"Sazanami Gothic"}},
         {{"ＭＳ ゴシック", "~Sazanami Gothic"},
          {"ＭＳ Ｐゴシック", "~Sazanami Gothic"},
          {"ＭＳ 明朝", "~Sazanami Gothic"},
          {"ＭＳ Ｐ明朝", "~Sazanami Gothic"},
          {"MS UI Gothic", "~Sazanami Gothic"},
          {"MS Gothic", "~Sazanami Gothic"},
          {"MS PGothic", "~Sazanami Gothic"},
          {"MS Mincho", "~Sazanami Gothic"},
          {"MS PMincho", "~Sazanami Gothic"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty second argument stands for a prefix without replacements, so no face is kept.
        const FontReplacementPlan plan = PlanFontReplacements(c.fonts, {});
        EXPECT_TRUE(plan.japaneseFontFound);
        EXPECT_EQ(Summary(plan), c.expected);
        // Fonts of another kind are written as well: with only VL Gothic seven of the nine faces
        // are marked "~", and ToWrite still has nine entries.
        EXPECT_EQ(plan.ToWrite().size(), 9u);
    }
}

TEST(FontReplacementPlan, ReplacementsThePrefixHasAreKept) {
    // Names are matched as the registry matches them; a value of another type is kept too.
    const FontReplacementPlan plan =
        PlanFontReplacements(kIpa, {{"ms gothic", std::string("Takao Gothic")},
                                    {"ＭＳ 明朝", std::string("IPAexMincho")},
                                    {"MS PMincho", std::nullopt},
                                    {"Arial", std::string("Liberation Sans")}});
    const auto summary = Summary(plan);
    EXPECT_EQ(summary.at("MS Gothic"), "kept:Takao Gothic");
    EXPECT_EQ(summary.at("ＭＳ 明朝"), "kept:IPAexMincho");
    // The nullopt given for a value of another type becomes an existing value with empty text, not
    // an absent one. The face therefore counts as taken and is not overwritten.
    EXPECT_EQ(summary.at("MS PMincho"), "kept:");
    // The full-width name is a face of its own: the entry for "ms gothic" takes MS Gothic but
    // leaves this one free.
    EXPECT_EQ(summary.at("ＭＳ ゴシック"), "=IPAGothic");
    const auto written = plan.ToWrite();
    // Nine faces less the three kept leave six. Arial is not one of the plan's faces and adds
    // nothing.
    EXPECT_EQ(written.size(), 6u);
    for (const auto& [face, family] : written) {
        EXPECT_NE(face, "MS Gothic");
        EXPECT_NE(face, "ＭＳ 明朝");
        EXPECT_NE(face, "MS PMincho");
    }
}

TEST(FontReplacementPlan, NoJapaneseFontMapsNothing) {
    const FontReplacementPlan plan = PlanFontReplacements({}, {});
    EXPECT_FALSE(plan.japaneseFontFound);
    EXPECT_TRUE(plan.ToWrite().empty());
    // The faces stay listed even when there is nothing to give them; what is empty is the list to
    // write.
    EXPECT_EQ(plan.faces.size(), 9u);
}
