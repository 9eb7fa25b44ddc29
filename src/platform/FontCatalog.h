#pragma once
// The fonts installed on the desktop that cover Japanese, as the desktop's font configuration
// (fontconfig) knows them; Wine finds the same fonts through it.
#include <string>
#include <vector>

namespace velmora {

class FontCatalog {
public:
    virtual ~FontCatalog() = default;
    // Each font's family names (UTF-8; "IPAGothic", "IPAゴシック"), one list per family set,
    // without repeats. May be called from a worker thread.
    virtual std::vector<std::vector<std::string>> JapaneseFamilies() = 0;
};

} // namespace velmora
