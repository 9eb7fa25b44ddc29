/*
 * Turns a failed program's raw terminal output into a short report. Compose cleans the text first,
 * splits the result into lines, and picks telling lines before plain last ones. Its line views
 * point into the report's own details string, so that string must stay unchanged until the shown
 * lines have been joined. Tail works on raw output and is not called by Compose: a caller that
 * wants the size limit applies it beforehand.
 */
#include "launch/ErrorOutputReport.h"

#include <vector>

#include "common/AsciiCase.h"

namespace velmora::erroroutput {
namespace {

constexpr char kEscape = 0x1b;
constexpr char kBell = 0x07;

bool ContainsWithoutCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size()) {
        return false;
    }
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        if (asciicase::Equal(text.substr(i, word.size()), word)) {
            return true;
        }
    }
    return false;
}

// Where an escape sequence starting at `i` (the ESC) ends: the index after it.
std::size_t EndOfEscape(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    // A lone ESC at the very end has no kind byte to look at; returning n drops it and ends the
    // caller's loop.
    if (i + 1 >= n) {
        return n;
    }
    const unsigned char kind = static_cast<unsigned char>(text[i + 1]);
    if (kind == '[') {
        // Parameters and intermediates (0x20-0x3F) up to the final byte (0x40-0x7E).
        std::size_t j = i + 2;
        while (j < n && static_cast<unsigned char>(text[j]) >= 0x20 &&
               static_cast<unsigned char>(text[j]) <= 0x3f) {
            ++j;
        }
        // The byte that stops the scan counts as part of the sequence. For "ESC[31mX" at i = 0, j
        // stops on the 'm' at 4 and 5 is returned, so the X is kept.
        return j < n ? j + 1 : n;
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
        // A string up to BEL or ESC \ (OSC; DCS, APC, PM and SOS end the same way).
        for (std::size_t j = i + 2; j < n; ++j) {
            if (text[j] == kBell) {
                return j + 1;
            }
            if (text[j] == kEscape && j + 1 < n && text[j + 1] == '\\') {
                return j + 2;
            }
        }
        // Without a terminator the string runs to the end of the text, and everything after the
        // ESC is dropped with it.
        return n;
    }
    // ESC, intermediates (0x20-0x2F) such as the charset's '(' and a final byte.
    std::size_t j = i + 1;
    // For "ESC ( B" the '(' is skipped and the 'B' taken as final byte, three bytes in all; for a
    // two-byte sequence the loop does not run.
    while (j < n && static_cast<unsigned char>(text[j]) >= 0x20 &&
           static_cast<unsigned char>(text[j]) <= 0x2f) {
        ++j;
    }
    return j < n ? j + 1 : n;
}

// The views point into text, which must outlive them. Empty lines are kept, but a '\n' at the very
// end starts no further line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Testing for spaces is enough after Clean, which has turned tabs into spaces and dropped the
// other control characters.
bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

std::string Clean(std::string_view output) {
    std::string clean;
    clean.reserve(output.size());
    const std::size_t n = output.size();
    for (std::size_t i = 0; i < n;) {
        const char c = output[i];
        if (c == kEscape) {
            i = EndOfEscape(output, i);
            continue;
        }
        if (c == '\r') {
            clean += '\n';
            // CR LF is taken as one line end; stepping by one there would add an empty line.
            i += i + 1 < n && output[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c == '\n') {
            clean += '\n';
        } else if (c == '\t') {
            // The cast keeps bytes from 0x80 up, which are negative where char is signed, so UTF-8
            // text passes through whole.
            clean += ' ';
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            clean += c;
        }
        ++i;
    }
    return clean;
}

std::string_view Tail(std::string_view output, std::size_t maxBytes) {
    if (output.size() <= maxBytes) {
        return output;
    }
    // Having passed the size test, at least one byte lies before the cut, so the index below is
    // valid. With "abc\ndef\n" and a limit of 6 the cut falls before 'c', the byte ahead of it is
    // 'b', and "def\n" is returned.
    std::string_view tail = output.substr(output.size() - maxBytes);
    // Unless the cut falls just after a line end, the first line is a piece of one.
    if (output[output.size() - maxBytes - 1] != '\n') {
        const std::size_t lineEnd = tail.find('\n');
        if (lineEnd != std::string_view::npos) {
            return tail.substr(lineEnd + 1);
        }
        // One long line: its end, from a character's first byte.
        while (!tail.empty() && (static_cast<unsigned char>(tail.front()) & 0xc0) == 0x80) {
            tail.remove_prefix(1);
        }
    }
    return tail;
}

bool IsTellingLine(std::string_view line) {
    if (ContainsWithoutCase(line, "error") || ContainsWithoutCase(line, "fatal") ||
        ContainsWithoutCase(line, "failed")) {
        return true;
    }
    // Wine's channels: "err:module:import_dll ..." or, with the thread, "0024:err:...".
    for (std::size_t at = line.find("err:"); at != std::string_view::npos;
         at = line.find("err:", at + 1)) {
        // The position test keeps words that merely end in "err:" from counting, such as
        // "stderr:", where a 'd' stands before the match.
        if (at == 0 || line[at - 1] == ':') {
            return true;
        }
    }
    return false;
}

Report Compose(std::string_view kept) {
    Report report;
    report.details = Clean(kept);
    std::vector<std::string_view> lines;
    for (std::string_view line : Lines(report.details)) {
        if (!IsBlankLine(line)) {
            lines.push_back(line);
        }
    }
    std::vector<bool> shown(lines.size(), false);
    int telling = 0;
    // Walking from the end makes the limit keep the latest telling lines. The test reads i before
    // lowering it, so the unsigned index does not wrap inside the body.
    for (std::size_t i = lines.size(); i-- > 0 && telling < kTellingLines;) {
        if (IsTellingLine(lines[i])) {
            shown[i] = true;
            ++telling;
        }
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (shown[i]) {
            order.push_back(i);
        }
    }
    std::vector<std::size_t> last;
    // Telling lines beyond the limit are not marked as shown and can still come in here. With 30
    // lines of which 3 and 29 are telling, the order becomes 3, 29, then 19 to 28.
    for (std::size_t i = lines.size(); i-- > 0 && static_cast<int>(last.size()) < kLastLines;) {
        if (!shown[i]) {
            last.insert(last.begin(), i);
        }
    }
    order.insert(order.end(), last.begin(), last.end());
    for (std::size_t i : order) {
        report.lines += (report.lines.empty() ? "" : "\n") + std::string(lines[i]);
    }
    return report;
}

} // namespace velmora::erroroutput
