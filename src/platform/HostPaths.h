#pragma once
// Path texts of the catalogue and the settings (CP932, DOS or POSIX form) as the host's file
// names, looked up the way Windows looks them up.
#include <QString>
#include <optional>
#include <string>

#include "platform/WineEnvironment.h"

namespace velmora {

// The host path (UTF-8) of a path text: DOS form through Wine's drive links (none without
// Wine), any other text as common/HostPath.h finds it. Either way a name that exists only in
// another ASCII letter case ("RPG_RT.EXE" for "RPG_RT.exe", which the Windows shell finds and
// catalogues made there rely on) or under its one-way CP932 form is found among its folder's
// entries. nullopt when the text is not valid CP932 or its drive has no link.
std::optional<std::string> HostPathOf(const std::string& path, const WineEnvironment* wine);

// A host path as it exists on disk when parts of it exist only in another ASCII letter case
// (common/HostPath.h, WithLetterCaseOnDisk): for host paths that did not come from HostPathOf,
// such as a folder with a file name a settings file gives.
QString ResolveLetterCase(const QString& path);

} // namespace velmora
