#pragma once
// LinuxProjectFileService, project folders and game icons on the host's file system: paths
// are looked up as the launch commands look them up (DOS form through Wine's drive links, names
// in any ASCII letter case), and the icons of the games' RPG_RT.exe go through the disk cache
// in the user's cache folder.
#include "launch/GameIconCache.h"
#include "platform/ProjectFileService.h"

namespace velmora {

class LinuxProjectFileService : public ProjectFileService {
public:
    // iconCacheFolder: host path of the folder of the icon records; empty for no disk cache.
    explicit LinuxProjectFileService(const std::string& iconCacheFolder);

    Presence ProjectPresence(const std::string& projectPath, const WineEnvironment& wine) override;
    QImage GameIcon(const std::string& projectPath, const WineEnvironment& wine,
                    int pixels) override;

private:
    std::optional<GameIconCache> cache_;
};

} // namespace velmora
