#pragma once
// PrivateFolder, a folder of the user's own that nobody else can write to, held open for as long
// as the program keeps files in it: the folder for what the program keeps in the user's XDG
// places (the games' icons, the play history). Every file is named relative to the open folder,
// so a folder renamed or swapped for a link after it was checked is never written through.
//
// Files in it are replaced as a new file renamed over the name, so a link found in the way is
// itself replaced and never followed; reads never follow a link either. Records that a write
// killed half-way left behind ("<name>.tmp-XXXXXX") are removed by RemoveStaleTemporaries.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "common/AtomicFile.h"

namespace velmora {

class PrivateFolder {
public:
    // Opens the folder at this host path (a link to it is not followed). create: a missing
    // folder is made with mode 0700, and its missing parents too. Nullopt when it is missing
    // (and not to be made), not a folder, not the user's own, or writable by others (see
    // IsClosedToOthers); a folder that the user keeps open to the group of their own alone is
    // taken as it is.
    static std::optional<PrivateFolder> Open(const std::string& path, bool create);

    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    // The host path it was opened at, without a trailing '/'.
    const std::string& Path() const { return path_; }
    // The open folder, for calls of the *at() family (openat, renameat, unlinkat); it stays
    // this object's.
    int Descriptor() const { return fd_; }

    // Replaces the file `name` (a name in this folder, no '/') with the content, flushed to
    // disk, mode 0600. Whatever had that name (a link included) is replaced; false, with it
    // untouched, when a step fails.
    bool Replace(std::string_view name, std::string_view content) const;
    // Reads the regular file `name` of at most maxBytes, never through a link (a link reads
    // as NotRegularFile) and never waiting on a pipe.
    FileReadStatus Read(std::string_view name, std::string& content,
                        std::size_t maxBytes = kLargestFileRead) const;
    // Removes the user's temporaries of Replace ("<name>.tmp-XXXXXX", regular files) last
    // changed before `olderThan`; returns how many.
    int RemoveStaleTemporaries(std::chrono::system_clock::time_point olderThan) const;

private:
    PrivateFolder(int fd, std::string path);

    int fd_ = -1;
    std::string path_;
};

} // namespace velmora
