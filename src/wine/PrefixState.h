#pragma once
// What a Wine prefix folder is, read from the disk without Wine: whether Wine has made it
// (its registry files are there; until its server has written them the prefix is not ready),
// whose it is (Wine refuses a prefix of another user) and whether it is a 32-bit one.
#include <optional>
#include <string>
#include <sys/types.h>

namespace velmora::wine {

// prefix: host path (UTF-8).
bool PrefixExists(const std::string& prefix);

struct PrefixFacts {
    bool exists = false;       // as PrefixExists
    bool folderExists = false; // the folder is there, made by Wine or not
    uid_t owner = 0;           // of the folder, when it exists
    std::string ownerName;     // the owner's user name, else the number
    // "win32" or "win64", from the registry's #arch line; empty when it is not known.
    std::string architecture;
};
PrefixFacts ReadPrefixFacts(const std::string& prefix);

// Velmora's own prefix: $XDG_DATA_HOME/velmora/wine, by default ~/.local/share/velmora/wine.
// xdgDataHome and home: the variables' values (empty when unset); a relative XDG_DATA_HOME
// counts as unset.
std::string OwnPrefixPath(const std::string& xdgDataHome, const std::string& home);

} // namespace velmora::wine
