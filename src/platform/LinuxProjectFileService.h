#pragma once
// LinuxProjectFileService, project folders and game icons on the host's file system: paths
// are looked up as the launch commands look them up (DOS form through Wine's drive links, names
// in any ASCII letter case), and the icons of the games' RPG_RT.exe go through the disk cache
// in the user's cache folder.
#include "launch/GameIconCache.h"
#include "platform/FileLookups.h"
#include "platform/ProjectFileService.h"
#include "platform/ProjectPresenceCheck.h"

namespace velmora {

class LinuxProjectFileService : public ProjectFileService {
public:
    // iconCacheFolder: host path of the folder of the icon records; empty for no disk cache.
    // files: how paths are looked at (a test counts the listings through its own).
    explicit LinuxProjectFileService(
        const std::string& iconCacheFolder,
        std::shared_ptr<FileLookups> files = std::make_shared<LinuxFileLookups>());

    Presence ProjectPresence(const std::string& projectPath, const WineEnvironment& wine) override;
    QImage GameIcon(const std::string& projectPath, const WineEnvironment& wine,
                    int pixels) override;
    void ForgetKeptListings() override { presence_.Forget(); }

private:
    std::optional<GameIconCache> cache_;
    ProjectPresenceCheck presence_;
};

} // namespace velmora
