#pragma once
// The two clipboard forms of catalogue entries and the reading of a pasted private block.
// The private form carries field 0 and field 1 of each entry (0x1C between them, 0x0A after);
// the plain form carries the paths alone, one per CR LF line, for other programs. Each block
// is its CP932 text followed by one NUL, as a clipboard block of the text's length plus one.
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/TCustomItem.h"

namespace velmora {

// One pasted line taken apart: field 0 (the path) and field 1 (the title).
struct PastedEntry {
    std::string path;
    std::string title;
    bool operator==(const PastedEntry&) const = default;
};

// A field that both the catalogue file and the private block carry as it is: nothing that
// CanStoreField refuses, and no CR or LF, which would end the entry's line in the block. Every
// path and title that enters the catalogue (the search, the paste) is held to it, so that
// copying any entry and pasting it gives back that entry.
bool CanTransferField(std::string_view field);
// Both fields of every entry pass CanTransferField.
bool CanTransferEntries(const std::vector<const TCustomItem*>& entries);
bool CanTransferEntries(const std::vector<PastedEntry>& entries);

// Entries in row order; null entries (rows without one) carry nothing and are passed over.
std::string BuildItemDataBlock(const std::vector<const TCustomItem*>& entries);
std::string BuildPlainTextBlock(const std::vector<const TCustomItem*>& entries);

// The text of a pasted block (its bytes up to the first NUL, or all of them without one) cut
// into lines: CR LF, a lone CR and a lone LF each end one line, which may be empty; what
// follows the last line end is one more line when it is not empty.
std::vector<std::string> SplitPastedLines(std::string_view block);
// A line split at its last 0x1C; without one the whole line is the title and the path empty.
PastedEntry SplitPastedLine(std::string_view line);
// Both steps: the entries of a pasted private block in clipboard order.
std::vector<PastedEntry> ParseItemDataBlock(std::string_view block);

} // namespace velmora
