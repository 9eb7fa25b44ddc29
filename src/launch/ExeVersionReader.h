#pragma once
// The file version of a Windows executable, read out of its version resource (the fixed part,
// VS_FIXEDFILEINFO), as "1.0.7.0": what a game's page shows of its RPG_RT.exe. The file is only
// read, never run, and is someone else's: any bytes give a version or none.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The file version of the executable whose whole file is exe; none when it has no version
// resource or is not a well-formed executable.
std::optional<std::string> ReadExeFileVersion(std::string_view exe);

// The same for a file, by host path; only a regular file of at most maxBytes is read.
std::optional<std::string> ReadExeFileVersionFile(const std::string& path,
                                                  std::size_t maxBytes = 64 * 1024 * 1024);

} // namespace velmora
