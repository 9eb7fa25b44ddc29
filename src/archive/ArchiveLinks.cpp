/*
 * Judges symbolic links by their recorded text, without touching the file system. Add collects
 * paths and targets; FirstLeaving then resolves each link with Follow, which looks up every place
 * it reaches in the same map and calls itself for a link found there. The answer therefore holds
 * for the links added so far, so it is asked after the last Add.
 */
#include "archive/ArchiveLinks.h"

#include "archive/EntryPath.h"

namespace velmora::archive {
namespace {

// The system gives up after following 40 links in one lookup; so does the check, which also
// keeps a crafted web of links from taking long.
constexpr int kMaxLinksFollowed = 40;
// The longest target the system takes for a link.
constexpr size_t kMaxTarget = 4095;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

void ArchiveLinks::Add(const std::vector<std::string>& linkPath, const std::string& target) {
    const std::string key = JoinComponents(linkPath);
    // A path added twice keeps its first position in order_, while the later target replaces the
    // earlier one.
    if (targets_.find(key) == targets_.end()) {
        order_.push_back(linkPath);
    }
    targets_[key] = target;
}

std::optional<ArchiveLinks::Leaving> ArchiveLinks::FirstLeaving() const {
    for (const std::vector<std::string>& link : order_) {
        const std::string key = JoinComponents(link);
        const std::string& target = targets_.at(key);
        std::vector<std::string> folder(link.begin(), link.end() - (link.empty() ? 0 : 1));
        int followed = 0;
        // The count starts anew for each link, but is shared by the nested calls below it. With
        // "a" -> "..", the link "b" -> "a/.." fails as soon as Follow steps through "a" from the
        // empty top.
        if (link.empty() || !Follow(folder, target, followed)) {
            return Leaving{key, target};
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ArchiveLinks::Follow(std::vector<std::string> from,
                                                             const std::string& target,
                                                             int& followed) const {
    if (target.empty() || target.size() > kMaxTarget || IsSeparator(target.front()) ||
        (target.size() >= 2 && target[1] == ':')) {
        return std::nullopt;
    }
    std::vector<std::string> place = std::move(from);
    size_t start = 0;
    while (start <= target.size()) {
        size_t end = start;
        while (end < target.size() && !IsSeparator(target[end])) {
            ++end;
        }
        const std::string component = target.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            if (place.empty()) {
                return std::nullopt;
            }
            place.pop_back();
            continue;
        }
        place.push_back(component);
        auto link = targets_.find(JoinComponents(place));
        if (link == targets_.end()) {
            continue;
        }
        // This also ends recursion in a loop: "a" -> "a" is refused at the 41st step.
        if (++followed > kMaxLinksFollowed) {
            return std::nullopt;
        }
        // A link's target counts from the folder holding the link, so its own name comes off
        // first.
        place.pop_back();
        std::optional<std::vector<std::string>> reached = Follow(place, link->second, followed);
        if (!reached) {
            return std::nullopt;
        }
        place = std::move(*reached);
    }
    return place;
}

} // namespace velmora::archive
