/*
 * Turns one HTML text into help topics, one for each section tag whose end can be found, and looks
 * them up again by number or id. Parse moves from one section tag to the next, using byte offsets
 * from FindTag and TagEnd. The opening tag goes through ParseAttributes, and the body through
 * ElementText and PlainText for its heading and its bare words. Nothing here reports an error:
 * broken markup gives fewer topics, a shorter text or a body that runs to the end. The helpers
 * share no state, so Parse alone fixes the order in which a topic is filled.
 */
#include "about/HelpDocument.h"

#include "common/AsciiCase.h"
#include "common/Utf8.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace velmora {
namespace {

// Knows ASCII blanks only, so the bytes of a multi-byte UTF-8 character are never taken for one.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Only the text is folded, so the word must be passed in lower case or it can never match.
bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    // The first test must come before the subtraction, which would wrap around for an offset
    // behind the end.
    if (at > text.size() || text.size() - at < word.size()) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (asciicase::Lower(text[at + i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// Whether a tag of that name starts at `at` ("<name" followed by blank, '>' or '/').
bool IsTagAt(std::string_view html, size_t at, std::string_view openingWithName) {
    if (!StartsWithNoCase(html, at, openingWithName)) {
        return false;
    }
    size_t after = at + openingWithName.size();
    // The character after the name keeps "<b" from matching "<body". A name cut off by the end of
    // the text still counts; TagEnd then finds no end for it.
    return after == html.size() || IsSpace(html[after]) || html[after] == '>' || html[after] == '/';
}

// Position of the next such tag from `from`, stepping over comments; npos when none.
size_t FindTag(std::string_view html, size_t from, std::string_view openingWithName) {
    size_t at = from;
    while (at < html.size()) {
        at = html.find('<', at);
        if (at == std::string_view::npos) {
            return at;
        }
        if (StartsWithNoCase(html, at, "<!--")) {
            // The search starts behind the four opening characters, so the dashes of "<!-->"
            // cannot also serve as the comment's end. A comment that never ends hides all that
            // follows it.
            size_t end = html.find("-->", at + 4);
            if (end == std::string_view::npos) {
                return std::string_view::npos;
            }
            at = end + 3;
            continue;
        }
        if (IsTagAt(html, at, openingWithName)) {
            return at;
        }
        // Moves past this '<' alone, so in "<<section>" the second one is still tried.
        ++at;
    }
    return std::string_view::npos;
}

// Position of the '>' that ends the tag starting at `at`, quotes respected; npos when the
// tag never ends.
size_t TagEnd(std::string_view html, size_t at) {
    // Holds the quote character that is open, or 0. Only the same character closes it, so in
    // title="it's > that" neither the apostrophe nor the '>' ends anything.
    char quote = 0;
    for (size_t i = at + 1; i < html.size(); ++i) {
        char c = html[i];
        if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Decodes the character reference at text[at] == '&' into out; returns the length it took,
// or 0 when it is no reference this reader knows (the '&' is then an ordinary character).
size_t DecodeReference(std::string_view text, size_t at, std::string& out) {
    // The names carry their ';' and are compared as written, so "&amp" without it and "&AMP;" are
    // left as ordinary text.
    static constexpr struct {
        std::string_view name;
        char32_t code;
    } named[] = {{"amp;", U'&'},  {"lt;", U'<'},    {"gt;", U'>'},
                 {"quot;", U'"'}, {"apos;", U'\''}, {"nbsp;", U' '}};
    for (const auto& entity : named) {
        if (text.substr(at + 1, entity.name.size()) == entity.name) {
            AppendUtf8(out, entity.code);
            return 1 + entity.name.size();
        }
    }
    // Leaves at least one character behind the '#', which the look for 'x' below reads without a
    // further check.
    if (at + 2 >= text.size() || text[at + 1] != '#') {
        return 0;
    }
    size_t i = at + 2;
    bool hex = text[i] == 'x' || text[i] == 'X';
    if (hex) {
        ++i;
    }
    uint32_t code = 0;
    size_t digits = 0;
    // Eight digits are the most that fit: FFFFFFFF just fills 32 bits. With a ninth digit, even
    // after leading zeros, the loop stops on a digit instead of ';' and the reference is refused.
    for (; i < text.size() && digits < 8; ++i, ++digits) {
        char c = text[i];
        uint32_t value;
        if (c >= '0' && c <= '9') {
            value = static_cast<uint32_t>(c - '0');
        } else if (hex && asciicase::Lower(c) >= 'a' && asciicase::Lower(c) <= 'f') {
            value = static_cast<uint32_t>(asciicase::Lower(c) - 'a' + 10);
        } else {
            break;
        }
        code = code * (hex ? 16 : 10) + value;
    }
    if (digits == 0 || i >= text.size() || text[i] != ';') {
        return 0;
    }
    // Zero, surrogates and values above the Unicode range are refused before anything is appended,
    // so a return of 0 leaves out unchanged and the caller can put the '&' there itself.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    AppendUtf8(out, code);
    // For "&#65;" at position 0, i stands on the ';' at 4 and the length is 5.
    return i + 1 - at;
}

// Goes over the text once and never decodes its own output: "&amp;lt;" becomes "&lt;", not "<".
std::string DecodeReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t used = text[i] == '&' ? DecodeReference(text, i, out) : 0;
        if (used == 0) {
            out += text[i];
            used = 1;
        }
        i += used;
    }
    return out;
}

std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && IsSpace(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(begin, end - begin));
}

// The value is stored without its quotes and with references decoded. It is empty both for a bare
// name and for name="".
struct Attribute {
    std::string name; // lower case
    std::string value;
};

// The attributes between the tag's name and its '>'.
std::vector<Attribute> ParseAttributes(std::string_view inside) {
    std::vector<Attribute> attributes;
    size_t i = 0;
    while (i < inside.size()) {
        while (i < inside.size() && (IsSpace(inside[i]) || inside[i] == '/')) {
            ++i;
        }
        size_t nameStart = i;
        while (i < inside.size() && !IsSpace(inside[i]) && inside[i] != '=' && inside[i] != '/') {
            ++i;
        }
        // The name loop stops without moving only at a '=' or at the end. Without the step below,
        // a '=' here would keep the outer loop running forever.
        if (i == nameStart) {
            if (i < inside.size()) {
                ++i; // a stray '=': step over it
            }
            continue;
        }
        Attribute attribute;
        for (size_t k = nameStart; k < i; ++k) {
            attribute.name += asciicase::Lower(inside[k]);
        }
        // Looks ahead with its own index so that id = "x" is read as one attribute, while a name
        // with no '=' behind it leaves i right after the name.
        size_t look = i;
        while (look < inside.size() && IsSpace(inside[look])) {
            ++look;
        }
        if (look < inside.size() && inside[look] == '=') {
            i = look + 1;
            while (i < inside.size() && IsSpace(inside[i])) {
                ++i;
            }
            if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) {
                char quote = inside[i++];
                size_t valueEnd = inside.find(quote, i);
                if (valueEnd == std::string_view::npos) {
                    valueEnd = inside.size();
                }
                attribute.value = DecodeReferences(inside.substr(i, valueEnd - i));
                i = valueEnd == inside.size() ? valueEnd : valueEnd + 1;
            } else {
                size_t valueStart = i;
                // An unquoted value ends at a blank only, so a slash belongs to it: id=a/b gives
                // "a/b".
                while (i < inside.size() && !IsSpace(inside[i])) {
                    ++i;
                }
                attribute.value = DecodeReferences(inside.substr(valueStart, i - valueStart));
            }
        }
        attributes.push_back(std::move(attribute));
    }
    return attributes;
}

// A context number: decimal digits only, 0 to INT_MAX; -1 for anything else.
int ParseTopicNumber(std::string_view text) {
    std::string digits = Trim(text);
    // Ten digits hold any int and cannot overflow the long long below. Leading zeros count towards
    // the ten, and a sign is refused as a non-digit.
    if (digits.empty() || digits.size() > 10) {
        return -1;
    }
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value > INT_MAX ? -1 : static_cast<int>(value);
}

// Cuts at both kinds of comma, trims each piece, and drops empty ones and exact repeats, keeping
// the first: "a, b,,a" gives "a" and "b". Case matters, so "F1" and "f1" both stay.
std::vector<std::string> SplitKeywords(std::string_view text) {
    std::vector<std::string> keywords;
    std::string current;
    auto flush = [&] {
        std::string keyword = Trim(current);
        current.clear();
        if (keyword.empty()) {
            return;
        }
        for (const std::string& known : keywords) {
            if (known == keyword) {
                return;
            }
        }
        keywords.push_back(std::move(keyword));
    };
    static constexpr std::string_view ideographicComma = "\xE3\x80\x81";
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ',') {
            flush();
            ++i;
        } else if (text.substr(i, ideographicComma.size()) == ideographicComma) {
            flush();
            i += ideographicComma.size();
        } else {
            current += text[i++];
        }
    }
    // The last keyword has no comma behind it to flush it.
    flush();
    return keywords;
}

// Text of the first element of that name inside html (e.g. "<h2"), or empty.
std::string ElementText(std::string_view html, std::string_view opening, std::string_view closing) {
    size_t at = FindTag(html, 0, opening);
    if (at == std::string_view::npos) {
        return {};
    }
    size_t open = TagEnd(html, at);
    if (open == std::string_view::npos) {
        return {};
    }
    size_t close = FindTag(html, open + 1, closing);
    if (close == std::string_view::npos) {
        // Without a closing tag the element reaches to the end of the html it was given.
        close = html.size();
    }
    return HelpDocument::PlainText(html.substr(open + 1, close - open - 1));
}

// Takes opening and closing tags alike. The whole name is compared, so "<br>" is not mistaken for
// "b"; a '<' with no letter or digit behind it gives an empty name, which is not inline.
bool IsInlineTag(std::string_view html, size_t at) {
    static constexpr std::string_view inlineTags[] = {"a",     "b",      "i",   "u",    "s",
                                                      "em",    "strong", "kbd", "code", "span",
                                                      "small", "sub",    "sup", "var",  "samp"};
    size_t i = at + 1;
    if (i < html.size() && html[i] == '/') {
        ++i;
    }
    std::string name;
    while (i < html.size() &&
           ((html[i] >= 'a' && html[i] <= 'z') || (html[i] >= 'A' && html[i] <= 'Z') ||
            (html[i] >= '0' && html[i] <= '9'))) {
        name += asciicase::Lower(html[i++]);
    }
    for (std::string_view tag : inlineTags) {
        if (name == tag) {
            return true;
        }
    }
    return false;
}

} // namespace

HelpDocument HelpDocument::Parse(std::string_view html) {
    HelpDocument document;
    // The document title is looked for only ahead of the first section, so a title element inside
    // a topic is not taken for it.
    size_t firstSection = FindTag(html, 0, "<section");
    document.title_ = ElementText(
        html.substr(0, firstSection == std::string_view::npos ? html.size() : firstSection),
        "<title", "</title");
    size_t at = firstSection;
    while (at != std::string_view::npos) {
        size_t open = TagEnd(html, at);
        if (open == std::string_view::npos) {
            break; // the tag runs to the end of the file: nothing more can be read
        }
        size_t nameEnd = at + std::string_view("<section").size();
        std::vector<Attribute> attributes = ParseAttributes(html.substr(nameEnd, open - nameEnd));
        size_t close = FindTag(html, open + 1, "</section");
        size_t next = FindTag(html, open + 1, "<section");
        // A section left open ends where the next one begins.
        size_t end = std::min(close, next);
        if (end == std::string_view::npos) {
            end = html.size();
        }

        HelpTopic topic;
        for (const Attribute& attribute : attributes) {
            // A repeated attribute counts only while the earlier ones gave nothing usable: id="a"
            // id="b" gives "a".
            if (attribute.name == "id" && topic.id.empty()) {
                topic.id = Trim(attribute.value);
            } else if (attribute.name == "data-topic" && topic.number < 0) {
                topic.number = ParseTopicNumber(attribute.value);
            } else if (attribute.name == "data-keywords" && topic.keywords.empty()) {
                topic.keywords = SplitKeywords(attribute.value);
            }
        }
        // Must come before the title, which falls back to the id: data-topic="12" with neither id
        // nor heading gives "topic-12" for both.
        if (topic.id.empty() && topic.number >= 0) {
            topic.id = "topic-" + std::to_string(topic.number);
        }
        topic.body = std::string(html.substr(open + 1, end - open - 1));
        topic.title = ElementText(topic.body, "<h2", "</h2");
        if (topic.title.empty()) {
            topic.title = topic.id;
        }
        topic.plainText = PlainText(topic.body);
        document.topics_.push_back(std::move(topic));
        // The next tag lies behind this one's '>', so the offset grows each round and the loop
        // ends.
        at = next;
    }
    return document;
}

const HelpTopic* HelpDocument::FindNumber(int number) const {
    // A topic without a valid number holds a negative one, which must not be found. Of topics
    // sharing a number the first wins; the pointer refers into topics_ and lives no longer than
    // the document.
    if (number < 0) {
        return nullptr;
    }
    for (const HelpTopic& topic : topics_) {
        if (topic.number == number) {
            return &topic;
        }
    }
    return nullptr;
}

const HelpTopic* HelpDocument::FindId(std::string_view id) const {
    // A topic with neither id nor number keeps an empty id, and an empty search must not hit it.
    if (id.empty()) {
        return nullptr;
    }
    for (const HelpTopic& topic : topics_) {
        if (topic.id == id) {
            return &topic;
        }
    }
    return nullptr;
}

std::string HelpDocument::PlainText(std::string_view html) {
    std::string text;
    text.reserve(html.size());
    // A blank is only noted here and written before the next visible character. Runs therefore
    // shrink to one space, and none stands at either end: " a <br> b " gives "a b".
    bool pendingBlank = false;
    auto put = [&](std::string_view piece) {
        for (char c : piece) {
            if (IsSpace(c)) {
                pendingBlank = true;
                continue;
            }
            if (pendingBlank && !text.empty()) {
                text += ' ';
            }
            pendingBlank = false;
            text += c;
        }
    };
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            // Must be tested before the tag case, since TagEnd would stop at a '>' inside the
            // comment. No blank is noted, so "a<!-- x -->b" reads "ab".
            if (StartsWithNoCase(html, i, "<!--")) {
                size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            // Every other '<' is taken as a tag, so a literal one has to be written "&lt;". If no
            // '>' follows, the rest is dropped: "a < b" gives "a".
            size_t end = TagEnd(html, i);
            // Block tags separate words ("<td>a</td><td>b</td>" reads "a b"); inline ones do
            // not, so "<kbd>F1</kbd>キー" is found as "F1キー".
            if (!IsInlineTag(html, i)) {
                pendingBlank = true;
            }
            i = end == std::string_view::npos ? html.size() : end + 1;
        } else if (c == '&') {
            std::string decoded;
            size_t used = DecodeReference(html, i, decoded);
            if (used == 0) {
                put("&");
                ++i;
            } else {
                // Decoded characters go straight to the text, so "&lt;b&gt;" stays visible as
                // "<b>", while a decoded blank is collapsed like any other.
                put(decoded);
                i += used;
            }
        } else {
            put(html.substr(i, 1));
            ++i;
        }
    }
    return text;
}

} // namespace velmora
