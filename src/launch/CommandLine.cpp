/*
 * Takes a parameter text apart into arguments and puts arguments together into one text. Both
 * directions step over a double-byte character as a unit before they look for quotes or
 * backslashes, and both use the same backslash rule, so splitting a joined text gives the
 * arguments back. Neither keeps any state between calls.
 */
#include "launch/CommandLine.h"

#include "common/CodePage.h"

namespace velmora::commandline {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Needs i to be inside the text. A lead byte at the very end has no partner and is handled as a
// single byte.
bool StartsDoubleByte(std::string_view text, std::size_t i) {
    return codepage::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
}

} // namespace

std::vector<std::string> SplitWindowsParameters(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (true) {
        while (i < n && IsBlank(text[i])) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        std::string argument;
        bool quoted = false;
        while (i < n) {
            const char c = text[i];
            if (!quoted && IsBlank(c)) {
                break;
            }
            // Has to come before the backslash and quote tests; otherwise the second byte of 表
            // would be taken for a backslash.
            if (StartsDoubleByte(text, i)) {
                argument.append(text.substr(i, 2));
                i += 2;
                continue;
            }
            if (c == '\\') {
                std::size_t end = i;
                while (end < n && text[end] == '\\') {
                    ++end;
                }
                const std::size_t count = end - i;
                // Three backslashes and a quote give one backslash and a literal quote; two give
                // one backslash and leave the quote to the branch below.
                if (end < n && text[end] == '"') {
                    argument.append(count / 2, '\\');
                    if (count % 2 == 1) {
                        argument += '"';
                        i = end + 1;
                    } else {
                        i = end; // the quote opens or closes a quoted part
                    }
                } else {
                    argument.append(count, '\\');
                    i = end;
                }
                continue;
            }
            if (c == '"') {
                // The quoted part stays open after a doubled quote: "a""b" gives the single
                // argument a"b.
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    argument += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            argument += c;
            ++i;
        }
        // Pushed even when empty, so "" counts as an argument. An unclosed quote runs to the end
        // of the text.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::string JoinAsWine(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (index > 0) {
            line += ' ';
        }
        const bool hasBlank =
            argument.empty() || argument.find_first_of(" \t") != std::string::npos;
        const bool hasQuote = argument.find('"') != std::string::npos;
        if (!hasBlank && !hasQuote) {
            line += argument;
            continue;
        }
        if (hasBlank) {
            line += '"';
        }
        std::size_t backslashes = 0;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (StartsDoubleByte(argument, i)) {
                line.append(argument, i, 2);
                ++i;
                backslashes = 0;
                continue;
            }
            const char c = argument[i];
            if (c == '\\') {
                ++backslashes;
            } else {
                if (c == '"') {
                    // The n backslashes before the quote are already written; n + 1 more make 2n +
                    // 1, which is read back as n and a literal quote.
                    line.append(backslashes + 1, '\\');
                }
                backslashes = 0;
            }
            line += c;
        }
        if (hasBlank) {
            line.append(backslashes, '\\');
            line += '"';
        }
    }
    return line;
}

} // namespace velmora::commandline
