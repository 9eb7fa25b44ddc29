#pragma once
// Path texts of the catalogue and the settings (CP932, DOS or POSIX form) as the host's file
// names, and host file names looked up the way Windows looks them up.
#include <QString>
#include <optional>
#include <string>

#include "platform/WineEnvironment.h"

namespace velmora {

// The host path (UTF-8) of a path text: DOS form through Wine's drive links (none without
// Wine), any other text converted from CP932 as it stands. nullopt when it cannot be.
std::optional<std::string> HostPathOf(const std::string& path, const WineEnvironment* wine);

// The path as it exists on disk when it exists only in another letter case: the Windows shell
// finds "RPG_RT.EXE" when asked for "RPG_RT.exe", and catalogues made there rely on it. Each
// component that is missing is looked up among its folder's entries without regard to ASCII
// case (the entries in name order, so the choice is stable); the path is returned unchanged
// when some component has no match. Only absolute paths are looked up.
QString ResolveLetterCase(const QString& path);

} // namespace velmora
