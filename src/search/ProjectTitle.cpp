#include "search/ProjectTitle.h"

#include "common/AsciiCase.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

const char* const kNoTitleText =
    "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
const char* const kNoSettingsFileText = "\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa"
                                        "\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1";

namespace {

constexpr std::string_view kTitleFile = "RPG_RT.ini";
constexpr std::string_view kTitleKey = "GameTitle";
// A real title file is a few hundred bytes; this only keeps a huge file from being read whole.
constexpr size_t kReadCap = 4u << 20;

// The name of the title file spelled in another letter case ("RPG_RT.INI"), the first in byte
// order when there are several; empty when there is none.
std::string TitleFileInOtherCase(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string found;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (asciicase::Equal(name, kTitleFile) && (found.empty() || name < found)) {
            found = std::string(name);
        }
    }
    closedir(dir);
    return found;
}

// Feeds the file's bytes through a line scanner that needs no more than the current line's key.
class TitleScanner {
public:
    // False once the answer is known (a title was found or the text ended).
    bool Feed(std::string_view bytes) {
        for (char c : bytes) {
            if (c == '\0') {
                ended_ = true;
                return false;
            }
            const bool lineEnd = (c == '\r' || c == '\n');
            switch (state_) {
            case State::Key:
                if (lineEnd) {
                    keyLength_ = 0;
                } else if (c == '=') {
                    if (keyLength_ == kTitleKey.size()) {
                        state_ = State::Title;
                        found_ = true;
                    } else {
                        state_ = State::SkipLine;
                    }
                } else if (keyLength_ < kTitleKey.size() &&
                           asciicase::Upper(c) == asciicase::Upper(kTitleKey[keyLength_])) {
                    ++keyLength_;
                } else {
                    state_ = State::SkipLine;
                }
                break;
            case State::SkipLine:
                if (lineEnd) {
                    state_ = State::Key;
                    keyLength_ = 0;
                }
                break;
            case State::Title:
                if (lineEnd) {
                    ended_ = true;
                    return false;
                }
                title_.push_back(c);
                break;
            }
        }
        return true;
    }
    bool Found() const { return found_; }
    const std::string& Title() const { return title_; }

private:
    enum class State { Key, SkipLine, Title };
    State state_ = State::Key;
    size_t keyLength_ = 0;
    bool found_ = false;
    bool ended_ = false;
    std::string title_;
};

} // namespace

std::string ReadProjectTitle(const std::string& hostFolder) {
    std::string folder = hostFolder;
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    std::string path = folder + std::string(kTitleFile);

    // Non-blocking so that a FIFO of that name cannot hang the search; only regular files
    // are read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        // Windows finds the file whatever its letter case; so does the program here.
        if (std::string other = TitleFileInOtherCase(folder); !other.empty()) {
            fd = open((folder + other).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    if (fd < 0) {
        return kNoSettingsFileText;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return kNoSettingsFileText;
    }
    TitleScanner scanner;
    char buffer[16384];
    size_t total = 0;
    bool readFailed = false;
    while (total < kReadCap) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            readFailed = true;
            break;
        }
        if (got == 0) {
            break;
        }
        size_t usable = static_cast<size_t>(got);
        if (usable > kReadCap - total) {
            usable = kReadCap - total;
        }
        total += usable;
        if (!scanner.Feed(std::string_view(buffer, usable))) {
            break;
        }
    }
    close(fd);
    if (scanner.Found()) {
        return scanner.Title();
    }
    // A file that exists but cannot be read tells no more than a missing one.
    return readFailed ? kNoSettingsFileText : kNoTitleText;
}

} // namespace velmora
