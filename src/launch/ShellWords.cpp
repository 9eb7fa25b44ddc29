/*
 * Splits a command text into words in one pass from left to right, and quotes a word so that the
 * split returns it unchanged. Quoted and unquoted pieces that touch go into the same word, which
 * ends only at a blank outside quotes or at the end of the text: a'b c'd is the one word "ab cd".
 * The two functions depend on each other's rules, so a new special character in Split must also
 * leave the plain set in Quote.
 */
#include "launch/ShellWords.h"

namespace velmora::shellwords {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters a backslash escapes inside double quotes.
bool EscapedInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

} // namespace

std::optional<std::vector<std::string>> Split(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false; // a word has begun, perhaps an empty one ('')
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (IsBlank(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // word.
                word.clear();
                inWord = false;
            }
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= n) {
                word += c; // as sh keeps a backslash with nothing after it
                inWord = true;
                ++i;
            } else if (text[i + 1] == '\n') {
                // inWord stays as it was, so joined lines continue a word but do not begin an
                // empty one.
                i += 2; // the line goes on
            } else {
                word += text[i + 1];
                inWord = true;
                i += 2;
            }
        } else if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            word.append(text.substr(i + 1, end - i - 1));
            inWord = true;
            i = end + 1;
        } else if (c == '"') {
            // Set before any content is read, so that "" counts as an empty word.
            inWord = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char d = text[i];
                if (d == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (d == '\\' && i + 1 < n && EscapedInDoubleQuotes(text[i + 1])) {
                    if (text[i + 1] != '\n') {
                        word += text[i + 1];
                    }
                    i += 2;
                    continue;
                }
                // A backslash before any other character lands here and stays in the word.
                word += d;
                ++i;
            }
            if (!closed) {
                return std::nullopt;
            }
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string Quote(std::string_view word) {
    // An empty word needs its quotes, or Split would not see it at all.
    bool plain = !word.empty();
    for (char c : word) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || static_cast<unsigned char>(c) >= 0x80 ||
                          std::string_view("/._-+,:=@%").find(c) != std::string_view::npos;
        if (!safe) {
            plain = false;
            break;
        }
    }
    if (plain) {
        return std::string(word);
    }
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped quote and opens them again: it's becomes
            // 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace velmora::shellwords
