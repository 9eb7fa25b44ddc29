#pragma once
// Replacing a file as one step: the new content goes to a temporary file in the same folder,
// is flushed to disk and renamed over the old file. A crash or a full disk never leaves a
// half-written file, and a failed write leaves the old file as it was.
#include <string>
#include <string_view>

namespace velmora {

// Host path (UTF-8 on Linux). Returns false, with the old file untouched, when any step fails.
bool ReplaceFileAtomically(const std::string& path, std::string_view content);

// Writes a file under a name no file has yet (a copy kept aside), flushed to disk, with the
// given permissions. NameTaken: a file of that name exists and was left alone. Failed: nothing
// is left behind.
enum class NewFileResult { Written, NameTaken, Failed };
NewFileResult WriteNewFile(const std::string& path, std::string_view content, unsigned mode);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

} // namespace velmora
