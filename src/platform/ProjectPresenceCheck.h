#pragma once
// ProjectPresenceCheck, whether a project folder and its RPG_RT.lmt are there, at about the
// cost of one stat per project, gone or not. A path that exists as written costs one stat of
// its marker. Any other (a project gone, a name stored in another letter case or in its
// one-way CP932 form, a drive not mounted) is walked from its root through the listings of
// the folders on the way, and each folder is listed once for all the checks of a while (a
// pass over a catalogue folder): a folder of 10,000 projects of which a tenth are gone is
// listed once, not once per gone project. Names are found as common/HostPath.h finds them.
//
// A listing is kept for kKeepListings; a project that appears under another letter case within
// that time is found on the next pass. Safe to call from several threads at once.
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/HostPath.h"
#include "platform/FileLookups.h"
#include "platform/WineEnvironment.h"

namespace velmora {

class ProjectPresenceCheck {
public:
    static constexpr std::chrono::seconds kKeepListings{5};
    // At most this many folders are kept at a time.
    static constexpr std::size_t kMaxListings = 4096;

    explicit ProjectPresenceCheck(std::shared_ptr<FileLookups> files);

    // Whether the project folder of a catalogue text and its marker exist (in any letter case).
    bool Present(const std::string& projectPath, const WineEnvironment* wine);
    // Drops every listing and drive kept: the next checks look again.
    void Forget();

private:
    using Clock = std::chrono::steady_clock;
    struct Listing {
        Clock::time_point made;
        // Null: the folder cannot be listed. Waited for while another check lists it.
        std::shared_future<std::shared_ptr<const hostpath::FolderIndex>> index;
    };
    std::shared_ptr<const hostpath::FolderIndex> ListingOf(const std::string& hostFolder);
    std::optional<std::string> DriveFolder(const WineEnvironment& wine, char letter);
    // The host path of a name in a folder, found through the folder's listing; nullopt when
    // the folder holds no such entry.
    std::optional<std::string> Find(const std::string& folder, std::string_view cp932Name,
                                    const std::string& plainName);

    std::shared_ptr<FileLookups> files_;
    std::mutex mutex_;
    std::unordered_map<std::string, Listing> listings_;
    std::unordered_map<std::string, std::pair<Clock::time_point, std::optional<std::string>>>
        drives_; // by prefix and letter
    Clock::time_point nextSweep_{};
};

} // namespace velmora
