#pragma once
// A command setting (the native interpreter's) taken as a shell takes a command line, for its
// words only: blanks separate words; single quotes keep everything up to the next single quote;
// double quotes keep everything but the backslash, which there escapes only $ ` " \ and a line
// end; elsewhere a backslash keeps the next character (and a backslash before a line end joins
// the lines). No variables, no globbing, no tilde, no other shell feature, and never a shell:
// the words become an argument vector as they are. A backslash at the very end stays, as sh
// keeps it. Texts are in the host's encoding (UTF-8), in which no byte of a multi-byte
// character is a quote or a backslash.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::shellwords {

// The words, or nullopt when a quote is left open.
std::optional<std::vector<std::string>> Split(std::string_view text);

// The word written so that Split gives it back alone: as it is when it holds nothing a shell
// would take apart, else in single quotes (a single quote in it as '\'').
std::string Quote(std::string_view word);

} // namespace velmora::shellwords
