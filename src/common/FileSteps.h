#pragma once
// The steps that the program's ways of reading and replacing files share: writing all of a
// content, reading an opened file within a bound, and the names of the temporary files that a
// replace writes before it renames them into place ("<name>.tmp-XXXXXX"), which a later start
// recognises and removes when a kill left them behind.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "common/AtomicFile.h"

namespace velmora::filesteps {

// Writes the whole content, going on after interruptions; false on an error.
bool WriteAll(int fd, std::string_view content);
// Reads an opened file whole when it is a regular file of at most maxBytes (also while it
// grows); content is empty unless Read.
FileReadStatus ReadOpenFile(int fd, std::string& content, std::size_t maxBytes);

inline constexpr std::string_view kTemporaryMark = ".tmp-";
inline constexpr std::size_t kTemporaryRandomLength = 6; // the XXXXXX of mkstemp

// "<name>.tmp-" and six random letters and digits.
std::string TemporaryNameFor(std::string_view name);
// `name` is a temporary of a file named `base`.
bool IsTemporaryOf(std::string_view name, std::string_view base);
// `name` is a temporary of any file.
bool IsTemporaryName(std::string_view name);

std::chrono::system_clock::time_point ModifiedAt(const struct stat& info);

} // namespace velmora::filesteps
