#pragma once
// The RPG Maker 2000 run-time package (RTP: the shared graphics and sounds): whether a game
// needs it, and where each runtime finds it. A game needs it unless its RPG_RT.ini says
// FullPackageFlag=1 in [RPG_RT]. The Windows runtime under Wine finds it through the prefix's
// registry, RuntimePackagePath of Software\ASCII\RPG2000, the current user's first, then the
// machine's; the native interpreter in $RPG2K_RTP_PATH, $XDG_DATA_HOME/rtp/2000 and
// /usr/share/rtp/2000.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::wine {

// iniContent: the bytes of the game's RPG_RT.ini (any bytes; empty when it is missing or
// cannot be read). Section and key in any ASCII letter case, the value read as the Windows
// profile reader reads a number (blanks, then digits: "1 ; full" is 1).
bool NeedsRuntimePackage(std::string_view iniContent);

// The same for the game in a host folder (UTF-8): its RPG_RT.ini in any letter case, read as
// the profile reader reads it (a file that is not there or cannot be read says nothing).
bool GameNeedsRuntimePackage(const std::string& hostFolder);

// One place the RTP was looked for.
struct RuntimePackagePlace {
    std::string where;  // UTF-8: "HKEY_CURRENT_USER\Software\ASCII\RPG2000", "$RPG2K_RTP_PATH"
    std::string value;  // the folder it names (UTF-8); empty when it names none
    bool found = false; // that folder exists
};

struct RuntimePackageSearch {
    std::vector<RuntimePackagePlace> places; // in the order they were looked at
    // The first place whose folder exists.
    const RuntimePackagePlace* Found() const;
};

// userReg, systemReg: the prefix's user.reg and system.reg (any bytes). hostFolderOf: the host
// path of a registered folder (CP932, DOS form) when it exists as a folder, else nullopt. In a
// 64-bit prefix the machine's value of a 32-bit program is under Wow6432Node.
RuntimePackageSearch FindWineRuntimePackage(
    std::string_view userReg, std::string_view systemReg,
    const std::function<std::optional<std::string>(const std::string&)>& hostFolderOf);

// environment: a variable's value, nullopt when unset; isFolder: whether a host path is one.
RuntimePackageSearch
FindNativeRuntimePackage(const std::function<std::optional<std::string>(const char*)>& environment,
                         const std::function<bool(const std::string&)>& isFolder);

} // namespace velmora::wine
