#pragma once
// The locales of the C library: a locale is installed when the C library can load it (what
// `locale -a` lists, in any spelling of its code set), without touching our own locale.
#include "platform/LocaleService.h"

namespace velmora {

class LinuxLocaleService : public LocaleService {
public:
    bool IsInstalled(const std::string& locale) override;
};

} // namespace velmora
