#pragma once
// Conversion between the program's CP932 (Shift_JIS, Microsoft's table) texts and UTF-8.
// Strict in both directions: a character that has no counterpart is reported, never replaced.
// Nine characters have a CP932 form that reads back as another character (〜 U+301C becomes
// 0x8160, which is ～ U+FF5E; ¥ U+00A5 becomes a backslash); strictly they have no CP932 form.
// Host file names holding them are the business of HostNameToCp932.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::codepage {

// nullopt when the input holds a byte sequence that is not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
// nullopt when the input is not valid UTF-8 or holds a character CP932 cannot hold, counting
// those whose CP932 form reads back as another character.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// The CP932 bytes that stand for a host file name: its strict form, or the one-way form of the
// nine (〜 as 0x8160, − as 0x817C, ...), which is what a program that sees the name through
// CP932 gets. Such bytes read back as another name, so they only find the folder again through
// a look among its siblings (HostPath.h). nullopt for a name that cannot be converted, and
// for one whose one-way form holds ASCII that the name does not (¥ as '', ‾ as '~'): in DOS
// form that backslash would split the name in two.
std::optional<std::string> HostNameToCp932(std::string_view utf8);

// Some newer tools write a game's title in UTF-8 where CP932 is expected. Such bytes are
// valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF) with at least one
// character beyond ASCII; a CP932 text beyond ASCII almost never is, since its lead bytes are
// mostly UTF-8 continuation bytes.
bool IsUtf8BeyondAscii(std::string_view bytes);
// A title as a project gives it: UTF-8 beyond ASCII becomes CP932 when CP932 holds every
// character strictly; anything else stays as it is (then it is shown as UTF-8, see
// TitleToUtf8).
std::string TitleAsCp932(std::string_view bytes);
// A stored title for display: UTF-8 beyond ASCII as it is, otherwise read as CP932; nullopt for
// bytes that are neither.
std::optional<std::string> TitleToUtf8(std::string_view stored);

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
