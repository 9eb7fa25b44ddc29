#include "platform/LinuxLocaleService.h"

#include <locale.h>

namespace velmora {

bool LinuxLocaleService::IsInstalled(const std::string& locale) {
    // An empty name or one with a path would make the C library pick the environment's locale
    // or read a file of our choosing; neither answers the question.
    if (locale.empty() || locale.find('/') != std::string::npos) {
        return false;
    }
    // newlocale loads the locale without changing the process's, so Qt and the other threads
    // never see a switch.
    locale_t loaded = newlocale(LC_ALL_MASK, locale.c_str(), static_cast<locale_t>(0));
    if (loaded == static_cast<locale_t>(0)) {
        return false;
    }
    freelocale(loaded);
    return true;
}

} // namespace velmora
