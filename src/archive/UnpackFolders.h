#pragma once
// The folders an unpack makes in the library folder: the one named after the archive, and the
// hidden one it writes into before that is renamed into place. A hidden folder of ours whose
// process is gone was left by an unpack that never ended (the program was killed); the next
// start removes it.
#include <string>
#include <string_view>
#include <vector>

namespace velmora::archive {

// The start of every temporary folder's name; the process id and a random part follow.
inline constexpr std::string_view kTemporaryPrefix = ".velmora-unpack-";

// The folder name for an archive's file name: without its .zip, .lzh, .lha or .7z (in any
// letter case) and without leading dots, so that it is neither hidden nor taken for one of
// ours; "archive" when nothing is left.
std::string FolderNameFor(std::string_view archiveFileName);

// A new temporary folder in the library folder (open descriptor given), mode 0700; its name,
// or empty with errno.
std::string MakeTemporaryFolder(int libraryDescriptor);

// The temporary folders in a library folder that unpacks of processes no longer running left
// behind: our name, a folder (not a link) of this user's.
std::vector<std::string> FindUnpackLeftovers(const std::string& libraryFolder);
// Removes each of FindUnpackLeftovers; the number removed.
int RemoveUnpackLeftovers(const std::string& libraryFolder);

// Removes a folder and everything in it; links are removed, never followed. False when
// something stayed.
bool RemoveTree(const std::string& path);

} // namespace velmora::archive
