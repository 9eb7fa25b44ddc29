#pragma once
// Whether a folder or a symbolic link in the user's folders can be trusted to hold what the
// program put there. Another local user who can write to a folder can plant a link in it, or
// swap a file of ours for one, and make the program write (or read) a file of the user's own
// that it never meant to touch. A folder is closed to others when only the user (or root) can
// change what it holds; a link is safe to follow when it is the user's (or root's) own and lies
// in such a folder, so that nobody else can have made or changed it.
#include <optional>
#include <string>
#include <sys/stat.h>

namespace velmora {

// Owned by the user or by root, writable by nobody else: no write permission for others, and
// for the group only when the group is the user's own private group (its one member, as a
// user private group is; a umask of 002 makes such folders group-writable).
bool IsClosedToOthers(const struct stat& folder);
// The folder at this path (links followed) exists, is a folder and is closed to others.
bool FolderClosedToOthers(const std::string& path);

// Where a name leads when only safe links are followed.
struct SafeLinkEnd {
    // The name a read or a replace works on: the path itself when it is no link, else the
    // end of the chain of safe links; it is no link unless `unsafeLink`.
    std::string path;
    // `path` is a link that is not followed (another user's, or in a folder others can write
    // to): a read finds nothing there and a replace puts the file in the link's place.
    bool unsafeLink = false;
};
// Nullopt for a chain of links that never ends (a loop), or one that changes while it is read.
std::optional<SafeLinkEnd> FollowSafeLinks(const std::string& path);

} // namespace velmora
