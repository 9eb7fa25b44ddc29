/*
 * Keeps a tree in memory as two maps, one from path to kind and one from folder to the names in
 * it. Add fills both, and the queries read them under the same mutex, so lookups may come from
 * several threads.
 */
#pragma once
// A file system of folders and files named by the test, that counts its listings.
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/FileLookups.h"

namespace velmora {

class FakeFileLookups : public FileLookups {
public:
    // A folder or file and the folders above it.
    void Add(const std::string& path, Kind kind) {
        std::lock_guard lock(mutex_);
        std::string at = path;
        while (!at.empty() && at != "/") {
            // A path already known keeps its kind. Adding "/a/b" as a file records "b" under "/a"
            // and "a" under "/", and makes "/a" a folder unless it was added before.
            kinds_[at] = kinds_.count(at) != 0 ? kinds_[at] : kind;
            const std::size_t cut = at.rfind('/');
            const std::string parent = cut == 0 ? "/" : at.substr(0, cut);
            children_[parent].insert(at.substr(cut + 1));
            kind = Kind::Folder;
            at = parent;
        }
        kinds_["/"] = Kind::Folder;
    }
    Kind KindOf(const std::string& hostPath) override {
        std::lock_guard lock(mutex_);
        auto found = kinds_.find(Trimmed(hostPath));
        return found == kinds_.end() ? Kind::None : found->second;
    }
    std::optional<std::vector<std::string>> List(const std::string& hostFolder) override {
        // Counted before the check, so a listing that fails counts too.
        ++listings;
        std::lock_guard lock(mutex_);
        const std::string folder = Trimmed(hostFolder);
        if (KindLocked(folder) != Kind::Folder) {
            return std::nullopt;
        }
        // A folder without entries gives an empty list; nullopt is kept for what is not a folder.
        const std::set<std::string>& names = children_[folder];
        return std::vector<std::string>(names.begin(), names.end());
    }
    std::atomic<int> listings{0};

private:
    static std::string Trimmed(std::string path) {
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        return path;
    }
    // The caller already holds mutex_, which cannot be locked twice by one thread; that is why
    // List does not use KindOf.
    Kind KindLocked(const std::string& path) const {
        auto found = kinds_.find(path);
        return found == kinds_.end() ? Kind::None : found->second;
    }
    std::mutex mutex_;
    std::map<std::string, Kind> kinds_;
    std::map<std::string, std::set<std::string>> children_;
};

} // namespace velmora
