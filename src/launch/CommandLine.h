#pragma once
// The parameter text of a Windows program, as the Microsoft C runtime splits a command line
// into arguments, and back again as Wine joins the arguments it is given into the command line
// the program sees.
//
// A Windows program started through Wine ("wine program.exe arg1 arg2 ...") does not get our
// parameter text: Wine rebuilds a command line from the argument vector, quoting only
// arguments that are empty or hold a space or a tab. Splitting by the runtime's rules and
// letting Wine rebuild gives the program the very text we started from whenever that text is
// in the form Wine itself would write, which holds for every text this program passes (the
// runtime's "GamePlay ShowTitle Window" and the like, and none at all). For other texts the
// program's C runtime still sees the same arguments, but the raw text (GetCommandLine) may
// differ:
//  - runs of spaces or tabs between arguments become one space, leading and trailing ones go;
//  - quotes around an argument without a space or tab are dropped ("ab" -> ab), and quotes in
//    the middle of an argument move to its ends (a" "b -> "a b");
//  - a doubled quote inside quotes ("a""b") comes back as \" ("a\"b").
// Texts are CP932: the second byte of a double-byte character (0x5C in 表) is never a
// backslash or a separator.
#include <string>
#include <string_view>
#include <vector>

namespace velmora::commandline {

// Splits a parameter text (the part of a command line after the program) into arguments:
// spaces and tabs separate arguments outside double quotes; 2n backslashes before a quote
// give n backslashes and the quote opens or closes a quoted part, 2n+1 give n backslashes and
// a literal quote; backslashes elsewhere are literal; inside quotes "" is a literal quote.
std::vector<std::string> SplitWindowsParameters(std::string_view parameters);

// The parameter text Wine builds from an argument vector (without the program's own path).
std::string JoinAsWine(const std::vector<std::string>& arguments);

} // namespace velmora::commandline
