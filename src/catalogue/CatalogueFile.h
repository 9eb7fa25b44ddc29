#pragma once
// The catalogue file "data.uxu": the folder tree with every folder's entries in one file.
//
//   "UxU" 0x08 | T (32-bit LE) | tree text (T bytes) | E (32-bit LE) | entry text (E bytes)
//
// The tree text holds one line per folder in tree order, the depth as leading 0x0B bytes and
// each line ending 0x0A 0x0D (an indented text with TAB and CR LF after a byte swap). The entry
// text holds one block per folder in tree order, each ended by 0x1E; a block holds the entries,
// each ended by 0x1D, with fields separated by 0x1C.
//
// The reader takes any bytes: length fields are believed only as far as the bytes are there,
// and a file that another program (or a crash of an old version) left broken never takes the
// user's tree away without saying so. All texts are CP932.
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/FolderTree.h"
#include "catalogue/TCustomItems.h"

namespace velmora {

enum class CatalogueReadStatus {
    Missing,        // no file: the caller builds the default tree
    Read,           // tree and entries taken from the file
    HeaderRejected, // wrong identifier or application code; the tree is as it was
    TreeRejected,   // the tree text cannot be rebuilt; the tree is as it was
    Unreadable,     // the file exists but cannot be read; the tree is as it was
};

struct CatalogueReadResult {
    CatalogueReadStatus status = CatalogueReadStatus::Missing;
    // The text to show the user (CP932); empty after a successful read.
    std::string message;
    // Read, but the file is not one the program writes: cut short (a length field claims more
    // than the file holds, or the file ends inside one), a zero byte inside a text, bytes after
    // the entry text, or entry blocks that do not match the folders one for one. What could be
    // taken was taken; the rest would be lost with the next save, so the file must be kept
    // aside first.
    bool damaged = false;

    // True when the file holds something the program could not take, so that it must be kept
    // aside before the catalogue written at close replaces it.
    bool Rejected() const {
        return status == CatalogueReadStatus::HeaderRejected ||
               status == CatalogueReadStatus::TreeRejected;
    }
};

// The tree text as stored (after the byte swap).
std::string TreeToText(const FolderTree& tree);
// Rebuilds the folders from a stored tree text, each with a new empty entry list, and selects
// the first folder. When a line is more than one level deeper than the line before, the tree
// is left exactly as it was, `error` (when given) receives the CP932 message naming the line,
// and the result is false.
bool TextToTree(FolderTree& tree, std::string_view storedText, std::string* error = nullptr);

// The entry text: each folder's block followed by 0x1E, in tree order.
std::string EntriesToText(const FolderTree& tree);
// Appends each block's entries to the folder at the same position in tree order. Blocks
// beyond the last folder are ignored; folders beyond the last block keep their lists.
void TextToEntries(FolderTree& tree, std::string_view entryText);

// One folder's entry block, without its 0x1E.
std::string ItemsToText(const TCustomItems& items);
// Appends the block's entries to the list.
void TextToItems(TCustomItems& items, std::string_view block);

// The format has no escape. A folder name holding a line end, 0x0B or a zero byte, or starting
// with a TAB, and a field holding 0x1C, 0x1D, 0x1E or a zero byte, would come back from the file
// as other folders or entries (and shift every later folder's entries). Windows file names
// cannot hold these bytes, but POSIX names can: whoever takes a name or field into the
// catalogue checks it here first.
bool CanStoreFolderName(std::string_view name);
bool CanStoreField(std::string_view field);

// The whole file; nullopt when a text is too long for its 32-bit length field.
std::optional<std::string> CatalogueToBytes(const FolderTree& tree);

// Reads a whole catalogue file's bytes into the tree and applies the rules that follow a
// load: the first folder gets pictures 0/0 and is expanded, the others 1/2, and the second
// folder in tree order (else the first) is selected. The view, when set, is told of the
// selection and the expansion.
CatalogueReadResult ReadCatalogueBytes(std::string_view bytes, FolderTree& tree);
// The same from a file (host path), through safe links only (ReadUserFile). A missing file
// leaves the tree untouched.
CatalogueReadResult ReadCatalogueFile(const std::string& hostPath, FolderTree& tree);

// Replaces the tree with the two default folders: "Velmora" (pictures 0/0, expanded) holding
// "RPG" (1/2, selected and scrolled into view).
void BuildDefaultTree(FolderTree& tree);

// Replaces the file atomically, the previous catalogue kept as "<file>.bak"; false (the old
// file whole) when any step fails.
bool WriteCatalogueFile(const std::string& hostPath, const FolderTree& tree);

// Far beyond any catalogue; a larger file is not one and is not read into memory.
inline constexpr std::size_t kLargestCatalogueFile = std::size_t{256} << 20;

// Copies a file the program could not take to a new name beside it that no file has yet
// ("data.uxu.rejected", then "data.uxu.rejected-2", ...). Returns the copy's host path, or the
// empty text when no copy could be made. The original is left where it is.
std::string KeepRejectedCatalogue(const std::string& hostPath);

} // namespace velmora
