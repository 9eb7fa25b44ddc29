/*
 * Turns CP932 path texts into host paths and back, looking at the disk wherever the text alone
 * does not settle a name. The cheap way comes first: a name's plain decoding is tested directly,
 * and a folder is listed only when that fails. HostPathBelow does this for a whole path and then
 * component by component, going through FindEntry to FolderEntries::Match. FolderIndex gives the
 * same answers from hash maps, so a change to the matching rules has to be made in both classes.
 * CatalogueTextOf goes the other way and uses the same look to check that its result leads back.
 */
#include "common/HostPath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AsciiCase.h"
#include "common/CodePage.h"

namespace velmora::hostpath {
namespace {

// lstat, so a link counts as present even when its target is missing. An empty path stands for the
// current folder here, as it does in Join and OpenFolder.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.empty() ? "." : path.c_str(), &info) == 0;
}

std::optional<std::string> FindEntryInFolder(const std::string& hostFolder,
                                             std::string_view cp932Name) {
    int fd = OpenFolder(hostFolder);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> found = FindEntry(fd, cp932Name);
    close(fd);
    return found;
}

// An empty folder must not add a '/', which would turn a relative path into an absolute one.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

// The parts are views into the caller's text and are valid only as long as it is.
std::vector<std::string_view> Components(std::string_view cp932, bool dosSeparators) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    size_t i = 0;
    while (i < cp932.size()) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        // The second byte can equal a backslash: 表 is 0x95 0x5C. When a lead byte is the last
        // byte, i passes the end, and the remainder is still added after the loop.
        if (codepage::IsLeadByte(byte)) {
            i += 2;
            continue;
        }
        if (byte == '/' || (dosSeparators && byte == '\\')) {
            if (i > start) {
                parts.push_back(cp932.substr(start, i - start));
            }
            start = i + 1;
        }
        ++i;
    }
    if (start < cp932.size()) {
        parts.push_back(cp932.substr(start));
    }
    return parts;
}

namespace {

bool EndsInSeparator(std::string_view cp932, bool dosSeparators) {
    if (cp932.empty()) {
        return false;
    }
    // '/' needs no closer look, because second bytes start at 0x40 and '/' is 0x2F.
    if (cp932.back() == '/') {
        return true;
    }
    if (!dosSeparators || cp932.back() != '\\') {
        return false;
    }
    // A backslash that is the second byte of a character is no separator.
    size_t i = 0;
    while (i + 1 < cp932.size()) {
        i += codepage::IsLeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
    }
    // The walk stops on the last byte only if a character starts there. For 0x95 0x5C it goes from
    // 0 to 2, past index 1, so the text does not end in a separator; for "a\" it stops at 1, so it
    // does.
    return i == cp932.size() - 1;
}

} // namespace

FolderEntries::FolderEntries(std::vector<std::string> names) {
    // Match relies on this order twice: for its binary search and for taking the first twin by
    // case.
    std::sort(names.begin(), names.end());
    entries_.reserve(names.size());
    for (std::string& name : names) {
        std::optional<std::string> form = codepage::HostNameToCp932(name);
        entries_.push_back({std::move(name), std::move(form)});
    }
}

FolderEntries FolderEntries::Read(int folderDescriptor) {
    std::vector<std::string> names;
    // A fresh open has its own reading position, whereas a dup would share the caller's.
    int own = openat(folderDescriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) {
        return FolderEntries(std::move(names));
    }
    // On success the stream owns the descriptor, and closedir closes it; only after a failure is
    // it closed by hand.
    DIR* dir = fdopendir(own);
    if (dir == nullptr) {
        close(own);
        return FolderEntries(std::move(names));
    }
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    closedir(dir);
    return FolderEntries(std::move(names));
}

std::optional<std::string> FolderEntries::Match(std::string_view cp932Name) const {
    std::optional<std::string> plain = codepage::Cp932ToUtf8(cp932Name);
    if (!plain) {
        return std::nullopt;
    }
    auto byName = std::lower_bound(entries_.begin(), entries_.end(), *plain,
                                   [](const Entry& e, const std::string& n) { return e.name < n; });
    if (byName != entries_.end() && byName->name == *plain) {
        return plain;
    }
    const Entry* exact = nullptr;
    const Entry* caseTwin = nullptr;
    // The loop runs through all entries even after an exact form is found, since a second one with
    // the same bytes makes the name ambiguous.
    for (const Entry& entry : entries_) {
        if (!entry.form) {
            continue;
        }
        if (*entry.form == cp932Name) {
            if (exact != nullptr) {
                return std::nullopt; // two folders would be stored as one path
            }
            exact = &entry;
        } else if (caseTwin == nullptr && asciicase::EqualCp932(*entry.form, cp932Name)) {
            caseTwin = &entry; // the first in byte order, so the choice is stable
        }
    }
    // An exact form wins even if a twin by case came earlier in the order.
    if (exact != nullptr) {
        return exact->name;
    }
    if (caseTwin != nullptr) {
        return caseTwin->name;
    }
    return std::nullopt;
}

std::vector<std::string> FolderEntries::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        names.push_back(entry.name);
    }
    return names;
}

FolderIndex::FolderIndex(std::vector<std::string> names) {
    // In byte order, so that the first twin by case is the one FolderEntries would choose.
    std::sort(names.begin(), names.end());
    names_.reserve(names.size());
    for (std::string& name : names) {
        // The maps point at the strings inside the set. Its elements keep their addresses when it
        // grows, so the pointers hold as long as no name is removed.
        const std::string& kept = *names_.insert(std::move(name)).first;
        std::optional<std::string> form = codepage::HostNameToCp932(kept);
        if (!form) {
            continue;
        }
        // try_emplace leaves an existing entry alone, so the first name in byte order stays. This
        // has to come before the next statement, which moves the form away.
        byUpperForm_.try_emplace(asciicase::UpperCp932(*form), &kept);
        auto [found, added] = byForm_.try_emplace(std::move(*form), &kept);
        if (!added) {
            found->second = nullptr; // two folders would be stored as one path
        }
    }
}

std::optional<std::string> FolderIndex::Match(std::string_view cp932Name) const {
    std::optional<std::string> plain = codepage::Cp932ToUtf8(cp932Name);
    if (!plain) {
        return std::nullopt;
    }
    if (names_.count(*plain) != 0) {
        return plain;
    }
    if (auto exact = byForm_.find(std::string(cp932Name)); exact != byForm_.end()) {
        // An ambiguous form ends the look here; falling through to the twins by case would pick
        // one of the two after all.
        if (exact->second == nullptr) {
            return std::nullopt;
        }
        return *exact->second;
    }
    if (auto twin = byUpperForm_.find(asciicase::UpperCp932(cp932Name));
        twin != byUpperForm_.end()) {
        return *twin->second;
    }
    return std::nullopt;
}

std::optional<std::string> FindEntry(int folderDescriptor, std::string_view cp932Name) {
    std::optional<std::string> plain = codepage::Cp932ToUtf8(cp932Name);
    if (!plain) {
        return std::nullopt;
    }
    struct stat info {};
    // The entry itself is asked about, not its target, so a dangling link is found as well.
    if (fstatat(folderDescriptor, plain->c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        return plain;
    }
    return FolderEntries::Read(folderDescriptor).Match(cp932Name);
}

int OpenFolder(const std::string& hostPath) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // PATH_MAX counts the closing zero, hence "less than".
    if (hostPath.size() < PATH_MAX) {
        return open(hostPath.empty() ? "." : hostPath.c_str(), kFlags);
    }
    // Pieces that end at a separator and stay below the system's limit.
    int current = AT_FDCWD;
    size_t start = 0;
    while (start < hostPath.size()) {
        size_t end = std::min(hostPath.size(), start + PATH_MAX - 1);
        if (end < hostPath.size()) {
            size_t cut = hostPath.rfind('/', end);
            end = (cut == std::string::npos || cut <= start) ? end : cut + 1;
        }
        const std::string piece = hostPath.substr(start, end - start);
        int next = openat(current, piece.c_str(), kFlags);
        // Kept because the close below may overwrite errno, which the caller reads after a
        // failure.
        const int error = errno;
        // Each folder on the way is needed only until the next one is open. AT_FDCWD is a marker
        // and not a descriptor to close; the last descriptor goes to the caller.
        if (current != AT_FDCWD) {
            close(current);
        }
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
        start = end;
    }
    return current;
}

std::optional<std::string> HostPathBelow(std::string_view hostFolder, std::string_view cp932Rest,
                                         bool dosSeparators) {
    std::string base(hostFolder);
    // A lone "/" stays, since an empty base would mean the current folder.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    // Noted now because Components drops the trailing separator; finish puts it back on every
    // successful way out.
    const bool trailing = EndsInSeparator(cp932Rest, dosSeparators);
    auto finish = [&](std::string path) {
        if (trailing && (path.empty() || path.back() != '/')) {
            path.push_back('/');
        }
        return path;
    };

    std::vector<std::string> plainParts;
    std::string plainPath = base;
    for (std::string_view part : Components(cp932Rest, dosSeparators)) {
        // All parts are decoded before the disk is looked at, so an invalid text gives nullopt no
        // matter which folders exist.
        std::optional<std::string> plain = codepage::Cp932ToUtf8(part);
        if (!plain) {
            return std::nullopt;
        }
        plainPath = Join(plainPath, *plain);
        plainParts.push_back(std::move(*plain));
    }
    // One lstat settles the usual case, a path that exists exactly as decoded.
    if (plainParts.empty() || Exists(plainPath)) {
        return finish(plainPath);
    }

    // Something on the way is not there as written: find it component by component.
    const std::vector<std::string_view> parts = Components(cp932Rest, dosSeparators);
    // With base "/g", text "\RPG\DATA\" and only "rpg" on disk, "/g/RPG" is missing and becomes
    // "/g/rpg". "DATA" is then looked for in there and, if not found, is kept as written:
    // "/g/rpg/DATA/".
    std::string resolved = base;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string next = Join(resolved, plainParts[i]);
        // The listing leaves out "." and "..", so they could not be found there and are taken as
        // they are.
        if (plainParts[i] != "." && plainParts[i] != ".." && !Exists(next)) {
            std::optional<std::string> found = FindEntryInFolder(resolved, parts[i]);
            if (!found) {
                // Found as far as it exists; the rest as written, naming nothing.
                for (size_t rest = i; rest < parts.size(); ++rest) {
                    resolved = Join(resolved, plainParts[rest]);
                }
                return finish(resolved);
            }
            next = Join(resolved, *found);
        }
        resolved = std::move(next);
    }
    return finish(resolved);
}

std::optional<std::string> HostPathOf(std::string_view cp932Path) {
    if (!cp932Path.empty() && cp932Path.front() == '/') {
        // The leading slash moves into the base, so "/" alone has no components and comes back as
        // "/".
        return HostPathBelow("/", cp932Path.substr(1), false);
    }
    return HostPathBelow("", cp932Path, false);
}

// Compares host names directly, without CP932, so names that CP932 cannot hold are matched too.
// Whenever a folder cannot be opened or a component has no twin, the original path is returned,
// never a half-corrected one.
std::string WithLetterCaseOnDisk(std::string_view hostPath) {
    const std::string path(hostPath);
    if (path.empty() || path.front() != '/' || Exists(path)) {
        return path;
    }
    std::string resolved = "/";
    size_t start = 1;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty()) {
            continue;
        }
        std::string next = Join(resolved, part);
        if (!Exists(next)) {
            const int fd = OpenFolder(resolved);
            if (fd < 0) {
                return path;
            }
            // Byte by byte: bytes of UTF-8 characters beyond ASCII are never folded.
            std::optional<std::string> twin;
            for (const std::string& entry : FolderEntries::Read(fd).Names()) {
                if (asciicase::Equal(entry, part)) {
                    twin = entry; // the names come in byte order
                    break;
                }
            }
            close(fd);
            if (!twin) {
                return path;
            }
            next = Join(resolved, *twin);
        }
        resolved = std::move(next);
    }
    // Splitting at '/' lost the trailing separator, so it is restored.
    if (path.back() == '/' && resolved.back() != '/') {
        resolved.push_back('/');
    }
    return resolved;
}

std::optional<std::string> CatalogueTextOf(std::string_view hostPath) {
    if (hostPath.empty() || hostPath.front() != '/') {
        return std::nullopt;
    }
    // Two paths grow side by side: text in CP932 for the result, and folder in the host's own
    // spelling for the looks on disk.
    std::string text = "/";
    std::string folder = "/";
    size_t start = 1;
    while (start < hostPath.size()) {
        size_t end = hostPath.find('/', start);
        if (end == std::string_view::npos) {
            end = hostPath.size();
        }
        const std::string name(hostPath.substr(start, end - start));
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        std::optional<std::string> form = codepage::Utf8ToCp932(name);
        if (!form) {
            form = codepage::HostNameToCp932(name);
            // The one-way form counts only if it leads back to this very name. If 夢〜物語 and 夢～物語
            // lie side by side, the bytes of the first decode to the second, so the look returns
            // the other folder and the path has no text. A look that finds nothing differs from
            // the name as well.
            if (!form || FindEntryInFolder(folder, *form) != name) {
                return std::nullopt;
            }
        }
        if (text.back() != '/') {
            text.push_back('/');
        }
        text += *form;
        folder = Join(folder, name);
    }
    if (hostPath.back() == '/' && text.back() != '/') {
        text.push_back('/');
    }
    return text;
}

} // namespace velmora::hostpath
