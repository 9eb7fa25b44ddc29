/*
 * Carries an archive through two passes into a finished folder; an UnpackResult brings back the
 * folder's path or the first reason to stop. Unpack runs the steps in order: it checks the folder
 * name, lets Check read the headers into a Scan, compares the free space, makes the temporary
 * folder, has Writer fill it and hands it to Place for the rename. Check and Writer both put
 * entries through Judge and collect links in ArchiveLinks, so a rule changed there holds for both
 * passes. Inside the temporary folder, FolderMaker supplies directory descriptors and MakeRoom
 * clears a name before something is created under it.
 */
#include "archive/ArchiveUnpacker.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "archive/ArchiveLinks.h"
#include "archive/ArchiveReader.h"
#include "archive/EntryPath.h"
#include "archive/UnpackFolders.h"

namespace velmora::archive {
namespace {

// Room a file takes beyond its bytes (its inode, its last block), counted for every entry
// when the free space is compared.
constexpr std::uint64_t kEntryOverhead = 4096;

// Counts and byte figures keep their defaults here; callers that have them fill them in
// afterwards.
UnpackResult Refused(UnpackStatus status, std::string entry = {}, std::string detail = {}) {
    UnpackResult result;
    result.status = status;
    result.entry = std::move(entry);
    result.detail = std::move(detail);
    return result;
}

// Takes the error as a value because a close before the call could overwrite errno. A used-up
// quota is reported like a full disk, and neither carries a detail text.
UnpackResult WriteError(int error, const std::string& entry) {
    if (error == ENOSPC || error == EDQUOT) {
        return Refused(UnpackStatus::DiskFull, entry);
    }
    return Refused(UnpackStatus::WriteFailed, entry, std::strerror(error));
}

UnpackResult OpenFailure(OpenStatus status, const ArchiveReader& reader) {
    switch (status) {
    case OpenStatus::FileUnreadable:
        return Refused(UnpackStatus::NotReadable, {}, reader.Error());
    case OpenStatus::FormatUnknown:
        return Refused(UnpackStatus::UnknownFormat, {}, reader.Error());
    // Whatever else kept the reader from opening ends as Damaged, with the reader's own text as
    // the detail.
    default:
        return Refused(UnpackStatus::Damaged, {}, reader.Error());
    }
}

UnpackResult ReadFailure(const ArchiveReader& reader, const std::string& entry = {}) {
    // Encryption is asked about before damage, so a failed read where it was met is reported as
    // Encrypted rather than as a broken archive.
    if (reader.EncryptionMet()) {
        return Refused(UnpackStatus::Encrypted, entry);
    }
    return Refused(UnpackStatus::Damaged, entry, reader.Error());
}

bool PastRatio(std::uint64_t bytes, std::uint64_t packed, std::uint64_t ratio) {
    // The product below must not wrap. When it would pass UINT64_MAX, no 64-bit count can exceed
    // it, so the answer is false. With packed 50 and ratio 100, 5000 bytes pass and 5001 do not;
    // with ratio 0, one byte is already past.
    if (ratio != 0 && packed > UINT64_MAX / ratio) {
        return false;
    }
    return bytes > packed * ratio;
}

// The rules every entry must pass, in both readings. path is filled for an entry that passes.
std::optional<UnpackResult> Judge(const std::string& archivePath, const ArchiveEntry& entry,
                                  std::uint64_t index, EntryPath& path) {
    // Comes first because everything below needs the decoded name. The callers count entries from
    // 1 and RawEntryName is asked from 0, so the third entry arrives with index 3 and is looked up
    // as 2.
    if (!entry.name) {
        UnpackResult result = Refused(UnpackStatus::UndecodableName);
        result.index = index;
        result.entry = RawEntryName(archivePath, index - 1).value_or(std::string());
        return result;
    }
    const std::string& name = *entry.name;
    if (entry.encrypted) {
        return Refused(UnpackStatus::Encrypted, name);
    }
    if (entry.kind == EntryKind::Special || entry.kind == EntryKind::HardLink) {
        return Refused(UnpackStatus::SpecialFile, name);
    }
    path = CheckEntryPath(name);
    switch (path.verdict) {
    case EntryPathVerdict::Inside:
        break;
    case EntryPathVerdict::Unstorable:
        return Refused(UnpackStatus::UnstorableName, name);
    // Absolute names, drive letters and parent folders all end here under one status.
    default:
        return Refused(UnpackStatus::OutsideFolder, name);
    }
    // A name such as "." is Inside but has no components. For a folder entry that means the target
    // folder itself; a file or link needs a last component to be created under. Writer::Run relies
    // on this when it takes depth - 1.
    if (path.components.empty() && entry.kind != EntryKind::Folder) {
        return Refused(UnpackStatus::UnstorableName, name);
    }
    // After this test the callers dereference a link's linkTarget without checking it again.
    if (entry.kind == EntryKind::Link && !entry.linkTarget) {
        UnpackResult result = Refused(UnpackStatus::UndecodableName, name);
        result.index = index;
        return result;
    }
    return std::nullopt;
}

// What the first reading learnt.
struct Scan {
    // Also serves as the 1-based index handed to Judge while the headers are read.
    std::uint64_t entries = 0;
    // Sum of the sizes the headers declare for files; an entry without a size adds nothing.
    std::uint64_t bytes = 0;
    // Size of the archive file itself, filled in after all headers and links have passed.
    std::uint64_t packed = 0;
};

// Folders below the temporary folder, made and opened one component at a time without
// following links. The last one opened is kept, since an archive's entries mostly come folder
// by folder.
class FolderMaker {
public:
    explicit FolderMaker(int root) : root_(root) {}
    ~FolderMaker() { Forget(); }
    FolderMaker(const FolderMaker&) = delete;
    FolderMaker& operator=(const FolderMaker&) = delete;

    // The descriptor of the folder made of components [0, count); -1 with result set.
    int Open(const std::vector<std::string>& components, size_t count, const std::string& entry,
             UnpackResult& result) {
        // The entry lies directly in the temporary folder, so there is nothing to make and the
        // kept folder stays as it is.
        if (count == 0) {
            return root_;
        }
        // Components hold no separator, so ending each with '/' keeps different lists apart: {"a",
        // "b"} gives "a/b/" and {"ab"} gives "ab/".
        std::string key;
        for (size_t i = 0; i < count; ++i) {
            key += components[i];
            key += '/';
        }
        if (lastFd_ >= 0 && key == lastKey_) {
            return lastFd_;
        }
        Forget();
        int current = root_;
        for (size_t i = 0; i < count; ++i) {
            const char* name = components[i].c_str();
            // EEXIST is no failure: an earlier entry may have made this folder. Whether a folder
            // really stands there is settled by the openat below.
            if (mkdirat(current, name, 0755) != 0 && errno != EEXIST) {
                const int error = errno;
                Close(current);
                result = WriteError(error, entry);
                return -1;
            }
            const int next = openat(current, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            // Saved before Close, which could change errno.
            const int error = errno;
            // The parent is no longer needed once its child is open. In the first round current is
            // root_, which Close leaves open.
            Close(current);
            if (next < 0) {
                // A file or a link of an earlier entry stands where this folder would be.
                result = error == ENOTDIR || error == ELOOP ? Refused(UnpackStatus::Conflict, entry)
                                                            : WriteError(error, entry);
                return -1;
            }
            current = next;
        }
        // The descriptor stays owned by this object. A caller must not close it, and may use it
        // only until the next Forget or an Open for another folder.
        lastFd_ = current;
        lastKey_ = std::move(key);
        return current;
    }

    // Forgets the kept folder (after an entry that may have replaced it).
    void Forget() {
        Close(lastFd_);
        lastFd_ = -1;
        lastKey_.clear();
    }

private:
    // Skips -1 and root_. The root belongs to Unpack, which closes it after Writer is done.
    void Close(int fd) const {
        if (fd >= 0 && fd != root_) {
            close(fd);
        }
    }

    int root_;
    int lastFd_ = -1;
    std::string lastKey_;
};

// A name in a folder made free for a new file or link: an earlier entry of the same name (an
// archive may hold one twice) gives way, unless it is a folder.
bool MakeRoom(int folder, const char* name, const std::string& entry, UnpackResult& result) {
    struct stat info {};
    // A failed lookup counts as a free name. If the cause was something other than a missing
    // entry, the creating call that follows fails and reports it.
    if (fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return true;
    }
    if (S_ISDIR(info.st_mode)) {
        result = Refused(UnpackStatus::Conflict, entry);
        return false;
    }
    // Removing the old entry instead of opening it matters for links: unlinkat takes away the link
    // itself and leaves its target alone.
    if (unlinkat(folder, name, 0) != 0) {
        result = WriteError(errno, entry);
        return false;
    }
    return true;
}

// The second pass: reads entries with their data and creates them below the root descriptor. It
// keeps references to the unpacker, the path and the progress, so these must outlive it. One
// Writer serves one unpack, because total_ is not reset.
class Writer {
public:
    Writer(const ArchiveUnpacker& unpacker, const std::string& archivePath,
           UnpackProgress& progress)
        : unpacker_(unpacker), archivePath_(archivePath), progress_(progress) {}

    UnpackResult Run(int root) {
        ArchiveReader reader;
        const OpenStatus opened = reader.Open(archivePath_);
        if (opened != OpenStatus::Opened) {
            return OpenFailure(opened, reader);
        }
        // The archive's size on disk, the base for the ratio test in WriteData.
        const std::uint64_t packed = reader.FileSize();
        FolderMaker folders(root);
        ArchiveLinks links;
        std::uint64_t index = 0;
        for (;;) {
            if (progress_.Cancelled()) {
                return Refused(UnpackStatus::Cancelled);
            }
            ArchiveEntry entry;
            const ReadStatus status = reader.Next(entry);
            if (status == ReadStatus::End) {
                break;
            }
            if (status == ReadStatus::Failed) {
                return ReadFailure(reader);
            }
            // index counts from 1, so exactly maxEntries entries are accepted and the next one is
            // refused.
            if (++index > unpacker_.limits.maxEntries) {
                UnpackResult result = Refused(UnpackStatus::TooManyEntries);
                result.count = unpacker_.limits.maxEntries;
                return result;
            }
            EntryPath path;
            if (std::optional<UnpackResult> refusal = Judge(archivePath_, entry, index, path)) {
                return *refusal;
            }
            const std::string& name = *entry.name;
            progress_.SetEntry(name);
            UnpackResult result;
            const size_t depth = path.components.size();
            if (entry.kind == EntryKind::Folder) {
                // A folder entry for the target itself has depth 0 and needs no work; any other is
                // made by opening its whole path.
                if (depth > 0 && folders.Open(path.components, depth, name, result) < 0) {
                    return result;
                }
            } else {
                // Opens the parent, everything but the last component. For "a/b/c.txt" depth is 3,
                // so folders a and b are opened and c.txt is the leaf. Judge has ruled out depth 0
                // here, which would wrap.
                const int folder = folders.Open(path.components, depth - 1, name, result);
                if (folder < 0) {
                    return result;
                }
                const char* leaf = path.components.back().c_str();
                bool written = false;
                if (entry.kind == EntryKind::Link) {
                    // Recorded now and judged after the loop, when all links are known. By then
                    // the links exist in the temporary folder, which Unpack deletes on a refusal.
                    links.Add(path.components, *entry.linkTarget);
                    written = WriteLink(folder, leaf, *entry.linkTarget, name, result);
                } else {
                    written = WriteFile(reader, folder, leaf, entry, name, packed, result);
                }
                if (!written) {
                    return result;
                }
                // The new file or link may stand where the kept folder was reached.
                folders.Forget();
            }
            // Called for folder entries too, so its count matches the entries read so far, not the
            // files.
            if (unpacker_.afterEntry) {
                unpacker_.afterEntry(static_cast<size_t>(index));
            }
        }
        if (std::optional<ArchiveLinks::Leaving> leaving = links.FirstLeaving()) {
            return Refused(UnpackStatus::LinkLeaves, leaving->path, leaving->target);
        }
        // Unpack goes on to the rename only when the status is Unpacked, so a default result has
        // to carry that status.
        return UnpackResult();
    }

private:
    bool WriteLink(int folder, const char* leaf, const std::string& target, const std::string& name,
                   UnpackResult& result) {
        if (!MakeRoom(folder, leaf, name, result)) {
            return false;
        }
        // The target text is stored as the archive gives it; creating the link does not look at
        // where it points.
        if (symlinkat(target.c_str(), folder, leaf) != 0) {
            result = WriteError(errno, name);
            return false;
        }
        return true;
    }

    bool WriteFile(ArchiveReader& reader, int folder, const char* leaf, const ArchiveEntry& entry,
                   const std::string& name, std::uint64_t packed, UnpackResult& result) {
        if (!MakeRoom(folder, leaf, name, result)) {
            return false;
        }
        // One execute bit of the three is enough for 0755. The process's umask may still take bits
        // away from this mode.
        const mode_t mode = (entry.permissions & 0111) != 0 ? 0755 : 0644;
        // MakeRoom has just freed the name, so O_EXCL turns anything that appears there in between
        // into an error instead of writing into it.
        const int fd =
            openat(folder, leaf, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            result = WriteError(errno, name);
            return false;
        }
        const bool written = WriteData(reader, fd, entry, name, packed, result);
        // Set after the data, since each write would move the modification time again. UTIME_OMIT
        // leaves the access time alone, and a failure to set the time does not fail the entry.
        if (written && entry.modified) {
            const struct timespec times[2] = {{0, UTIME_OMIT}, {*entry.modified, 0}};
            futimens(fd, times);
        }
        // close can report a write error that came late, so it counts as a failure. When WriteData
        // has failed already, its result is kept as the first cause.
        if (close(fd) != 0 && written) {
            result = WriteError(errno, name);
            return false;
        }
        return written;
    }

    bool WriteData(ArchiveReader& reader, int fd, const ArchiveEntry& entry,
                   const std::string& name, std::uint64_t packed, UnpackResult& result) {
        const ArchiveLimits& limits = unpacker_.limits;
        // The furthest byte of this file reached so far. Blocks carry their own offsets and may
        // leave gaps or overlap.
        std::uint64_t end = 0;
        for (;;) {
            if (progress_.Cancelled()) {
                result = Refused(UnpackStatus::Cancelled);
                return false;
            }
            const void* data = nullptr;
            size_t size = 0;
            std::int64_t offset = 0;
            const ReadStatus status = reader.ReadBlock(data, size, offset);
            if (status == ReadStatus::End) {
                return true;
            }
            if (status == ReadStatus::Failed) {
                result = ReadFailure(reader, name);
                return false;
            }
            // A negative offset would become a huge number in the cast below.
            if (offset < 0) {
                result = Refused(UnpackStatus::Damaged, name);
                return false;
            }
            const auto blockEnd = static_cast<std::uint64_t>(offset) + size;
            // Only growth past the old end counts, gaps included. After a block of 4096 bytes at
            // offset 0, one of 4096 at 8192 moves end from 4096 to 12288 and adds 8192 to total_.
            // A block that rewrites earlier bytes adds nothing.
            if (blockEnd > end) {
                total_ += blockEnd - end;
                end = blockEnd;
            }
            // The header's size is what the limits were judged by: data past it is a lie.
            if (entry.size && end > *entry.size) {
                result = Refused(UnpackStatus::Damaged, name, "more data than its header says");
                return false;
            }
            // total_ runs over all files of the archive and counts what was really read, so
            // entries without a declared size, which Check could not add up, are limited here. The
            // test stands before the write, so the offending block is not stored.
            if (total_ > limits.maxTotalBytes) {
                result = Refused(UnpackStatus::TooLarge);
                result.bytes = total_;
                return false;
            }
            if (PastRatio(total_, packed, limits.maxRatio)) {
                result = Refused(UnpackStatus::RatioTooHigh);
                result.bytes = total_;
                result.packedBytes = packed;
                return false;
            }
            const char* bytes = static_cast<const char*>(data);
            size_t left = size;
            off_t at = static_cast<off_t>(offset);
            // pwrite may store less than asked. With 65536 left and 40000 put, the next round
            // writes 25536 bytes from 40000 further on. An interrupted call is simply repeated.
            while (left > 0) {
                const ssize_t put = pwrite(fd, bytes, left, at);
                if (put < 0) {
                    if (errno == EINTR) {
                        continue;
                    }
                    result = WriteError(errno, name);
                    return false;
                }
                bytes += put;
                left -= static_cast<size_t>(put);
                at += put;
            }
            progress_.AddDone(size);
        }
    }

    const ArchiveUnpacker& unpacker_;
    const std::string& archivePath_;
    UnpackProgress& progress_;
    // Bytes covered by the files written so far, kept across calls of WriteData.
    std::uint64_t total_ = 0;
};

// The first reading: headers only.
std::optional<UnpackResult> Check(const ArchiveUnpacker& unpacker, const std::string& archivePath,
                                  UnpackProgress& progress, Scan& scan) {
    ArchiveReader reader;
    const OpenStatus opened = reader.Open(archivePath);
    if (opened != OpenStatus::Opened) {
        return OpenFailure(opened, reader);
    }
    const ArchiveLimits& limits = unpacker.limits;
    ArchiveLinks links;
    for (;;) {
        if (progress.Cancelled()) {
            return Refused(UnpackStatus::Cancelled);
        }
        ArchiveEntry entry;
        const ReadStatus status = reader.Next(entry);
        if (status == ReadStatus::End) {
            break;
        }
        if (status == ReadStatus::Failed) {
            return ReadFailure(reader);
        }
        // Counts before judging, so the same number serves as the limit's count and as the entry's
        // index.
        if (++scan.entries > limits.maxEntries) {
            UnpackResult result = Refused(UnpackStatus::TooManyEntries);
            result.count = limits.maxEntries;
            return result;
        }
        EntryPath path;
        if (std::optional<UnpackResult> refusal = Judge(archivePath, entry, scan.entries, path)) {
            return refusal;
        }
        if (entry.kind == EntryKind::Link) {
            links.Add(path.components, *entry.linkTarget);
        } else if (entry.kind == EntryKind::File && entry.size) {
            scan.bytes += *entry.size;
            // Tested after each addition, so the reading ends at the first file that takes the sum
            // past the limit.
            if (scan.bytes > limits.maxTotalBytes) {
                UnpackResult result = Refused(UnpackStatus::TooLarge);
                result.bytes = scan.bytes;
                return result;
            }
        }
    }
    // Asked once after the loop, when the targets of all links have been collected.
    if (std::optional<ArchiveLinks::Leaving> leaving = links.FirstLeaving()) {
        return Refused(UnpackStatus::LinkLeaves, leaving->path, leaving->target);
    }
    scan.packed = reader.FileSize();
    if (PastRatio(scan.bytes, scan.packed, limits.maxRatio)) {
        UnpackResult result = Refused(UnpackStatus::RatioTooHigh);
        result.bytes = scan.bytes;
        result.packedBytes = scan.packed;
        return result;
    }
    return std::nullopt;
}

// Renames the finished temporary folder to the archive's name, or that name with a number,
// never over anything that is there. The name given, or empty with errno.
std::string Place(int library, const std::string& temporary, const std::string& folderName) {
    for (int number = 1; number < 10000; ++number) {
        // The first try is the bare name; the second gives "Name (2)" and the last "Name (9999)".
        const std::string candidate =
            number == 1 ? folderName : folderName + " (" + std::to_string(number) + ")";
        if (renameat2(library, temporary.c_str(), library, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            return candidate;
        }
        // The name is taken, so the next number is tried.
        if (errno == EEXIST || errno == ENOTEMPTY) {
            continue;
        }
        // Other errors would meet the next number as well, so the search ends and errno tells the
        // caller why.
        if (errno != EINVAL && errno != ENOSYS) {
            return {};
        }
        // A file system that cannot rename without replacing: look first.
        struct stat info {};
        if (fstatat(library, candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        if (renameat(library, temporary.c_str(), library, candidate.c_str()) == 0) {
            return candidate;
        }
        return {};
    }
    // Every number was taken; errno is set because the caller builds its result from it.
    errno = EEXIST;
    return {};
}

// Adds a '/' only where one is needed: "/lib" and "/lib/" both give "/lib/x" for "x". An empty
// folder gives the bare name.
std::string Below(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

UnpackResult ArchiveUnpacker::Unpack(const std::string& archivePath,
                                     const std::string& libraryFolder,
                                     const std::string& folderName,
                                     UnpackProgress* progress) const {
    UnpackProgress ownProgress;
    UnpackProgress& shown = progress != nullptr ? *progress : ownProgress;
    // The folder name must be a single component and equal to it. "a/b" has two, an empty name has
    // none, and "a/" yields "a", which differs from what was given; all three are refused.
    const EntryPath target = CheckEntryPath(folderName);
    if (target.verdict != EntryPathVerdict::Inside || target.components.size() != 1 ||
        target.components.front() != folderName) {
        return Refused(UnpackStatus::FolderNameUnusable, folderName);
    }

    Scan scan;
    if (std::optional<UnpackResult> refusal = Check(*this, archivePath, shown, scan)) {
        return *refusal;
    }

    std::error_code made;
    // The error is not looked at, because the open below fails when the folder is not there and
    // gives the reason.
    std::filesystem::create_directories(libraryFolder, made);
    const int library = open(libraryFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (library < 0) {
        return Refused(UnpackStatus::LibraryUnusable, {}, std::strerror(errno));
    }
    if (freeSpace) {
        // Three entries declaring 10000 bytes together need 10000 + 3 * 4096 = 22288 bytes.
        const std::uint64_t needed = scan.bytes + scan.entries * kEntryOverhead;
        if (const std::optional<std::uint64_t> available = freeSpace(libraryFolder);
            available && *available < needed) {
            close(library);
            UnpackResult result = Refused(UnpackStatus::NoSpace);
            result.bytes = needed;
            result.available = *available;
            return result;
        }
    }
    const std::string temporary = MakeTemporaryFolder(library);
    if (temporary.empty()) {
        // Saved before close, which could change errno.
        const int error = errno;
        close(library);
        return WriteError(error, {});
    }
    const std::string temporaryPath = Below(libraryFolder, temporary);
    UnpackResult result;
    const int root =
        openat(library, temporary.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (root < 0) {
        result = WriteError(errno, {});
    } else {
        // Set only now, after Check has added up the sizes; until then a display reads a total of
        // 0.
        shown.SetTotal(scan.bytes);
        result = Writer(*this, archivePath, shown).Run(root);
        close(root);
    }
    if (result.status == UnpackStatus::Unpacked) {
        // The folder was made with mode 0700 to keep others out while it fills; it is opened to
        // readers just before it gets its final name.
        fchmodat(library, temporary.c_str(), 0755, 0);
        const std::string placed = Place(library, temporary, folderName);
        if (placed.empty()) {
            result = WriteError(errno, {});
        } else {
            result.folder = Below(libraryFolder, placed);
        }
    }
    // Catches a failed open of the root, a failed or cancelled Run and a failed Place alike. The
    // status is tested again because Place may have turned a success into an error.
    if (result.status != UnpackStatus::Unpacked) {
        RemoveTree(temporaryPath);
    }
    close(library);
    return result;
}

} // namespace velmora::archive
