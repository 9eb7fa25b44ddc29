#pragma once
// Which locales the desktop has installed. Windows programs take their code page from the
// locale they start under, so a missing Japanese locale shows Japanese games garbled.
#include <string>

namespace velmora {

class LocaleService {
public:
    virtual ~LocaleService() = default;
    // locale: a name such as "ja_JP.UTF-8".
    virtual bool IsInstalled(const std::string& locale) = 0;
};

} // namespace velmora
