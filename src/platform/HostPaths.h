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

// Where a path text lies on the host, from the text alone and the prefix's drive links (the
// link itself is read, never what it leads to): the plain decoding of a POSIX-form text, or the
// drive link's target followed by the rest of a DOS-form one, "." and ".." worked out in the
// text. For choosing the file system whose queue the work on the path goes to (PathWork), so
// it never looks at the path; "" for a text without a place (a drive with no link).
std::string HostPathForMount(const std::string& path, const WineEnvironment* wine);

// A host path as it exists on disk when parts of it exist only in another ASCII letter case
// (common/HostPath.h, WithLetterCaseOnDisk): for host paths that did not come from HostPathOf,
// such as a folder with a file name a settings file gives.
QString ResolveLetterCase(const QString& path);

} // namespace velmora
