#pragma once
// The symbolic links an archive makes, judged together once all of them are known. A link
// whose target stays inside the folder on its own can still lead out through another link of
// the same archive ("b" -> "a/..", "a" -> ".."), so each target is followed through the
// archive's own links as the system would follow it, and a link is refused when that way
// ever leaves the folder. Nothing else can be a link there: the folder is new, and entries
// are never written through a link.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::archive {

class ArchiveLinks {
public:
    // A link at the given place (components below the folder) with its target as stored.
    void Add(const std::vector<std::string>& linkPath, const std::string& target);

    struct Leaving {
        std::string path;   // the link, components joined with '/'
        std::string target; // as stored
    };
    // The first link, in the order they were added, whose target leads outside the folder
    // (an absolute target, a drive letter, ".." past the top, through another link or in a
    // loop of links); nullopt when every one stays inside.
    std::optional<Leaving> FirstLeaving() const;

    bool Empty() const { return order_.empty(); }

private:
    // Where a target leads from a folder; nullopt when the way leaves the folder.
    std::optional<std::vector<std::string>> Follow(std::vector<std::string> from,
                                                   const std::string& target, int& followed) const;

    std::map<std::string, std::string> targets_; // link path -> target
    std::vector<std::vector<std::string>> order_;
};

} // namespace velmora::archive
