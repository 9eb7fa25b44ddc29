#include "catalogue/CatalogueFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/AtomicFile.h"
#include "common/CodePage.h"

namespace velmora {
namespace {

constexpr char kTab = 0x09;
constexpr char kLf = 0x0A;
constexpr char kStoredTab = 0x0B;
constexpr char kCr = 0x0D;
constexpr char kFieldEnd = 0x1C;
constexpr char kEntryEnd = 0x1D;
constexpr char kBlockEnd = 0x1E;
constexpr std::string_view kIdentifier = "UxU";
constexpr char kApplicationCode = 0x08;
constexpr size_t kHeaderSize = 4;
constexpr size_t kLengthSize = 4;

const std::string& IdentifierMismatchText() {
    static const std::string text = Cp932("ファイル識別子が合いません。\n");
    return text;
}

const std::string& ApplicationCodeMismatchText() {
    static const std::string text = Cp932("アプリケーション識別コードが合いません。\n");
    return text;
}

const std::string& MissingFileText() {
    static const std::string text = Cp932("ファイルが存在しません。");
    return text;
}

std::string BadLevelText(std::string_view name, size_t level) {
    static const std::string before = Cp932("アイテム \"");
    static const std::string middle = Cp932("\" の階層 (");
    static const std::string after = Cp932(") が不正です");
    std::string text = before;
    text.append(name);
    text += middle;
    text += std::to_string(level);
    text += after;
    return text;
}

std::string UnreadableText(const std::string& hostPath) {
    if (auto path = codepage::Utf8ToCp932(hostPath)) {
        return Cp932("ファイル ") + *path + Cp932(" を読み込めません");
    }
    return Cp932("ファイルを読み込めません");
}

// Tab to 0x0B, LF and CR exchanged; reading maps 0x0B back to TAB. The two directions differ
// only in which byte stands for the indentation.
std::string SwapBytes(std::string_view text, char indentFrom, char indentTo) {
    std::string swapped(text);
    for (char& c : swapped) {
        if (c == indentFrom) {
            c = indentTo;
        } else if (c == kLf) {
            c = kCr;
        } else if (c == kCr) {
            c = kLf;
        }
    }
    return swapped;
}

void AppendLength(std::string& out, uint32_t length) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
}

uint32_t LengthAt(std::string_view bytes, size_t offset) {
    uint32_t length = 0;
    for (size_t i = 0; i < kLengthSize; ++i) {
        length |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    }
    return length;
}

// The text that starts with a length field at `offset`: as many bytes as the field claims and
// the data holds, up to the first zero byte. `offset` moves past what was taken. A field cut
// short by the end of the data gives the empty text. `damaged` is set when the bytes are not
// all there or a zero byte cuts the text.
std::string_view TakeText(std::string_view bytes, size_t& offset, bool& damaged) {
    if (offset > bytes.size() || bytes.size() - offset < kLengthSize) {
        offset = bytes.size();
        damaged = true;
        return {};
    }
    uint32_t claimed = LengthAt(bytes, offset);
    offset += kLengthSize;
    size_t length = std::min<size_t>(claimed, bytes.size() - offset);
    damaged = damaged || length < claimed;
    std::string_view text = bytes.substr(offset, length);
    offset += length;
    size_t zero = text.find('\0');
    damaged = damaged || zero != std::string_view::npos;
    return text.substr(0, zero);
}

// The program writes exactly one block, ended by 0x1E, per folder (or nothing at all). Blocks
// beyond the folders are not read, and missing ones mean the text was cut.
bool EntryTextMatchesFolders(std::string_view entryText, int folders) {
    if (entryText.empty()) {
        return true;
    }
    return std::count(entryText.begin(), entryText.end(), kBlockEnd) == folders &&
           entryText.back() == kBlockEnd;
}

struct TreeLine {
    size_t level;
    std::string_view name;
};

// Lines end at CR LF, a lone CR or a lone LF; a last line without an end is still a line.
std::vector<TreeLine> SplitTreeLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<TreeLine> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(std::string_view("\r\n", 2), pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? end : end - pos);
        size_t level = std::min(line.find_first_not_of(kTab), line.size());
        lines.push_back({level, line.substr(level)});
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
        if (text[end] == kCr && pos < text.size() && text[pos] == kLf) {
            ++pos;
        }
    }
    return lines;
}

void ApplyLoadedLayout(FolderTree& tree) {
    Folder* first = tree.First();
    if (first == nullptr) {
        return;
    }
    first->ImageIndex = ApplicationPicture;
    first->SelectedIndex = ApplicationPicture;
    std::vector<Folder*> order = tree.InTreeOrder();
    if (order.size() > 1) {
        tree.SetSelected(order[1]);
    }
    for (size_t i = 1; i < order.size(); ++i) {
        order[i]->ImageIndex = ClosedFolderPicture;
        order[i]->SelectedIndex = OpenFolderPicture;
    }
    first->Expanded = true;
    if (FolderTreeView* view = tree.View()) {
        if (tree.Selected() != nullptr) {
            view->Select(tree.Selected());
        }
        view->Expand(first);
    }
}

} // namespace

std::string TreeToText(const FolderTree& tree) {
    std::string text;
    // Depth is tracked along the walk: asking each folder for its depth would cost a climb to
    // the top per folder, which a deep tree read from a file turns into quadratic time.
    std::vector<std::pair<const Folder*, size_t>> pending;
    for (int i = tree.TopLevelCount() - 1; i >= 0; --i) {
        pending.emplace_back(tree.TopLevel(i), 0);
    }
    while (!pending.empty()) {
        auto [folder, depth] = pending.back();
        pending.pop_back();
        text.append(depth, kTab);
        text += folder->Name;
        text += kCr;
        text += kLf;
        for (int i = folder->ChildCount() - 1; i >= 0; --i) {
            pending.emplace_back(folder->Child(i), depth + 1);
        }
    }
    return SwapBytes(text, kTab, kStoredTab);
}

bool TextToTree(FolderTree& tree, std::string_view storedText, std::string* error) {
    std::string text = SwapBytes(storedText, kStoredTab, kTab);
    std::vector<TreeLine> lines = SplitTreeLines(text);

    // Check every line before touching the tree, so that a text that cannot be rebuilt leaves
    // the user's folders as they were.
    for (size_t i = 1, depth = 0; i < lines.size(); ++i) {
        if (lines[i].level > depth + 1) {
            if (error != nullptr) {
                *error = BadLevelText(lines[i].name, lines[i].level);
            }
            return false;
        }
        depth = lines[i].level;
    }

    ClearFolders(tree);
    // path[d] is the latest folder added at depth d.
    std::vector<Folder*> path;
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t depth = i == 0 ? 0 : lines[i].level;
        path.resize(depth);
        Folder* parent = depth == 0 ? nullptr : path[depth - 1];
        path.push_back(tree.AppendFolder(parent, std::string(lines[i].name)));
    }
    for (Folder* f : tree.InTreeOrder()) {
        f->AttachNewItems();
    }
    tree.SetSelected(tree.First());
    return true;
}

std::string ItemsToText(const TCustomItems& items) {
    std::string text;
    for (const TCustomItem* item = items.Head.Next; item != nullptr; item = item->Next) {
        for (size_t i = 0; i < item->Fields.size(); ++i) {
            if (i > 0) {
                text += kFieldEnd;
            }
            text += item->Fields[i];
        }
        text += kEntryEnd;
    }
    return text;
}

void TextToItems(TCustomItems& items, std::string_view block) {
    std::vector<std::string_view> fields;
    while (!block.empty()) {
        size_t end = block.find(kEntryEnd);
        // A last entry without its end mark is what a cut-short file still holds of it.
        std::string_view piece = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        if (piece.empty()) {
            continue;
        }
        // All of an entry's fields at once, into the one piece of memory that holds them.
        fields.clear();
        for (;;) {
            size_t separator = piece.find(kFieldEnd);
            fields.push_back(piece.substr(0, separator));
            if (separator == std::string_view::npos) {
                break;
            }
            piece.remove_prefix(separator + 1);
        }
        items.AddItem()->SetFields(fields);
    }
}

std::string EntriesToText(const FolderTree& tree) {
    std::string text;
    // One walk for the whole tree: stepping folder by folder searches each folder's siblings.
    for (Folder* f : tree.InTreeOrder()) {
        if (f->Items() != nullptr) {
            text += ItemsToText(*f->Items());
        }
        text += kBlockEnd;
    }
    return text;
}

void TextToEntries(FolderTree& tree, std::string_view entryText) {
    for (Folder* f : tree.InTreeOrder()) {
        if (entryText.empty()) {
            break;
        }
        size_t end = entryText.find(kBlockEnd);
        // A last block without its end mark still belongs to its folder.
        std::string_view block = entryText.substr(0, end);
        entryText.remove_prefix(end == std::string_view::npos ? entryText.size() : end + 1);
        if (f->Items() == nullptr) {
            f->AttachNewItems();
        }
        if (!block.empty()) {
            TextToItems(*f->Items(), block);
        }
    }
}

bool CanStoreFolderName(std::string_view name) {
    return name.find_first_of(std::string_view("\n\x0B\r\0", 4)) == std::string_view::npos &&
           (name.empty() || name.front() != kTab);
}

bool CanStoreField(std::string_view field) {
    return field.find_first_of(std::string_view("\x1C\x1D\x1E\0", 4)) == std::string_view::npos;
}

std::optional<std::string> CatalogueToBytes(const FolderTree& tree) {
    std::string treeText = TreeToText(tree);
    std::string entryText = EntriesToText(tree);
    // The length fields are never negative, so a text must fit in 31 bits.
    constexpr size_t limit = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (treeText.size() > limit || entryText.size() > limit) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(kHeaderSize + 2 * kLengthSize + treeText.size() + entryText.size());
    bytes += kIdentifier;
    bytes += kApplicationCode;
    AppendLength(bytes, static_cast<uint32_t>(treeText.size()));
    bytes += treeText;
    AppendLength(bytes, static_cast<uint32_t>(entryText.size()));
    bytes += entryText;
    return bytes;
}

CatalogueReadResult ReadCatalogueBytes(std::string_view bytes, FolderTree& tree) {
    CatalogueReadResult result;
    // A file shorter than the header fails the checks of the bytes it lacks.
    if (bytes.substr(0, kIdentifier.size()) != kIdentifier) {
        result.message += IdentifierMismatchText();
    }
    if (bytes.size() < kHeaderSize || bytes[3] != kApplicationCode) {
        result.message += ApplicationCodeMismatchText();
    }
    if (!result.message.empty()) {
        result.status = CatalogueReadStatus::HeaderRejected;
        return result;
    }

    size_t offset = kHeaderSize;
    bool damaged = false;
    std::string_view treeText = TakeText(bytes, offset, damaged);
    std::string_view entryText = TakeText(bytes, offset, damaged);
    if (!TextToTree(tree, treeText, &result.message)) {
        result.status = CatalogueReadStatus::TreeRejected;
        return result;
    }
    TextToEntries(tree, entryText);
    result.damaged = damaged || offset != bytes.size() ||
                     !EntryTextMatchesFolders(entryText, tree.FolderCount());
    ApplyLoadedLayout(tree);
    result.status = CatalogueReadStatus::Read;
    return result;
}

CatalogueReadResult ReadCatalogueFile(const std::string& hostPath, FolderTree& tree) {
    CatalogueReadResult result;
    // Only a plain file is read: a pipe or a device could block the start or never end.
    std::string bytes;
    switch (ReadUserFile(hostPath, bytes, kLargestCatalogueFile)) {
    case FileReadStatus::Read:
        return ReadCatalogueBytes(bytes, tree);
    case FileReadStatus::Missing:
        result.status = CatalogueReadStatus::Missing;
        result.message = MissingFileText();
        return result;
    case FileReadStatus::NotRegularFile:
    case FileReadStatus::TooLarge:
    case FileReadStatus::Unreadable:
        break;
    }
    result.status = CatalogueReadStatus::Unreadable;
    result.message = UnreadableText(hostPath);
    return result;
}

void BuildDefaultTree(FolderTree& tree) {
    ClearFolders(tree);
    Folder* top = tree.AppendFolder(nullptr, "Velmora");
    top->AttachNewItems();
    top->ImageIndex = ApplicationPicture;
    top->SelectedIndex = ApplicationPicture;
    Folder* rpg = tree.AppendFolder(top, "RPG");
    rpg->AttachNewItems();
    rpg->ImageIndex = ClosedFolderPicture;
    rpg->SelectedIndex = OpenFolderPicture;
    top->Expanded = true;
    tree.SetSelected(rpg);
    if (FolderTreeView* view = tree.View()) {
        view->Expand(top);
        view->Select(rpg);
        view->ScrollIntoView(rpg);
    }
}

bool WriteCatalogueFile(const std::string& hostPath, const FolderTree& tree) {
    std::optional<std::string> bytes = CatalogueToBytes(tree);
    return bytes.has_value() && ReplaceFileKeepingBackup(hostPath, *bytes);
}

std::string KeepRejectedCatalogue(const std::string& hostPath) {
    std::string content;
    struct stat info {};
    if (ReadUserFile(hostPath, content, kLargestCatalogueFile) != FileReadStatus::Read ||
        ::stat(hostPath.c_str(), &info) != 0) {
        return {};
    }
    constexpr int kMaxAttempts = 1000;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        std::string candidate = hostPath + ".rejected";
        if (attempt > 1) {
            candidate += "-" + std::to_string(attempt);
        }
        switch (WriteNewFile(candidate, content, info.st_mode & 0777)) {
        case NewFileResult::Written:
            return candidate;
        case NewFileResult::NameTaken:
            continue; // an earlier copy keeps its name
        case NewFileResult::Failed:
            return {};
        }
    }
    return {};
}

} // namespace velmora
