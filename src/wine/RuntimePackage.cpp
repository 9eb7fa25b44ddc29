/*
 * Reads a game's FullPackageFlag and searches the registry or the native folders for the package.
 * Both searches record each place they look at, found or not, in order of precedence, so that a
 * caller can show the whole search as well as take the first hit from RuntimePackageSearch::Found.
 * File, folder and environment access for the searches comes in through the arguments.
 */
#include "wine/RuntimePackage.h"

#include "common/CodePage.h"
#include "common/HostPath.h"
#include "launch/UserRegistry.h"
#include "settings/IniFile.h"

namespace velmora::wine {
namespace {

constexpr const char* kKey = "Software\\ASCII\\RPG2000";
constexpr const char* kMachineKey32 = "Software\\Wow6432Node\\ASCII\\RPG2000";
constexpr const char* kValue = "RuntimePackagePath";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// As GetPrivateProfileInt reads a number: leading blanks, a sign, then digits; 0 for none.
long ProfileNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    // The bound stops after at most nine significant digits, so the value cannot overflow even a
    // 32-bit long: 1234567890 reads as 123456789.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

void LookInRegistry(
    RuntimePackageSearch& search, std::string_view file, const char* key, const char* rootName,
    const std::function<std::optional<std::string>(const std::string&)>& hostFolderOf) {
    const RegistryValue value = FindUserRegistryValue(file, key, kValue);
    RuntimePackagePlace place;
    place.where = std::string(rootName) + "\\" + key;
    if (value.status == RegistryValue::Status::Text && !value.text.empty()) {
        // The registered bytes are CP932. The UTF-8 form is for showing and is left empty when
        // they do not convert, while hostFolderOf gets the original bytes; so found can be true
        // beside an empty value.
        place.value = codepage::Cp932ToUtf8(value.text).value_or(std::string());
        place.found = hostFolderOf(value.text).has_value();
    }
    search.places.push_back(std::move(place));
}

bool SaysFullPackage(const IniFile& ini) {
    // A missing section or key reads as the empty string, hence 0, and the game counts as needing
    // the package.
    return ProfileNumber(ini.ReadString("RPG_RT", "FullPackageFlag", "")) == 1;
}

} // namespace

bool NeedsRuntimePackage(std::string_view iniContent) {
    return !SaysFullPackage(IniFile::FromContent("RPG_RT.ini", iniContent));
}

bool GameNeedsRuntimePackage(const std::string& hostFolder) {
    const std::optional<std::string> ini = hostpath::HostPathBelow(hostFolder, "RPG_RT.ini", false);
    // IniFile reads a regular file only, and not beyond what a profile file can be.
    return !ini || !SaysFullPackage(IniFile(*ini));
}

const RuntimePackagePlace* RuntimePackageSearch::Found() const {
    for (const RuntimePackagePlace& place : places) {
        if (place.found) {
            return &place;
        }
    }
    return nullptr;
}

RuntimePackageSearch FindWineRuntimePackage(
    std::string_view userReg, std::string_view systemReg,
    const std::function<std::optional<std::string>(const std::string&)>& hostFolderOf) {
    RuntimePackageSearch search;
    LookInRegistry(search, userReg, kKey, "HKEY_CURRENT_USER", hostFolderOf);
    LookInRegistry(search, systemReg, kKey, "HKEY_LOCAL_MACHINE", hostFolderOf);
    // Only a 64-bit prefix keeps a 32-bit program's machine values apart.
    if (systemReg.find("\n#arch=win64") != std::string_view::npos) {
        LookInRegistry(search, systemReg, kMachineKey32, "HKEY_LOCAL_MACHINE", hostFolderOf);
    }
    return search;
}

RuntimePackageSearch
FindNativeRuntimePackage(const std::function<std::optional<std::string>(const char*)>& environment,
                         const std::function<bool(const std::string&)>& isFolder) {
    RuntimePackageSearch search;
    auto look = [&](std::string where, std::string folder) {
        // Worked out before folder is moved into the list. An empty folder is never passed to
        // isFolder, but its place is still recorded.
        const bool found = !folder.empty() && isFolder(folder);
        search.places.push_back({std::move(where), std::move(folder), found});
    };
    look("$RPG2K_RTP_PATH", environment("RPG2K_RTP_PATH").value_or(std::string()));
    std::string dataHome = environment("XDG_DATA_HOME").value_or(std::string());
    // The XDG base directory rules say a relative path is to be ignored, so it falls back to HOME
    // as an unset one does. The place keeps its $XDG_DATA_HOME label either way.
    if (dataHome.empty() || dataHome.front() != '/') {
        dataHome = environment("HOME").value_or(std::string()) + "/.local/share";
    }
    look("$XDG_DATA_HOME/rtp/2000", dataHome + "/rtp/2000");
    look("/usr/share/rtp/2000", "/usr/share/rtp/2000");
    return search;
}

} // namespace velmora::wine
