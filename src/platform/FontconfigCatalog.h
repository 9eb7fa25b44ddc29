#pragma once
// FontCatalog through fontconfig: the fonts whose language set holds Japanese.
#include "platform/FontCatalog.h"

namespace velmora {

class FontconfigCatalog : public FontCatalog {
public:
    std::vector<std::vector<std::string>> JapaneseFamilies() override;
};

} // namespace velmora
