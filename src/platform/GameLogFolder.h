#pragma once
// The games' log files: each started game, test play and editor run writes its output (Wine's
// and the program's) to a log of its project's own in $XDG_STATE_HOME/velmora/logs/, the
// previous run's kept beside it as ".1". A new log is made as a new file renamed into place,
// so a link found under its name is replaced, never followed; the folder is used only when it
// is the user's own and nobody else can write to it (else the output is kept in memory, for
// the report of a start that failed at once, and nothing is written).
#include <optional>
#include <string>

#include "common/PrivateFolder.h"

namespace velmora {

class GameLogFolder {
public:
    // folder: host path of the logs folder, made when first needed; empty for none at all.
    explicit GameLogFolder(std::string folder);
    GameLogFolder(const GameLogFolder&) = delete;
    GameLogFolder& operator=(const GameLogFolder&) = delete;

    struct NewLog {
        int descriptor = -1; // open for reading and writing; the caller's to close
        std::string path;    // host path; empty when the log is in memory only
    };
    // A new, empty log for a run of the project (CP932, as the catalogue holds it); the last
    // one becomes the previous. A descriptor of -1 only when not even memory could be had.
    NewLog Open(const std::string& project);

    // The host path of the project's last log, when there is one (a regular file).
    std::optional<std::string> LastLogOf(const std::string& project) const;

    const std::string& Folder() const { return folder_; }

private:
    // The folder open and checked; -1 when it is not fit to be used.
    int FolderDescriptor();

    std::string folder_;
    std::optional<PrivateFolder> opened_;
    bool tried_ = false;
};

} // namespace velmora
