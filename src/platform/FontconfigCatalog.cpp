/*
 * Asks fontconfig which fonts cover Japanese and returns the family names of each as one list.
 * Equal lists are kept once, and the result is sorted, so it does not depend on the order in which
 * fontconfig names the fonts. The list is empty when fontconfig gives no memory or finds nothing.
 */
#include "platform/FontconfigCatalog.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>

namespace velmora {

std::vector<std::vector<std::string>> FontconfigCatalog::JapaneseFamilies() {
    std::vector<std::vector<std::string>> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcLangSet* languages = FcLangSetCreate();
    if (pattern == nullptr || objects == nullptr || languages == nullptr) {
        if (languages != nullptr) {
            FcLangSetDestroy(languages);
        }
        if (objects != nullptr) {
            FcObjectSetDestroy(objects);
        }
        if (pattern != nullptr) {
            FcPatternDestroy(pattern);
        }
        return families;
    }
    FcLangSetAdd(languages, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    // The default configuration, loaded on first use; fontconfig is safe to use from any
    // thread.
    if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
        for (int i = 0; i < fonts->nfont; ++i) {
            std::vector<std::string> names;
            FcChar8* family = nullptr;
            // One font can carry several family names; n runs until fontconfig has no further
            // value. The strings belong to the font set, so they are copied before it is
            // destroyed.
            for (int n = 0;
                 FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
                names.emplace_back(reinterpret_cast<const char*>(family));
            }
            // Only whole lists are compared: {A, B} and {A} both stay.
            if (!names.empty() &&
                std::find(families.begin(), families.end(), names) == families.end()) {
                families.push_back(std::move(names));
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcLangSetDestroy(languages);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    std::sort(families.begin(), families.end());
    return families;
}

} // namespace velmora
