/*
 * Gathers what a game folder's files tell about the game: its runtime program and version, its
 * saves, its RTP setting and the disk space it takes. ReadGameFacts lists the top level once and
 * notes the names, then reads the program and the ini, and measures the size last, as AddSizeBelow
 * may run until the deadline. A folder that is missing or cannot be listed still gives a result,
 * holding what was found so far.
 */
#include "history/GameFacts.h"

#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "common/AsciiCase.h"
#include "launch/ExeVersionReader.h"
#include "settings/IniFile.h"

namespace velmora {
namespace {

// "SaveNN.lsd" in any letter case, NN two digits.
bool IsSaveFile(const std::string& name) {
    const std::string_view view = name;
    // The length is tested first because the indexing below relies on it: 4 + 2 + 4 characters, so
    // "Save01.lsd" passes and "Save1.lsd" does not.
    return view.size() == 10 && asciicase::Equal(view.substr(0, 4), "Save") && view[4] >= '0' &&
           view[4] <= '9' && view[5] >= '0' && view[5] <= '9' &&
           asciicase::Equal(view.substr(6), ".lsd");
}

std::int64_t Milliseconds(const struct timespec& time) {
    // Seconds are widened before the multiplication. 5 s and 250,000,000 ns give 5250.
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

// The blocks below a folder, without following links, each inode once, until the deadline.
void AddSizeBelow(const std::string& folder, std::chrono::steady_clock::time_point deadline,
                  GameFacts& facts) {
    // Device and inode together identify a file, so one with two hard links in the tree adds its
    // blocks once.
    std::set<std::pair<dev_t, ino_t>> seen;
    std::vector<std::string> pending = {folder};
    const auto pastDeadline = [&] {
        if (std::chrono::steady_clock::now() < deadline) {
            return false;
        }
        facts.sizeComplete = false;
        facts.sizeCutShort = true;
        return true;
    };
    // Emptiness is tested first, so a finished walk is not marked as cut short when the deadline
    // passes just then.
    while (!pending.empty() && !pastDeadline()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        DIR* dir = ::opendir(current.c_str());
        if (dir == nullptr) {
            facts.sizeComplete = false;
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            // Checked per entry as well, so that one very large folder cannot hold the walk far
            // beyond the deadline.
            if (pastDeadline()) {
                break;
            }
            const std::string path = current + "/" + name;
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0) {
                facts.sizeComplete = false;
                continue;
            }
            if (!seen.insert({info.st_dev, info.st_ino}).second) {
                continue;
            }
            // st_blocks counts units of 512 bytes, whatever the file system's own block size.
            facts.sizeOnDisk += static_cast<std::uint64_t>(info.st_blocks) * 512;
            if (S_ISDIR(info.st_mode)) {
                pending.push_back(path);
            }
        }
        ::closedir(dir);
    }
}

} // namespace

GameFacts ReadGameFacts(const std::string& hostFolder,
                        std::chrono::steady_clock::time_point sizeDeadline) {
    GameFacts facts;
    std::string folder = hostFolder;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    struct stat folderInfo {};
    // stat follows links, so the game folder itself may be a link, unlike the entries below it.
    if (::stat(folder.c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) {
        return facts;
    }
    facts.folderFound = true;
    // AddSizeBelow adds just the entries below, so the folder's own blocks are counted here.
    facts.sizeOnDisk = static_cast<std::uint64_t>(folderInfo.st_blocks) * 512;

    std::string ini;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        facts.sizeComplete = false;
        return facts;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string path = folder + "/" + name;
        // The spelling found on disk is kept, since the path built from it must match on a
        // case-sensitive file system. Of two spellings, the first one listed is taken.
        if (facts.runtimeFile.empty() && asciicase::Equal(name, "RPG_RT.exe")) {
            facts.runtimeFile = name;
        } else if (ini.empty() && asciicase::Equal(name, "RPG_RT.ini")) {
            ini = name;
        } else if (IsSaveFile(name)) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                ++facts.saveCount;
                const std::int64_t changed = Milliseconds(info.st_mtim);
                if (!facts.newestSaveMs || changed > *facts.newestSaveMs) {
                    facts.newestSaveMs = changed;
                }
            }
        }
    }
    ::closedir(dir);
    if (!facts.runtimeFile.empty()) {
        facts.fileVersion = ReadExeFileVersionFile(folder + "/" + facts.runtimeFile);
    }
    if (!ini.empty()) {
        IniFile settings(folder + "/" + ini);
        if (settings.Loaded()) {
            // A missing flag reads as 0 and gives Needed; when no ini loads, rtp keeps its initial
            // value.
            facts.rtp = settings.ReadInteger("RPG_RT", "FullPackageFlag", 0) == 1
                            ? GameFacts::Rtp::NotNeeded
                            : GameFacts::Rtp::Needed;
        }
    }
    AddSizeBelow(folder, sizeDeadline, facts);
    return facts;
}

} // namespace velmora
