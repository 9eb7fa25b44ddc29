#pragma once
// ASCII letter case, which is all the case folding the program does: Windows file names, ini
// names and registry keys of the field are matched ignoring the case of A-Z only. A text is
// walked in one of two ways:
//  - byte by byte, every byte in a-z folded: ASCII and UTF-8 texts (host file names, the help
//    file) and UTF-16 units;
//  - by CP932 character (catalogue texts, the project list's column sort among them): the
//    second byte of a double-byte character is never folded, since it
//    lies in the letter range for many characters (ア is 0x83 0x41, ッ 0x83 0x61) and folding it
//    would make different names equal.
#include <string>
#include <string_view>

#include "common/CodePage.h"

namespace velmora::asciicase {

template <typename Char> constexpr Char Upper(Char c) {
    return (c >= Char('a') && c <= Char('z')) ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

template <typename Char> constexpr Char Lower(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// Byte by byte (or unit by unit).
template <typename Char>
constexpr bool Equal(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

constexpr bool Equal(std::string_view a, std::string_view b) {
    return Equal<char>(a, b);
}

constexpr bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Equal(text.substr(0, prefix.size()), prefix);
}

// By CP932 character: ASCII letters in upper case, double-byte characters as they are.
inline std::string UpperCp932(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        if (codepage::IsLeadByte(static_cast<unsigned char>(folded[i]))) {
            ++i; // the trail byte belongs to the character and stays as it is
        } else {
            folded[i] = Upper(folded[i]);
        }
    }
    return folded;
}

inline bool EqualCp932(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (codepage::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
                return false;
            }
            ++i;
        } else if (Upper(a[i]) != Upper(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace velmora::asciicase
