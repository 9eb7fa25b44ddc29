#include "search/SearchWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/PathText.h"

namespace velmora {
namespace {

// A folder's descriptor, shared by the sub-folders that still have to be opened relative to
// it and closed when the last of them has been.
struct FolderHandle {
    explicit FolderHandle(int descriptor) : fd(descriptor) {}
    ~FolderHandle() { close(fd); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd;
};

struct SubFolder {
    std::string hostName;
    std::string cp932Name;
    bool representable = true;
};

enum ListingState : int { kPending, kClaimed, kDone };

// One folder's listing, read by whichever thread claims it first.
struct Listing {
    std::shared_ptr<FolderHandle> parent; // nullptr: hostName is a full path
    std::string hostName;
    std::atomic<int> state{kPending};

    int error = 0;
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<FolderHandle> handle; // open while sub-folders remain to be opened
    std::vector<SubFolder> subFolders;
    bool hasMarker = false;
};

// Name order as Windows users see it: bytes compared after folding ASCII letters to upper
// case; names equal that way (possible on Linux only) fall back to their raw bytes so the
// order never depends on the listing's.
bool NameBefore(const SubFolder& a, const SubFolder& b) {
    const std::string& x = a.hostName;
    const std::string& y = b.hostName;
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        auto cx = static_cast<unsigned char>(asciicase::Upper(x[i]));
        auto cy = static_cast<unsigned char>(asciicase::Upper(y[i]));
        if (cx != cy) {
            return cx < cy;
        }
    }
    if (x.size() != y.size()) {
        return x.size() < y.size();
    }
    return x < y;
}

bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

void ReadListing(Listing& listing, const std::string& markerName) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // Folder links are followed; the walk's device-and-inode check keeps that finite.
    int fd = listing.parent ? openat(listing.parent->fd, listing.hostName.c_str(), flags)
                            : open(listing.hostName.c_str(), flags);
    listing.parent.reset();
    if (fd < 0) {
        listing.error = errno;
        return;
    }
    auto handle = std::make_shared<FolderHandle>(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        listing.error = errno;
        return;
    }
    listing.device = info.st_dev;
    listing.inode = info.st_ino;

    alignas(8) char buffer[32768];
    for (;;) {
        ssize_t got = getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break; // a read error ends the listing with what it gave so far
        }
        for (ssize_t offset = 0; offset < got;) {
            auto* entry = reinterpret_cast<struct dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat target {};
                if (fstatat(fd, name, &target, 0) != 0) {
                    continue; // a dangling link is neither a folder nor a marker
                }
                isFolder = S_ISDIR(target.st_mode);
            }
            if (isFolder) {
                SubFolder sub;
                sub.hostName = name;
                if (IsAscii(sub.hostName)) {
                    sub.cp932Name = sub.hostName;
                } else if (auto converted = codepage::Utf8ToCp932(sub.hostName)) {
                    sub.cp932Name = std::move(*converted);
                } else {
                    sub.representable = false;
                }
                listing.subFolders.push_back(std::move(sub));
            } else if (asciicase::Equal(markerName, name)) {
                // Windows, where the games come from, finds file names without regard to letter
                // case; a game copied from there may hold "RPG_RT.LMT".
                listing.hasMarker = true;
            }
        }
    }
    std::sort(listing.subFolders.begin(), listing.subFolders.end(), NameBefore);
    if (!listing.subFolders.empty()) {
        listing.handle = std::move(handle);
    }
}

// Reads listings ahead on helper threads. Listings wanted soonest are queued at the front,
// so the helpers follow the walk's depth-first order; the walk claims a listing nobody has
// started yet and reads it itself rather than wait.
class ListingReader {
public:
    ListingReader(const std::string& markerName, int helpers) : markerName_(markerName) {
        for (int i = 0; i < helpers; ++i) {
            threads_.emplace_back([this] { HelperLoop(); });
        }
    }
    ~ListingReader() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (auto& thread : threads_) {
            thread.join();
        }
    }
    ListingReader(const ListingReader&) = delete;
    ListingReader& operator=(const ListingReader&) = delete;

    // Queues a folder's sub-folders, the first to be needed at the front.
    void Ahead(const std::vector<std::shared_ptr<Listing>>& listings) {
        if (threads_.empty() || listings.empty()) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = listings.rbegin(); it != listings.rend(); ++it) {
                queue_.push_front(*it);
            }
        }
        wake_.notify_all();
    }

    void Obtain(Listing& listing) {
        int expected = kPending;
        if (listing.state.compare_exchange_strong(expected, kClaimed)) {
            ReadListing(listing, markerName_);
            listing.state.store(kDone, std::memory_order_release);
            return;
        }
        for (int state = listing.state.load(std::memory_order_acquire); state != kDone;
             state = listing.state.load(std::memory_order_acquire)) {
            listing.state.wait(state, std::memory_order_acquire);
        }
    }

private:
    void HelperLoop() {
        for (;;) {
            std::shared_ptr<Listing> listing;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) {
                    return;
                }
                listing = std::move(queue_.front());
                queue_.pop_front();
            }
            int expected = kPending;
            if (listing->state.compare_exchange_strong(expected, kClaimed)) {
                ReadListing(*listing, markerName_);
                listing->state.store(kDone, std::memory_order_release);
                listing->state.notify_all();
            }
        }
    }

    const std::string& markerName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Listing>> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

struct Frame {
    std::shared_ptr<Listing> listing;
    std::vector<std::shared_ptr<Listing>> children; // representable sub-folders, in order
    std::vector<const SubFolder*> names;            // the matching names
    size_t next = 0;
    std::string hostPath;  // ends in '/'
    std::string cp932Path; // ends in '/'
};

// Absolute, without repeated or trailing slashes (but "/" itself), ending in '/'.
std::string NormalisedFolder(const std::string& path) {
    std::string full;
    if (path.front() != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd == nullptr) {
            return std::string();
        }
        full = cwd;
        std::free(cwd);
        full.push_back('/');
    }
    full += path;
    std::string out;
    out.reserve(full.size() + 1);
    for (char c : full) {
        if (c == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out.push_back(c);
    }
    if (out.back() != '/') {
        out.push_back('/');
    }
    return out;
}

} // namespace

SearchWalk::SearchWalk(std::string markerName) : markerName_(std::move(markerName)) {}

std::optional<std::string> SearchWalk::HostStartFolder(const std::string& startFolder) const {
    if (startFolder.empty()) {
        return std::nullopt;
    }
    std::string text = startFolder;
    if (pathtext::IsDosForm(text)) {
        if (!resolveDosPath) {
            return std::nullopt;
        }
        text = resolveDosPath(text);
        if (text.empty()) {
            return std::nullopt;
        }
    }
    return codepage::Cp932ToUtf8(text);
}

void SearchWalk::RequestTerminate() {
    {
        std::lock_guard<std::mutex> lock(pauseMutex_);
        terminate_ = true;
    }
    pauseChanged_.notify_all();
}

void SearchWalk::Pause() {
    std::lock_guard<std::mutex> lock(pauseMutex_);
    paused_ = true;
}

void SearchWalk::Resume() {
    {
        std::lock_guard<std::mutex> lock(pauseMutex_);
        paused_ = false;
    }
    pauseChanged_.notify_all();
}

bool SearchWalk::WaitWhilePaused() {
    if (paused_.load()) {
        std::unique_lock<std::mutex> lock(pauseMutex_);
        pauseChanged_.wait(lock, [this] { return !paused_.load() || terminate_.load(); });
    }
    return !terminate_.load();
}

std::string SearchWalk::CurrentFolder() const {
    std::lock_guard<std::mutex> lock(currentMutex_);
    return currentFolder_;
}

void SearchWalk::PublishCurrentFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(currentMutex_);
    currentFolder_.assign(folder);
}

SearchEnd SearchWalk::Run(const std::string& hostStartFolder) {
    if (hostStartFolder.empty()) {
        return SearchEnd::StartFolderUnusable;
    }
    const std::string startHost = NormalisedFolder(hostStartFolder);
    if (startHost.empty()) {
        return SearchEnd::StartFolderUnusable;
    }
    auto startCp932 = codepage::Utf8ToCp932(startHost);
    if (!startCp932) {
        ++skippedNames_;
        return SearchEnd::StartFolderUnusable;
    }
    auto start = std::make_shared<Listing>();
    start->hostName = startHost;
    ReadListing(*start, markerName_);
    if (start->error != 0) {
        return SearchEnd::StartFolderUnusable;
    }

    ListingReader reader(markerName_, helperThreads);
    std::set<std::pair<dev_t, ino_t>> entered;
    entered.emplace(start->device, start->inode);
    std::vector<Frame> stack;

    auto push = [&](std::shared_ptr<Listing> listing, std::string hostPath, std::string cp932) {
        Frame frame;
        frame.hostPath = std::move(hostPath);
        frame.cp932Path = std::move(cp932);
        for (const SubFolder& sub : listing->subFolders) {
            if (!sub.representable) {
                ++skippedNames_;
                continue;
            }
            auto child = std::make_shared<Listing>();
            child->parent = listing->handle;
            child->hostName = sub.hostName;
            frame.children.push_back(std::move(child));
            frame.names.push_back(&sub);
        }
        listing->handle.reset();
        reader.Ahead(frame.children);
        frame.listing = std::move(listing);
        stack.push_back(std::move(frame));
    };
    push(start, startHost, *startCp932);

    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.children.size()) {
            std::shared_ptr<Listing> child = std::move(frame.children[frame.next]);
            const SubFolder& name = *frame.names[frame.next];
            ++frame.next;
            if (terminate_.load() || !WaitWhilePaused()) {
                return SearchEnd::Terminated;
            }
            reader.Obtain(*child);
            if (child->error != 0 || !entered.emplace(child->device, child->inode).second) {
                continue; // no access, gone, or a real folder the walk has entered already
            }
            std::string hostPath = frame.hostPath + name.hostName + '/';
            std::string cp932Path = frame.cp932Path + name.cp932Name + '/';
            PublishCurrentFolder(cp932Path);
            ++foldersEntered_;
            push(std::move(child), std::move(hostPath), std::move(cp932Path));
            continue;
        }
        if (frame.listing->hasMarker) {
            if (!WaitWhilePaused()) {
                return SearchEnd::Terminated;
            }
            if (onFound) {
                onFound(FoundProject{frame.cp932Path, frame.hostPath});
            }
        }
        stack.pop_back();
    }
    return SearchEnd::Completed;
}

} // namespace velmora
