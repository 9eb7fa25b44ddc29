#pragma once
// How long an entry's fields may be when they come in (pasted, found by a search), and how a
// longer one that a catalogue already holds is shown. Paths and titles are CP932 bytes (a
// title may be UTF-8, as newer tools write it). A catalogue written before the limits may hold
// longer fields: they are the user's and are kept and saved whole; only what the window shows
// of them is cut, so that laying out megabytes of text never holds the window up.
#include <cstddef>
#include <string_view>

namespace velmora {

// Far beyond any real folder path (PATH_MAX) and any game title.
inline constexpr std::size_t kLongestPath = 4096;
inline constexpr std::size_t kLongestTitle = 1024;

// Both fields within their limits.
bool WithinFieldLimits(std::string_view path, std::string_view title);

// The longest start of a CP932 text of at most `limit` bytes that ends between characters (a
// double-byte character is never cut in half).
std::string_view Cp932Prefix(std::string_view text, std::size_t limit);
// The same for a title: when its start is UTF-8 beyond ASCII (codepage::IsUtf8BeyondAscii), it
// ends between UTF-8 characters, else between CP932 ones.
std::string_view TitlePrefix(std::string_view title, std::size_t limit);

} // namespace velmora
