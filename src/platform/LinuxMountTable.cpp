/*
 * Finds the mount a host path lies on by comparing text, without touching the path on disk. The
 * path is normalised first, then tested against the mount points from longest to shortest, so the
 * first hit is the innermost mount. The list is kept between calls under a mutex and read again
 * through one descriptor that stays open. An answer can lag behind a mount change by up to half a
 * second.
 */
#include "platform/LinuxMountTable.h"

#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace velmora {
namespace {

// A field of mountinfo: space, tab, newline and backslash are written as octal escapes.
std::string Decoded(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash without three octal digits after it is copied as it stands. With them,
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        field.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The character after the prefix must be a '/', so "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
// The root is a case of its own because it already ends in the separator.
bool Holds(const std::string& point, const std::string& path) {
    return point == "/" || path == point ||
           (path.size() > point.size() && path.compare(0, point.size(), point) == 0 &&
            path[point.size()] == '/');
}

} // namespace

std::string LexicallyNormal(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view name = path.substr(start, end - start);
        if (name == "..") {
            // Only a real name can be cancelled. A relative path keeps the ".." it cannot work
            // out: "a/../../b" becomes "../b", while "/../b" becomes "/b". Links are not followed,
            // so the result is about the text alone.
            if (!names.empty() && names.back() != "..") {
                names.pop_back();
            } else if (!absolute) {
                names.push_back(name);
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string text = absolute ? "/" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            text += '/';
        }
        text += names[i];
    }
    // Only a relative path can end up empty here, as "a/.." does; an absolute one still has its
    // "/".
    return text.empty() ? std::string(".") : text;
}

LinuxMountTable::LinuxMountTable(std::string table) : table_(std::move(table)) {}

LinuxMountTable::~LinuxMountTable() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::vector<std::string> LinuxMountTable::MountPoints(std::string_view mountinfo) {
    std::vector<std::string> points;
    std::size_t start = 0;
    while (start < mountinfo.size()) {
        std::size_t end = mountinfo.find('\n', start);
        if (end == std::string_view::npos) {
            end = mountinfo.size();
        }
        const std::string_view line = mountinfo.substr(start, end - start);
        start = end + 1;
        // id parent major:minor root mount-point ...
        std::size_t field = 0;
        std::size_t at = 0;
        // Steps past four spaces, which leaves the position at the fifth field: in "36 35 98:0 /
        // /mnt rw" it stops at offset 13, the start of "/mnt". A line with fewer fields is
        // skipped.
        while (field < 4 && at != std::string_view::npos) {
            at = line.find(' ', at);
            if (at != std::string_view::npos) {
                ++at;
                ++field;
            }
        }
        if (at == std::string_view::npos) {
            continue;
        }
        const std::size_t stop = line.find(' ', at);
        std::string point = Decoded(
            line.substr(at, stop == std::string_view::npos ? std::string_view::npos : stop - at));
        if (!point.empty() && point.front() == '/') {
            points.push_back(LexicallyNormal(point));
        }
    }
    // A mount inside another has the longer path, so it comes before its parent. The order by text
    // among equal lengths puts duplicates side by side, which std::unique needs.
    std::sort(points.begin(), points.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// The caller holds the mutex, since this changes the descriptor, the list and the time of the last
// look.
void LinuxMountTable::ReadIfChanged() {
    const auto now = std::chrono::steady_clock::now();
    // The pause counts only after a first successful read; until then every call tries to open the
    // table again.
    if (read_ && now - lastLook_ < std::chrono::milliseconds(500)) {
        return;
    }
    lastLook_ = now;
    if (descriptor_ < 0) {
        descriptor_ = ::open(table_.c_str(), O_RDONLY | O_CLOEXEC);
    } else {
        // The kernel marks the table's descriptor when a mount comes or goes.
        pollfd changed{descriptor_, POLLPRI, 0};
        // The zero timeout makes this a question, not a wait. A failed poll does not return 0, so
        // it leads to a fresh read rather than to trusting the old list.
        if (::poll(&changed, 1, 0) == 0 && read_) {
            return;
        }
    }
    if (descriptor_ < 0) {
        return;
    }
    // The descriptor is at the end of the table after an earlier read, so it has to go back to the
    // start before the loop.
    std::string text;
    char buffer[16384];
    ssize_t got = 0;
    ::lseek(descriptor_, 0, SEEK_SET);
    while ((got = ::read(descriptor_, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    points_ = MountPoints(text);
    read_ = true;
}

std::string LinuxMountTable::MountOf(std::string_view hostPath) {
    if (hostPath.empty() || hostPath.front() != '/') {
        return "/";
    }
    const std::string path = LexicallyNormal(hostPath);
    std::lock_guard lock(mutex_);
    ReadIfChanged();
    for (const std::string& point : points_) {
        if (Holds(point, path)) {
            return point;
        }
    }
    // Reached when the table could not be opened or lists no mount point above the path.
    return "/";
}

} // namespace velmora
