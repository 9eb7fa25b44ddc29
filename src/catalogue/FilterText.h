#pragma once
// The text side of the project list's filter box: entries' texts and the typed query are folded
// into one form, so that a typed word finds an entry however its characters were written, and a
// query's words are looked for in an entry's folded path and title.
//
// The folded form is UTF-8 in which
//   - ASCII letters are lower case, and full-width ASCII (U+FF01-U+FF5E) is ASCII: "ＡＢＣ１！" is
//     "abc1!";
//   - the ideographic space U+3000 is an ASCII space;
//   - half-width katakana and punctuation (U+FF61-U+FF9F) are their full-width forms; a half-width
//     voiced or semi-voiced sound mark joins the kana before it into one character ("ｶﾞ", "カﾞ" and
//     "かﾞ" are all "ガ", "ﾊﾟ" is "パ", "ｳﾞ" is "ヴ"); one that has no such kana before it is the
//     full-width mark "゛" or "゜";
//   - hiragana U+3041-U+3096 and the marks "ゝゞ" are katakana (U+30A1-U+30F6, "ヽヾ");
//   - the full-width signs U+FFE0-U+FFE6 are their narrow forms (U+00A2, U+00A3, ...);
//   - the characters a Japanese input method on Linux gives where CP932 has another one of the
//     same look are that one: "〜" U+301C is "~" (as CP932's "～" U+FF5E), "−" U+2212 is "-",
//     "‖" U+2016 is "∥" U+2225, "—" U+2014 is "―" U+2015;
//   - everything else is the character itself.
// A byte of an entry that does not begin a CP932 character (or a lead byte with a trail byte that
// forms none) becomes the byte 0xFF, and a byte of a query that is not UTF-8 becomes 0xFE. Neither
// byte occurs in UTF-8, so no typed word matches across one, and a query's broken bytes never
// match an entry's.
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// An entry's CP932 text folded; computed once per entry and kept by the caller. Needs no
// converter per call: the conversion table is built on the first call, from any thread.
std::string FoldCp932(std::string_view cp932);
// A stored title folded as it is shown: UTF-8 beyond ASCII as UTF-8, anything else as CP932.
std::string FoldTitle(std::string_view stored);
// A UTF-8 text folded; the same characters give the same bytes as FoldCp932.
std::string FoldUtf8(std::string_view utf8);

// The typed query cut into words at ASCII spaces, tabs and ideographic spaces, each folded;
// empty words are dropped, so a query of blanks has no words.
std::vector<std::string> FilterWords(std::string_view utf8Query);

// Whether every word occurs in the folded path or the folded title (each word in either);
// true for no words.
bool MatchesFilter(const std::vector<std::string>& words, std::string_view foldedPath,
                   std::string_view foldedTitle);

} // namespace velmora
