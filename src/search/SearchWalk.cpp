#include "search/SearchWalk.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <memory>
#include <set>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "catalogue/ClipboardText.h"
#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/HostPath.h"
#include "common/PathText.h"

namespace velmora {
namespace {

// Bounds the folder descriptors the walk keeps open between its steps. A folder's descriptor is
// kept while its sub-folders are still to be opened, so that they open relative to it; with
// the bound reached a folder is closed at once and its sub-folders are opened by their path
// from the nearest folder that is still open. Without the bound, a deep tree or a read-ahead
// over thousands of folders would run out of descriptors and lose folders.
class DescriptorBudget {
public:
    explicit DescriptorBudget(int limit) : left_(limit) {}
    bool Take() {
        int left = left_.load();
        while (left > 0 && !left_.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }
    void Give() { left_.fetch_add(1); }

private:
    std::atomic<int> left_;
};

// The open descriptor of a folder, closed when the last user lets it go.
struct FolderHandle {
    FolderHandle(int descriptor, DescriptorBudget* budget) : fd(descriptor), budget(budget) {}
    ~FolderHandle() {
        close(fd);
        if (budget != nullptr) {
            budget->Give();
        }
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd;
    DescriptorBudget* budget;
};

// A share of the descriptors the process may hold: enough that the walk rarely reopens a
// folder by its path, few enough to leave room for everything else, whatever the limit.
int DescriptorLimitForWalk() {
    struct rlimit limit {};
    rlim_t soft = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        soft = limit.rlim_cur;
    }
    return static_cast<int>(std::clamp<rlim_t>(soft / 4, 4, 256));
}

// File systems that show the kernel's state rather than files: walking them finds no game and
// leads into other processes' folders (/proc/<pid>/cwd) or round in circles.
bool IsVirtualFileSystemType(unsigned long type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case NSFS_MAGIC:
    case RDTGROUP_SUPER_MAGIC:
    case USBDEVICE_SUPER_MAGIC:
    case OPENPROM_SUPER_MAGIC:
    case HUGETLBFS_MAGIC:
    case BINDERFS_SUPER_MAGIC:
    case AAFS_MAGIC:
    case 0x62656570: // configfs
    case 0x65735543: // fusectl
    case 0x19800202: // mqueue
        return true;
    default:
        return false;
    }
}

// devtmpfs reports the type of tmpfs, which holds real files elsewhere (/tmp), so the file
// system of the device nodes is told by its device number instead.
struct DeviceNodes {
    DeviceNodes() {
        struct stat node {};
        struct stat root {};
        struct statfs fs {};
        if (stat("/dev/null", &node) == 0 && S_ISCHR(node.st_mode) && stat("/", &root) == 0 &&
            statfs("/dev/null", &fs) == 0 &&
            (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC) && node.st_dev != root.st_dev) {
            device = node.st_dev;
            known = true;
        }
    }
    bool known = false;
    dev_t device = 0;
};

bool IsVirtualFileSystem(int fd, dev_t device, const DeviceNodes& deviceNodes) {
    if (deviceNodes.known && device == deviceNodes.device) {
        return true;
    }
    struct statfs fs {};
    return fstatfs(fd, &fs) == 0 && IsVirtualFileSystemType(static_cast<unsigned long>(fs.f_type));
}

// Failures that say the folder is not there to be searched (no access, gone, or replaced by a
// link since it was listed). Any other failure (too many open files, no memory) says nothing
// about the folder: it is tried again, and counted when it still fails.
bool IsOrdinarySkip(int error) {
    return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR ||
           error == ELOOP;
}

bool IsShortage(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM;
}

constexpr int kOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// One step down a chain of folder descriptors: `next`, just opened below `current`, takes its
// place (the one before is closed unless it is the caller's `base`). False when the open
// failed, with its errno kept for the caller.
bool StepTo(int& current, int base, int next) {
    const int error = errno;
    if (current != base) {
        close(current);
    }
    if (next < 0) {
        errno = error;
        return false;
    }
    current = next;
    return true;
}

// openat through a relative path in which no component may be a link.
int OpenWithoutLinks(int base, const std::string& relative) {
    static std::atomic<bool> noOpenat2{false};
    if (!noOpenat2.load(std::memory_order_relaxed)) {
        struct open_how how {};
        how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        long fd = syscall(SYS_openat2, base, relative.c_str(), &how, sizeof how);
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != EINVAL)) {
            return static_cast<int>(fd);
        }
        noOpenat2 = true; // an older kernel, or a sandbox that does not pass it on
    }
    // One component at a time, none followed when it is a link.
    int current = base;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        const std::string name = relative.substr(start, end - start);
        start = end + 1;
        if (!StepTo(current, base, openat(current, name.c_str(), kOpenFlags))) {
            return -1;
        }
    }
    return current == base ? -1 : current;
}

// A folder below an open one, by a relative path of any length: in pieces that end at a
// separator and stay below the system's limit for one call.
int OpenBelow(int base, const std::string& relative) {
    if (relative.find('/') == std::string::npos) {
        return openat(base, relative.c_str(), kOpenFlags);
    }
    if (relative.size() < PATH_MAX) {
        return OpenWithoutLinks(base, relative);
    }
    int current = base;
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = std::min(relative.size(), start + PATH_MAX - 1);
        if (end < relative.size()) {
            size_t cut = relative.rfind('/', end);
            end = (cut == std::string::npos || cut <= start) ? end : cut;
        }
        if (!StepTo(current, base,
                    OpenWithoutLinks(current, relative.substr(start, end - start)))) {
            return -1;
        }
        start = end + 1;
    }
    return current;
}

struct SubFolder {
    std::string hostName;
    std::string cp932Name;
    bool representable = true;
};

enum ListingState : int { kPending, kClaimed, kDone };

// What the helpers and the walk share: the marker's name and the rules for folders.
struct WalkRules {
    std::string markerName;
    DescriptorBudget budget;
    DeviceNodes deviceNodes;
    int patienceMilliseconds = 1000; // the walking thread's alone
};

// One folder's listing, read by whichever thread claims it first.
struct Listing {
    // Opened relative to base, an open ancestor, by this path (no leading or trailing '/').
    std::shared_ptr<FolderHandle> base;
    std::string relative;
    dev_t parentDevice = 0;
    std::atomic<int> state{kPending};

    int error = 0;
    bool virtualFileSystem = false;
    dev_t device = 0;
    ino_t inode = 0;
    // Open while sub-folders remain to be opened, when the budget allowed; else they open
    // through base.
    std::shared_ptr<FolderHandle> handle;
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

// The name a folder is stored under, when the catalogue can hold one that leads back to it.
// A name in its one-way form (〜 as the bytes of ～) is kept only when the look that turns
// stored paths into host paths finds this very folder among its siblings; the marks are set on
// the listing's names once all of them are known.
void NameSubFolder(SubFolder& sub, bool& needsLook) {
    if (IsAscii(sub.hostName)) {
        sub.cp932Name = sub.hostName;
    } else if (auto strict = codepage::Utf8ToCp932(sub.hostName)) {
        sub.cp932Name = std::move(*strict);
    } else if (auto oneWay = codepage::HostNameToCp932(sub.hostName)) {
        sub.cp932Name = std::move(*oneWay);
        needsLook = true;
    } else {
        sub.representable = false;
        return;
    }
    // A line end or a byte of the file's structure would break the entry that holds the path.
    sub.representable = CanTransferField(sub.cp932Name);
}

void ListFolder(int fd, Listing& listing, const WalkRules& rules) {
    bool needsLook = false;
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
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info {};
                if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                    continue;
                }
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
            }
            const bool isMarkerName = asciicase::Equal(rules.markerName, name);
            if (type == DT_DIR) {
                SubFolder sub;
                sub.hostName = name;
                NameSubFolder(sub, needsLook);
                listing.subFolders.push_back(std::move(sub));
            } else if (type == DT_LNK) {
                // Links are not followed into folders, as find does: one to "/" or a cycle
                // would lead the walk out of the start folder. A link in place of the marker
                // file still marks the project, since its content is never read.
                struct stat target {};
                if (isMarkerName && fstatat(fd, name, &target, 0) == 0 &&
                    !S_ISDIR(target.st_mode)) {
                    listing.hasMarker = true;
                }
            } else if (isMarkerName) {
                // Windows, where the games come from, finds file names without regard to letter
                // case; a game copied from there may hold "RPG_RT.LMT".
                listing.hasMarker = true;
            }
        }
    }
    if (needsLook) {
        // Every entry counts, files too: read the folder again through the same descriptor,
        // so that a shortage of descriptors cannot leave out a sibling.
        std::vector<std::string> names;
        if (lseek(fd, 0, SEEK_SET) == 0) {
            for (ssize_t got; (got = getdents64(fd, buffer, sizeof buffer)) > 0 ||
                              (got < 0 && errno == EINTR);) {
                for (ssize_t offset = 0; offset < got;) {
                    auto* entry = reinterpret_cast<struct dirent64*>(buffer + offset);
                    offset += entry->d_reclen;
                    std::string_view name = entry->d_name;
                    if (name != "." && name != "..") {
                        names.emplace_back(name);
                    }
                }
            }
        }
        const hostpath::FolderEntries siblings(std::move(names));
        for (SubFolder& sub : listing.subFolders) {
            if (sub.representable && !IsAscii(sub.hostName) &&
                !codepage::Utf8ToCp932(sub.hostName) &&
                siblings.Match(sub.cp932Name) != sub.hostName) {
                // Another entry has those bytes, or is found first: the stored path would name
                // that entry, or nothing.
                sub.representable = false;
            }
        }
    }
    std::sort(listing.subFolders.begin(), listing.subFolders.end(), NameBefore);
}

void ReadListing(Listing& listing, WalkRules& rules) {
    const int fd = OpenBelow(listing.base->fd, listing.relative);
    if (fd < 0) {
        listing.error = errno;
        if (!IsShortage(listing.error)) {
            listing.base.reset();
        }
        return;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        listing.error = errno;
        close(fd);
        return;
    }
    listing.device = info.st_dev;
    listing.inode = info.st_ino;
    // Only a mount point can lead into another file system.
    if (info.st_dev != listing.parentDevice &&
        IsVirtualFileSystem(fd, info.st_dev, rules.deviceNodes)) {
        listing.virtualFileSystem = true;
        listing.base.reset();
        close(fd);
        return;
    }
    ListFolder(fd, listing, rules);
    if (!listing.subFolders.empty() && rules.budget.Take()) {
        listing.handle = std::make_shared<FolderHandle>(fd, &rules.budget);
        listing.base.reset();
        listing.relative.clear();
    } else {
        close(fd); // the sub-folders, if any, open through base
        if (listing.subFolders.empty()) {
            listing.base.reset();
        }
    }
}

// A listing that failed for want of descriptors or memory: the helpers' own descriptors may
// be back soon, so it is read again a few times on the walking thread. The waits of a whole
// walk are bounded, so that a process that keeps its descriptors does not hold up every
// folder.
void ReadAgainAfterShortage(Listing& listing, WalkRules& rules) {
    for (int wait = 1; IsShortage(listing.error) && listing.base && wait <= 64 &&
                       rules.patienceMilliseconds >= wait;
         wait *= 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        rules.patienceMilliseconds -= wait;
        listing.error = 0;
        ReadListing(listing, rules);
    }
}

// Reads listings ahead on helper threads. Listings wanted soonest are queued at the front,
// so the helpers follow the walk's depth-first order; the walk claims a listing nobody has
// started yet and reads it itself rather than wait.
class ListingReader {
public:
    ListingReader(WalkRules& rules, int helpers) : rules_(rules) {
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
            ReadListing(listing, rules_);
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
                ReadListing(*listing, rules_);
                listing->state.store(kDone, std::memory_order_release);
                listing->state.notify_all();
            }
        }
    }

    WalkRules& rules_;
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
        std::string host = resolveDosPath(text);
        if (host.empty()) {
            return std::nullopt;
        }
        return host;
    }
    return hostpath::HostPathOf(text);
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
    std::optional<std::string> startCp932 = hostpath::CatalogueTextOf(startHost);
    if (!startCp932 || !CanTransferField(*startCp932)) {
        ++skippedNames_;
        return SearchEnd::StartFolderUnusable;
    }
    WalkRules rules{markerName_, DescriptorBudget(DescriptorLimitForWalk()), DeviceNodes()};
    // The start folder may itself be a link; it stays open for the whole walk, and every
    // folder below it is opened relative to it or to an open folder below it.
    const int startFd = hostpath::OpenFolder(startHost);
    if (startFd < 0) {
        return SearchEnd::StartFolderUnusable;
    }
    auto startHandle = std::make_shared<FolderHandle>(startFd, nullptr);
    auto start = std::make_shared<Listing>();
    struct stat info {};
    if (fstat(startFd, &info) != 0 ||
        IsVirtualFileSystem(startFd, info.st_dev, rules.deviceNodes)) {
        return SearchEnd::StartFolderUnusable;
    }
    start->device = info.st_dev;
    start->inode = info.st_ino;
    startEntered_ = true;
    ListFolder(startFd, *start, rules);
    start->handle = startHandle;

    ListingReader reader(rules, helperThreads);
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
            if (listing->handle) {
                child->base = listing->handle;
                child->relative = sub.hostName;
            } else {
                child->base = listing->base;
                child->relative = listing->relative + '/' + sub.hostName;
            }
            child->parentDevice = listing->device;
            frame.children.push_back(std::move(child));
            frame.names.push_back(&sub);
        }
        listing->handle.reset();
        listing->base.reset();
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
            if (child->error != 0) {
                ReadAgainAfterShortage(*child, rules);
            }
            if (child->error != 0) {
                if (!IsOrdinarySkip(child->error)) {
                    ++foldersNotSearched_; // said at the end: the user may want to search again
                }
                continue; // no access, or gone
            }
            if (child->virtualFileSystem || !entered.emplace(child->device, child->inode).second) {
                continue; // the kernel's state, or a real folder the walk has entered already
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
