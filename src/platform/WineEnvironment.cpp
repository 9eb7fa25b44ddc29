#include "platform/WineEnvironment.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/HostPath.h"

namespace velmora {
namespace fs = std::filesystem;
namespace {

std::string DefaultPrefix() {
    const char* fromEnvironment = std::getenv("WINEPREFIX");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.wine";
}

// The folder a drive link leads to, with links and ".." resolved; nullopt when there is none.
std::optional<fs::path> DriveTarget(const fs::path& dosdevices, char letter) {
    std::error_code error;
    for (char c : {asciicase::Lower(letter), asciicase::Upper(letter)}) {
        const fs::path link = dosdevices / std::string{c, ':'};
        if (fs::exists(link, error)) {
            fs::path target = fs::weakly_canonical(link, error);
            if (!error) {
                return target;
            }
        }
    }
    return std::nullopt;
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Whether folder holds path (or is it), comparing whole components.
std::optional<fs::path> RelativeInside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f) {
        if (f->empty()) {
            continue; // the trailing "" of a folder written with a final '/'
        }
        if (p == path.end() || *p != *f) {
            return std::nullopt;
        }
        ++p;
    }
    fs::path rest;
    for (; p != path.end(); ++p) {
        if (!p->empty()) {
            rest /= *p;
        }
    }
    return rest;
}

} // namespace

WineEnvironment::WineEnvironment(std::string prefix) {
    SetPrefix(std::move(prefix));
    givenPrefix_ = prefixOverridden_ ? prefix_ : std::string();
}

void WineEnvironment::SetPrefix(std::string prefix) {
    if (prefix.empty()) {
        prefixOverridden_ = !givenPrefix_.empty();
        prefix_ = prefixOverridden_ ? givenPrefix_ : DefaultPrefix();
        return;
    }
    if (prefix == "~" || prefix.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        prefix.replace(0, 1, home != nullptr ? home : "");
    }
    prefixOverridden_ = true;
    prefix_ = std::move(prefix);
}

void WineEnvironment::SetCommand(std::string command) {
    command_ = command.empty() ? std::string("wine") : std::move(command);
}

void WineEnvironment::SetLocale(std::string locale) {
    locale_ = std::move(locale);
}

std::optional<std::string> WineEnvironment::HostPathOf(const std::string& dosPath) const {
    if (dosPath.size() < 2 || !IsDriveLetter(dosPath[0]) || dosPath[1] != ':') {
        return std::nullopt; // UNC paths and relative names have no drive link
    }
    auto target = DriveTarget(fs::path(prefix_) / "dosdevices", dosPath[0]);
    if (!target) {
        return std::nullopt;
    }
    // A folder stored in another letter case or in its one-way CP932 form is found among its
    // siblings, as everywhere a stored path meets the host.
    return hostpath::HostPathBelow(target->string(), std::string_view(dosPath).substr(2), true);
}

std::optional<std::string> WineEnvironment::DosPathOf(const std::string& posixPath) const {
    if (posixPath.empty() || posixPath[0] != '/') {
        return std::nullopt;
    }
    auto utf8 = hostpath::HostPathOf(posixPath);
    if (!utf8) {
        return std::nullopt;
    }
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::path(*utf8), error);
    if (error) {
        return std::nullopt;
    }
    const fs::path dosdevices = fs::path(prefix_) / "dosdevices";
    std::optional<char> bestLetter;
    std::size_t bestDepth = 0;
    fs::path bestRest;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        auto target = DriveTarget(dosdevices, letter);
        if (!target) {
            continue;
        }
        auto rest = RelativeInside(path, *target);
        const auto depth = static_cast<std::size_t>(std::distance(target->begin(), target->end()));
        if (rest && (!bestLetter || depth > bestDepth)) {
            bestLetter = letter;
            bestDepth = depth;
            bestRest = *rest;
        }
    }
    if (!bestLetter) {
        return std::nullopt;
    }
    // Each name as a Windows program sees it through CP932: a one-way form (〜 as ～) is what
    // the catalogue holds for that folder too; a name that would turn into ASCII has no form.
    std::string dos{asciicase::Upper(*bestLetter), ':', '\\'};
    bool first = true;
    for (const fs::path& part : bestRest) {
        std::optional<std::string> name = codepage::HostNameToCp932(part.string());
        if (!name) {
            return std::nullopt;
        }
        if (!first) {
            dos += '\\';
        }
        dos += *name;
        first = false;
    }
    if (!first && utf8->back() == '/') {
        dos += '\\';
    }
    return dos;
}

} // namespace velmora
