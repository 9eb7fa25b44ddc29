/*
 * Decides whether a catalogue path leads to a folder that holds the marker file. Present asks for
 * the path as spelled first, and only if that fails walks it name by name, matching each against
 * the listing of the folder reached so far. Drive folders and listings are kept in two maps under
 * one mutex, which is not held while the file system or the Wine environment is asked, so a slow
 * folder does not hold up checks of others.
 */
#include "platform/ProjectPresenceCheck.h"

#include <future>

#include "common/CodePage.h"
#include "common/PathText.h"

namespace velmora {
namespace {

constexpr const char* kMarker = "RPG_RT.lmt";

// An empty folder gives the bare name, so a relative path stays relative, and a folder ending in a
// slash gets no second one: "/" and "a" make "/a".
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

ProjectPresenceCheck::ProjectPresenceCheck(std::shared_ptr<FileLookups> files)
    : files_(std::move(files)) {}

std::optional<std::string> ProjectPresenceCheck::DriveFolder(const WineEnvironment& wine,
                                                             char letter) {
    // Setting bit 0x20 makes an ASCII capital small ('C', 0x43, becomes 'c', 0x63), so both
    // spellings of a drive share one entry.
    const std::string key = wine.Prefix() + '\n' + static_cast<char>(letter | 0x20);
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard lock(mutex_);
        auto found = drives_.find(key);
        if (found != drives_.end() && now - found->second.first < kKeepListings) {
            return found->second.second;
        }
    }
    // Asked without the lock, so two threads may both ask, and the later answer is kept. A drive
    // that is not there is kept as nullopt, which spares asking again too.
    std::optional<std::string> folder = wine.HostPathOf(std::string{letter, ':', '\\'});
    // "/mnt/c/" becomes "/mnt/c", while the size test leaves the root "/" whole.
    while (folder && folder->size() > 1 && folder->back() == '/') {
        folder->pop_back();
    }
    std::lock_guard lock(mutex_);
    if (drives_.size() > 64) {
        drives_.clear();
    }
    drives_[key] = {now, folder};
    return folder;
}

std::shared_ptr<const hostpath::FolderIndex>
ProjectPresenceCheck::ListingOf(const std::string& hostFolder) {
    using Index = std::shared_ptr<const hostpath::FolderIndex>;
    // The first thread to want a folder puts an unfinished future into the map under the lock,
    // then lists the folder unlocked. Threads that come meanwhile find that future and wait for it
    // instead of listing the folder again.
    std::promise<Index> made;
    {
        std::unique_lock lock(mutex_);
        const Clock::time_point now = Clock::now();
        if (now >= nextSweep_) {
            std::erase_if(listings_, [&](const auto& listing) {
                return now - listing.second.made >= kKeepListings;
            });
            nextSweep_ = now + kKeepListings;
        }
        auto found = listings_.find(hostFolder);
        if (found != listings_.end() && now - found->second.made < kKeepListings) {
            // Listed by another check, or being listed: that listing serves this one too.
            std::shared_future<Index> index = found->second.index;
            // The wait can last as long as the other thread's listing; with the mutex held, every
            // other check would stand still with it.
            lock.unlock();
            return index.get();
        }
        if (listings_.size() >= kMaxListings) {
            // Threads already waiting hold their own copy of the future, so emptying the map does
            // not cut them off.
            listings_.clear();
        }
        listings_[hostFolder] = {now, made.get_future().share()};
    }
    std::optional<std::vector<std::string>> names = files_->List(hostFolder);
    Index index =
        names ? std::make_shared<const hostpath::FolderIndex>(std::move(*names)) : nullptr;
    made.set_value(index);
    return index;
}

std::optional<std::string> ProjectPresenceCheck::Find(const std::string& folder,
                                                      std::string_view cp932Name,
                                                      const std::string& plainName) {
    const std::shared_ptr<const hostpath::FolderIndex> index = ListingOf(folder);
    if (!index) {
        // A folder that may be entered but not listed: the name as written only.
        if (files_->KindOf(Join(folder, plainName)) != FileLookups::Kind::None) {
            return plainName;
        }
        return std::nullopt;
    }
    return index->Match(cp932Name);
}

// A listing under way still reaches the threads that wait for it, but a check that comes later
// starts a new one.
void ProjectPresenceCheck::Forget() {
    std::lock_guard lock(mutex_);
    listings_.clear();
    drives_.clear();
}

bool ProjectPresenceCheck::Present(const std::string& projectPath, const WineEnvironment* wine) {
    const bool dos = pathtext::IsDosForm(projectPath);
    std::string base;
    std::string_view rest = projectPath;
    if (dos) {
        // A drive without a link is a drive that does not exist.
        std::optional<std::string> drive =
            wine != nullptr ? DriveFolder(*wine, projectPath[0]) : std::nullopt;
        if (!drive) {
            return false;
        }
        base = std::move(*drive);
        // Drops the drive letter and the colon: "C:\games\a" leaves "\games\a" to be split.
        rest = rest.substr(2);
    } else if (!rest.empty() && rest.front() == '/') {
        base = "/";
        rest = rest.substr(1);
    }
    const std::vector<std::string_view> parts = hostpath::Components(rest, dos);
    std::vector<std::string> plains;
    plains.reserve(parts.size());
    std::string plain = base;
    for (std::string_view part : parts) {
        std::optional<std::string> name = codepage::Cp932ToUtf8(part);
        if (!name) {
            return false; // no host name matches a text that is not CP932
        }
        plain = Join(plain, *name);
        plains.push_back(std::move(*name));
    }
    // As written: the marker, a file of that name (the search found it so), in its folder.
    if (files_->KindOf(Join(plain, kMarker)) == FileLookups::Kind::Other) {
        return true;
    }

    // Gone, or named in another letter case or form somewhere on the way.
    std::string resolved = base;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Dot names are joined as they stand, for the file system to resolve, and are not looked
        // up in a listing.
        if (plains[i] == "." || plains[i] == "..") {
            resolved = Join(resolved, plains[i]);
            continue;
        }
        std::optional<std::string> found =
            Find(resolved.empty() ? "." : resolved, parts[i], plains[i]);
        if (!found) {
            return false;
        }
        resolved = Join(resolved, *found);
    }
    // The last name found may belong to a file, which cannot hold the marker.
    if (files_->KindOf(resolved) != FileLookups::Kind::Folder) {
        return false;
    }
    std::optional<std::string> marker = Find(resolved, kMarker, kMarker);
    return marker && files_->KindOf(Join(resolved, *marker)) == FileLookups::Kind::Other;
}

} // namespace velmora
