/*
 * Turns entries into NUL-ended clipboard texts and takes a pasted block apart again, first into
 * lines and then into path and title. The builders write the fields unchecked, so a list should
 * pass CanTransferEntries first if pasting is to give back the same entries. The parsing accepts
 * any bytes and reports no error.
 */
#include "catalogue/ClipboardText.h"

#include "catalogue/CatalogueFile.h"

namespace velmora {
namespace {

constexpr char kFieldSeparator = '\x1C';

} // namespace

bool CanTransferField(std::string_view field) {
    return CanStoreField(field) && field.find_first_of("\r\n") == std::string_view::npos;
}

bool CanTransferEntries(const std::vector<const TCustomItem*>& entries) {
    for (const TCustomItem* entry : entries) {
        // A null entry does not fail the check, because the builders pass over it too.
        if (entry != nullptr &&
            (!CanTransferField(entry->GetField(0)) || !CanTransferField(entry->GetField(1)))) {
            return false;
        }
    }
    return true;
}

bool CanTransferEntries(const std::vector<PastedEntry>& entries) {
    for (const PastedEntry& entry : entries) {
        if (!CanTransferField(entry.path) || !CanTransferField(entry.title)) {
            return false;
        }
    }
    return true;
}

std::string BuildItemDataBlock(const std::vector<const TCustomItem*>& entries) {
    std::string block;
    for (const TCustomItem* entry : entries) {
        if (entry == nullptr) {
            continue;
        }
        block += entry->GetField(0);
        block += kFieldSeparator;
        block += entry->GetField(1);
        block += '\n';
    }
    // The NUL is appended as a character, so the string's size already counts it; an empty list
    // gives a block of one byte.
    block += '\0';
    return block;
}

std::string BuildPlainTextBlock(const std::vector<const TCustomItem*>& entries) {
    std::string block;
    for (const TCustomItem* entry : entries) {
        if (entry == nullptr) {
            continue;
        }
        block += entry->GetField(0);
        block += "\r\n";
    }
    block += '\0';
    return block;
}

std::vector<std::string> SplitPastedLines(std::string_view block) {
    // Another program may have put anything here: the text ends at the first NUL or with the
    // data, whichever comes first.
    std::string_view text = block.substr(0, block.find('\0'));
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // For "a", CR LF, LF, "b" this adds "a", then an empty line, and "b" is added after the
        // loop.
        lines.emplace_back(text.substr(start, i - start));
        // Only CR followed by LF is one line end; LF followed by CR is two.
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // A text that ends with a line end yields no extra empty line, so a block with one LF per
    // entry gives back as many lines as it had entries.
    if (start < text.size()) {
        lines.emplace_back(text.substr(start));
    }
    return lines;
}

PastedEntry SplitPastedLine(std::string_view line) {
    // Searching from the end leaves any earlier separator in the path: "a 0x1C b 0x1C c" gives the
    // title "c".
    size_t separator = line.rfind(kFieldSeparator);
    if (separator == std::string_view::npos) {
        return {std::string(), std::string(line)};
    }
    return {std::string(line.substr(0, separator)), std::string(line.substr(separator + 1))};
}

std::vector<PastedEntry> ParseItemDataBlock(std::string_view block) {
    std::vector<PastedEntry> entries;
    for (const std::string& line : SplitPastedLines(block)) {
        entries.push_back(SplitPastedLine(line));
    }
    return entries;
}

} // namespace velmora
