/*
 * Reads what can be known of a Wine prefix from the file system and the user database, and works
 * out the path of the program's own prefix. ReadPrefixFacts fills its result in stages, and each
 * stage needs the one before: the folder, then its owner and registry files, then the
 * architecture.
 */
#include "wine/PrefixState.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::wine {
namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The "#arch=win32" line near the top of system.reg.
std::string Architecture(const std::string& systemReg) {
    // O_NONBLOCK keeps the open from hanging if the path is a FIFO; fstat then checks the very
    // file that was opened.
    const int fd = ::open(systemReg.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char head[512];
    ssize_t got = 0;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        got = ::read(fd, head, sizeof head);
    }
    ::close(fd);
    if (got <= 0) {
        return {};
    }
    // The buffer has no terminating zero, so the string is built from the number of bytes read.
    const std::string text(head, static_cast<std::size_t>(got));
    for (const char* arch : {"win32", "win64"}) {
        // The leading newline makes the match start at the beginning of a line.
        if (text.find(std::string("\n#arch=") + arch) != std::string::npos) {
            return arch;
        }
    }
    return {};
}

} // namespace

bool PrefixExists(const std::string& prefix) {
    return !prefix.empty() && IsRegularFile(prefix + "/system.reg") &&
           IsRegularFile(prefix + "/user.reg");
}

PrefixFacts ReadPrefixFacts(const std::string& prefix) {
    PrefixFacts facts;
    struct stat info {};
    if (prefix.empty() || ::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        // The defaults say that neither folder nor prefix exists; owner 0 means nothing here.
        return facts;
    }
    facts.folderExists = true;
    facts.owner = info.st_uid;
    facts.exists = PrefixExists(prefix);
    // getpwuid_r: the check runs on a worker thread.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // getpwuid_r also returns 0 when the id has no entry and then sets found to null, so both are
    // tested. The id itself, such as "1000", then serves as the name.
    if (::getpwuid_r(info.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr) {
        facts.ownerName = found->pw_name;
    } else {
        facts.ownerName = std::to_string(info.st_uid);
    }
    if (facts.exists) {
        facts.architecture = Architecture(prefix + "/system.reg");
    }
    return facts;
}

std::string OwnPrefixPath(const std::string& xdgDataHome, const std::string& home) {
    const std::string base =
        !xdgDataHome.empty() && xdgDataHome.front() == '/' ? xdgDataHome : home + "/.local/share";
    return base + "/velmora/wine";
}

} // namespace velmora::wine
