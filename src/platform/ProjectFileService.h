#pragma once
// What the project list learns about a project folder on disk: whether it is still there, and
// the icon of its game. Asked on worker threads, several at once, and never on the window's
// thread: a folder on a network mount that hangs may keep a call from returning at all, so the
// caller times out and an implementation must stay safe to call meanwhile. Paths are the
// catalogue's texts (CP932, DOS or POSIX form); the Wine environment to resolve DOS-form paths
// is a copy of the caller's, taken on its own thread.
#include <QImage>
#include <string>

#include "platform/WineEnvironment.h"

namespace velmora {

class ProjectFileService {
public:
    virtual ~ProjectFileService() = default;

    enum class Presence {
        Present,
        Missing, // the folder, or its RPG_RT.lmt, does not exist (in any letter case)
    };
    virtual Presence ProjectPresence(const std::string& projectPath,
                                     const WineEnvironment& wine) = 0;
    // The small icon of the project's RPG_RT.exe, at most `pixels` wide and high; null when the
    // project has no executable or the executable holds no icon.
    virtual QImage GameIcon(const std::string& projectPath, const WineEnvironment& wine,
                            int pixels) = 0;
    // The file systems changed (a drive mounted or taken away): what was kept of folders'
    // listings no longer holds. Called from the window's thread.
    virtual void ForgetKeptListings() {}
};

} // namespace velmora
