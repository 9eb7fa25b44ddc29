/*
 * Decides from the text alone, without the disk, where a path splits into folder and name.
 * LastSeparator and LastSingleByte scan from the front, because a byte met from the end could be a
 * character of its own or the second half of one. The folder, trailing-separator and split
 * functions build on these scans. The form is judged from the first characters of whatever text is
 * passed in, so a shortened text can change form.
 */
#include "common/PathText.h"

#include "common/CodePage.h"

namespace velmora::pathtext {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsSeparatorIn(bool posix, char c) {
    // ':' counts here, so FolderPart of "C:Hero" gives "C:", although SeparatorFor never appends a
    // ':'.
    return posix ? c == '/' : (c == '\\' || c == ':');
}

// Index of the last single-byte character of the text, or npos when the text ends inside
// (or with) a double-byte character or is empty.
std::string::size_type LastSingleByte(std::string_view path) {
    // A double-byte character resets the result, so 0x95 0x5C gives npos, while 0x95 0x5C 0x5C
    // gives 2. A lead byte with nothing after it counts as a single byte.
    std::string::size_type last = std::string::npos;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        if (codepage::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            last = std::string::npos;
            ++i;
        } else {
            last = i;
        }
    }
    return last;
}

} // namespace

bool IsDosForm(std::string_view path) {
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        return true;
    }
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

bool IsPosixForm(std::string_view path) {
    return !path.empty() && path[0] == '/';
}

bool IsAbsolute(std::string_view path) {
    if (IsPosixForm(path)) {
        return true;
    }
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
        return true;
    }
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

char SeparatorFor(std::string_view path) {
    return IsPosixForm(path) ? '/' : '\\';
}

std::string::size_type LastSeparator(std::string_view path) {
    const bool posix = IsPosixForm(path);
    std::string::size_type last = std::string::npos;
    for (std::string::size_type i = 0; i < path.size(); ++i) {
        if (codepage::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (IsSeparatorIn(posix, path[i])) {
            last = i;
        }
    }
    return last;
}

std::string FolderPart(std::string_view path) {
    auto last = LastSeparator(path);
    return last == std::string::npos ? std::string() : std::string(path.substr(0, last + 1));
}

bool EndsInSeparator(std::string_view path) {
    auto last = LastSingleByte(path);
    // In DOS form a closing ':' does not count, so WithTrailingSeparator turns "D:" into "D:\".
    return last != std::string::npos && last + 1 == path.size() && path[last] == SeparatorFor(path);
}

std::string WithTrailingSeparator(std::string_view path) {
    std::string result(path);
    if (!EndsInSeparator(path)) {
        result += SeparatorFor(path);
    }
    return result;
}

std::string WithoutTrailingSeparator(std::string_view path) {
    if (EndsInSeparator(path)) {
        return std::string(path.substr(0, path.size() - 1));
    }
    return std::string(path);
}

BaseAndName SplitBaseAndName(std::string_view projectPath) {
    // Untrimmed, "C:\Games\Hero\" would split at its final '\' and leave an empty name.
    std::string trimmed = WithoutTrailingSeparator(projectPath);
    BaseAndName result;
    auto last = LastSeparator(trimmed);
    // The separator comes from the untrimmed path: "/" is trimmed to an empty text, which would
    // follow the DOS rules and give '\'.
    if (last == std::string::npos) {
        // No separator at all: the folder part is empty, and a separator alone stands for it.
        result.basePath = std::string(1, SeparatorFor(projectPath));
        result.folderName = trimmed;
        return result;
    }
    std::string base = trimmed.substr(0, last + 1);
    result.folderName = trimmed.substr(last + 1);
    // For "D:\" the trimmed text "D:" splits after the ':' into "D:" and an empty name, and the
    // '\' is put back here.
    result.basePath = WithTrailingSeparator(base);
    return result;
}

} // namespace velmora::pathtext
