#pragma once
// What the report of a start that failed at once shows of the program's output. Interpreters
// print their debug lines first and their reason last, often in colour, and Wine's reasons are
// its "err:" lines: the report shows the lines that say error, fatal or failed (any letter
// case) and Wine's err: lines first, then the last lines, with the terminal's escape sequences
// (CSI and OSC, whole) and other control characters removed. The whole text kept (the last
// few kilobytes) goes behind the report's details.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::erroroutput {

// The most of a program's output a report keeps: its last bytes, from a line start.
inline constexpr std::size_t kKeptBytes = 4096;
// The telling lines and the last lines a report shows, each at most.
inline constexpr int kTellingLines = 10;
inline constexpr int kLastLines = 10;

// The text without escape sequences (CSI "ESC [ ... final", OSC "ESC ] ... BEL or ESC \",
// and the two-byte and charset ones), line ends as '\n' (a lone CR, as a progress line
// rewrites itself, too), tabs as spaces and no other control characters.
std::string Clean(std::string_view output);

// The last kKeptBytes of an output at most; when it is cut, from the first line start in them
// (or, in one long line, from the first whole UTF-8 character).
std::string_view Tail(std::string_view output, std::size_t maxBytes = kKeptBytes);

// A line that tells why a program failed.
bool IsTellingLine(std::string_view line);

struct Report {
    std::string lines;   // what the report shows, '\n' between lines; empty for no output
    std::string details; // the whole text kept, cleaned
};
// From the kept output (its tail, as the host wrote it: UTF-8 on Linux): the telling lines
// (the last kTellingLines of them, in order), then the last kLastLines lines that are not
// among them; blank lines are left out.
Report Compose(std::string_view kept);

} // namespace velmora::erroroutput
