#include "archive/EntryPath.h"

#include "catalogue/ClipboardText.h"
#include "common/CodePage.h"

namespace velmora::archive {
namespace {

bool IsSeparator(char c) {
    // The name is decoded already: a '\' here is a character of its own, never the second
    // byte of a double-byte one.
    return c == '/' || c == '\\';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

EntryPath CheckEntryPath(std::string_view name) {
    EntryPath path;
    if (!name.empty() && IsSeparator(name.front())) {
        path.verdict = EntryPathVerdict::Absolute;
        return path;
    }
    if (name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':') {
        path.verdict = EntryPathVerdict::DriveLetter;
        return path;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end])) {
            ++end;
        }
        const std::string_view component = name.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            path.verdict = EntryPathVerdict::ParentFolder;
            path.components.clear();
            return path;
        }
        // As the search names folders: a CP932 form, and nothing in it that would break the
        // catalogue entry holding the path (a line end, a byte of the file's structure).
        const std::optional<std::string> stored = codepage::HostNameToCp932(component);
        if (!stored || !CanTransferField(*stored)) {
            path.verdict = EntryPathVerdict::Unstorable;
            path.components.clear();
            return path;
        }
        path.components.emplace_back(component);
    }
    return path;
}

std::string JoinComponents(const std::vector<std::string>& components) {
    std::string joined;
    for (const std::string& component : components) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += component;
    }
    return joined;
}

} // namespace velmora::archive
