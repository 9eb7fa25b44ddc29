/*
 * Judges from owner, mode bits and the user database whether others can change a folder, and
 * follows symbolic links only as far as that judgement allows. FollowSafeLinks asks it anew for
 * every link in a chain, about the folder that holds the link. The user database is consulted only
 * for group-writable folders, under a process-wide lock because the walk through the user list has
 * shared state.
 */
#include "common/FolderTrust.h"

#include <cerrno>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

constexpr int kLongestLinkChain = 40; // as the kernel's own limit
constexpr std::size_t kLargestEntryBuffer = std::size_t{1} << 20;

// "cfg" gives ".", "/cfg" gives "/" and "/a/cfg" gives "/a".
std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// getpwent and its kin share one position in the user list for the whole process.
std::mutex& UserListMutex() {
    static std::mutex mutex;
    return mutex;
}

template <typename Entry, typename Lookup>
bool LookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
    // The entry's strings point into the buffer, which is why the caller owns both and must keep
    // them together. ERANGE means the buffer was too small: it doubles from 16 KiB up to 1 MiB,
    // seven tries in all.
    for (buffer.resize(16384); buffer.size() <= kLargestEntryBuffer;
         buffer.resize(buffer.size() * 2)) {
        Entry* found = nullptr;
        const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
        if (error != ERANGE) {
            // No error with a null result means that there is no such entry.
            return error == 0 && found != nullptr;
        }
    }
    return false;
}

// A user private group: the user is its only member, by the user list's primary groups and by
// the group's own member list alike (as OpenSSH decides for a group-writable folder).
bool IsPrivateGroupOf(gid_t gid, uid_t uid) {
    std::lock_guard lock(UserListMutex());
    struct group group {};
    std::vector<char> groupBuffer;
    if (!LookUp(group, groupBuffer,
                [gid](struct group* g, char* b, std::size_t n, struct group** r) {
                    return ::getgrgid_r(gid, g, b, n, r);
                })) {
        return false;
    }
    struct passwd user {};
    std::vector<char> userBuffer;
    if (!LookUp(user, userBuffer,
                [uid](struct passwd* p, char* b, std::size_t n, struct passwd** r) {
                    return ::getpwuid_r(uid, p, b, n, r);
                })) {
        return false;
    }
    int members = 0;
    // The group's own list may name the user or nobody; any other name settles the matter.
    for (char** name = group.gr_mem; name != nullptr && *name != nullptr; ++name) {
        if (std::string_view(*name) != user.pw_name) {
            return false;
        }
        ++members;
    }
    ::setpwent();
    struct passwd other {};
    std::vector<char> otherBuffer(16384);
    struct passwd* found = nullptr;
    bool alone = true;
    while (::getpwent_r(&other, otherBuffer.data(), otherBuffer.size(), &found) == 0 &&
           found != nullptr) {
        // The group's own list usually leaves out those who have it as their primary group, so the
        // user list has to be searched for them.
        if (other.pw_gid == gid) {
            if (other.pw_uid != uid) {
                // Leaves the loop instead of returning, so that endpwent still closes the list.
                alone = false;
                break;
            }
            ++members;
        }
    }
    ::endpwent();
    // A group of no members at all is a system group (of setgid programs), nobody's own.
    return alone && members > 0;
}

bool IsTrustedOwner(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

} // namespace

bool IsClosedToOthers(const struct stat& folder) {
    if (!IsTrustedOwner(folder.st_uid) || (folder.st_mode & S_IWOTH) != 0) {
        return false;
    }
    // Mode 0755 is decided by the first test alone; 0775 needs the group lookup, made against the
    // folder's owner, not the running user.
    return (folder.st_mode & S_IWGRP) == 0 || IsPrivateGroupOf(folder.st_gid, folder.st_uid);
}

bool FolderClosedToOthers(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && IsClosedToOthers(info);
}

std::optional<SafeLinkEnd> FollowSafeLinks(const std::string& path) {
    std::string current = path;
    for (int step = 0; step <= kLongestLinkChain; ++step) {
        struct stat info {};
        // A name that does not exist ends the chain too, so a file yet to be created gets its path
        // back.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return SafeLinkEnd{current, false};
        }
        if (!IsTrustedOwner(info.st_uid) || !FolderClosedToOthers(FolderOf(current))) {
            return SafeLinkEnd{current, true};
        }
        // st_size is the length of the link's text, but some file systems, such as /proc, report
        // 0. The extra byte shows truncation, since readlink cuts a longer text without an error.
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) {
            return std::nullopt; // changed while read, or empty
        }
        link.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's folder: "/a/b" pointing to "../c" becomes
        // "/a/../c".
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return std::nullopt;
}

} // namespace velmora
