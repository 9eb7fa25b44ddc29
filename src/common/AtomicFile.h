#pragma once
// The program's files on disk, read and written so that nothing is lost or left half done.
//
// Replacing a file is one step: the new content goes to a temporary file in the same folder,
// is flushed to disk and renamed over the old file. A crash or a full disk never leaves a
// half-written file, and a failed write leaves the old file as it was. A name that is a
// symbolic link keeps it: the file the link leads to is replaced, in its own folder, as long as
// the link is safe to follow (the user's own, in a folder closed to others; FolderTrust.h). A
// link that someone else could have planted is never followed: the file takes its place.
//
// Reading takes only a regular file of a bounded size and never waits: a file that another
// program (or user) replaced by a pipe, a device or a link to one must not hang the program or
// fill its memory.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Host path (UTF-8 on Linux). Returns false, with the old file untouched, when any step fails.
// The new file keeps the old one's permissions and, where the system lets it, its owner and
// group; a new file gets 0666 less the umask.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

// The same, and the previous content stays as "<file>.bak" beside the file replaced (one
// generation, itself replaced in one step). A backup that cannot be made does not stop the
// save, which holds the newer content.
bool ReplaceFileKeepingBackup(const std::string& path, std::string_view content);

// Writes a file under a name no file has yet (a copy kept aside), flushed to disk, with the
// given permissions. NameTaken: a file of that name exists and was left alone. Failed: nothing
// is left behind.
enum class NewFileResult { Written, NameTaken, Failed };
NewFileResult WriteNewFile(const std::string& path, std::string_view content, unsigned mode);

enum class FileReadStatus {
    Read,           // content holds the whole file
    Missing,        // no file of that name (a link that leads nowhere included)
    NotRegularFile, // a folder, pipe, device or socket: never read
    TooLarge,       // more than the bytes the caller takes
    Unreadable,     // it exists but cannot be opened or read (permissions, I/O error)
};

// Far beyond any file of the program or of the programs it works with.
inline constexpr std::size_t kLargestFileRead = std::size_t{256} << 20;

// Reads a whole regular file of at most maxBytes. The type is asked of the path before it is
// opened, so a pipe or a device is never opened (opening a pipe waits for a writer), and again
// of what was opened, in case the path was replaced in between; the open itself never waits.
FileReadStatus ReadRegularFile(const std::string& path, std::string& content,
                               std::size_t maxBytes = kLargestFileRead);
// The same for a file the program keeps of the user's own (its catalogue, its settings): links
// are followed only as far as a replace follows them, and the end is opened without following
// a link. An unsafe link reads as Missing, as nothing of the user's is there; the next replace
// puts the file in its place.
FileReadStatus ReadUserFile(const std::string& path, std::string& content,
                            std::size_t maxBytes = kLargestFileRead);
// ReadRegularFile, true when the file was read.
bool ReadWholeFile(const std::string& path, std::string& content,
                   std::size_t maxBytes = kLargestFileRead);

// Moves a file the program could not take out of the way, to a name beside it that no file
// has yet: "<file><suffix>", then "<file><suffix>-2", and so on. A link to a regular file moves
// that file (in its own folder), so that the link keeps leading to where the next save goes;
// any other link, and a link that is not safe to follow, moves only itself. A folder is never
// moved. Returns the new host path, or the empty text when nothing was moved.
std::string MoveAside(const std::string& path, const std::string& suffix);

// Removes temporary files that a replace of `path` (or of its backup) left behind when the
// program was killed in the middle: "<file>.tmp-XXXXXX" and "<file>.bak.tmp-XXXXXX", beside the
// name and beside the file a safe link leads to, owned by this user, regular files, last changed
// before `olderThan`. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path,
                           std::chrono::system_clock::time_point olderThan);

} // namespace velmora
