#pragma once
// The name of a project's game log file: the project folder's own name, as far as it makes a
// harmless file name, and a hash of the whole path, so that two projects of the same name
// never share a log: "Hero-0123456789abcdef.log". The same project gives the same name in
// every run, written with or without its trailing separator.
#include <string>
#include <string_view>

namespace velmora::gamelog {

// projectPath: CP932, DOS or POSIX form, as the catalogue holds it. The name is UTF-8.
std::string LogNameOf(std::string_view projectPath);

// The previous run's log beside it.
inline std::string PreviousLogNameOf(std::string_view projectPath) {
    return LogNameOf(projectPath) + ".1";
}

} // namespace velmora::gamelog
