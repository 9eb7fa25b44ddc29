#include "search/ProjectTitle.h"

#include "catalogue/ClipboardText.h"
#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/HostPath.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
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

// Shown in place of a byte the catalogue cannot hold in a field (0x1C-0x1E would split the
// entry at the next start). 〓, the geta mark, is what Japanese typesetting has always put
// where a character cannot be shown; a title is only shown, so a mark the user recognises is
// worth more than the byte, and being a double-byte character it can never be taken for one
// of the catalogue's control bytes or for an ASCII character a real title holds ('?', '_').
constexpr std::string_view kStandIn = "\x81\xAC";
constexpr std::string_view kStandInUtf8 = "\xE3\x80\x93";

std::string WithStandIns(const std::string& title) {
    // A title left in UTF-8 (CP932 cannot hold it) is shown as UTF-8, so its stand-in is too.
    const std::string_view standIn = codepage::IsUtf8BeyondAscii(title) ? kStandInUtf8 : kStandIn;
    std::string shown;
    shown.reserve(title.size());
    for (char c : title) {
        if (CanTransferField(std::string_view(&c, 1))) {
            shown.push_back(c);
        } else {
            shown += standIn;
        }
    }
    return shown;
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
    // Through the folder's descriptor, so that a project path longer than the system takes in
    // one call still finds its title file.
    const int folder = hostpath::OpenFolder(hostFolder);
    if (folder < 0) {
        return kNoSettingsFileText;
    }
    // Non-blocking so that a FIFO of that name cannot hang the search; only regular files
    // are read.
    constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    int fd = openat(folder, std::string(kTitleFile).c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        // Windows finds the file whatever its letter case; so does the program here.
        if (std::optional<std::string> other = hostpath::FindEntry(folder, kTitleFile)) {
            fd = openat(folder, other->c_str(), kFlags);
        }
    }
    close(folder);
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
        return WithStandIns(codepage::TitleAsCp932(scanner.Title()));
    }
    // A file that exists but cannot be read tells no more than a missing one.
    return readFailed ? kNoSettingsFileText : kNoTitleText;
}

} // namespace velmora
