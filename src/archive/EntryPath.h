#pragma once
// The path an archive entry names, as decoded from the archive (UTF-8), made into the
// components of a path below the folder it is unpacked into, or refused. Archives made on
// Windows separate with '\' as well as '/', and a stranger's archive may name a place outside
// its folder in any of the ways Windows or POSIX allow: all of them are refused, never
// "cleaned" into something else.
#include <string>
#include <string_view>
#include <vector>

namespace velmora::archive {

enum class EntryPathVerdict {
    Inside,       // the components name a place inside the target folder
    Absolute,     // "/etc/passwd", "\Windows"
    DriveLetter,  // "C:\Games", "C:Games"
    ParentFolder, // a ".." component, wherever it stands
    Unstorable,   // a component the catalogue could not hold (no CP932 form, a line end)
};

struct EntryPath {
    EntryPathVerdict verdict = EntryPathVerdict::Inside;
    // Host names (UTF-8), without "." and empty components; empty for the folder itself.
    std::vector<std::string> components;
};

EntryPath CheckEntryPath(std::string_view utf8Name);

// The components joined with '/'.
std::string JoinComponents(const std::vector<std::string>& components);

} // namespace velmora::archive
