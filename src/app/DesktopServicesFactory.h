#pragma once
// Builds the services object with the desktop's real backends.
#include "platform/Services.h"

namespace velmora {

Services BuildDesktopServices(const QString& programFolder);

} // namespace velmora
