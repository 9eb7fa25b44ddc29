#pragma once
// Conversion between the program's CP932 (Shift_JIS, Microsoft's table) texts and UTF-8.
// Strict in both directions: a character that has no counterpart is reported, never replaced.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::codepage {

// nullopt when the input holds a byte sequence that is not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
// nullopt when the input is not valid UTF-8 or holds a character CP932 cannot hold.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// First byte of a double-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

} // namespace velmora::codepage

namespace velmora {

// A text of the program's own, written in UTF-8 in the source, as the CP932 text the program
// works with. Every such text is representable; one that is not comes out empty.
std::string Cp932(std::string_view utf8);

} // namespace velmora
