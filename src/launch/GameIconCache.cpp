/*
 * Keeps executables' icons on disk, each record tied to the path and stamp it was made from.
 * ExeIconThroughCache takes the stamp, asks Find, and on a miss reads the executable and calls
 * Store. Both cache calls get the folder through Folder, which opens it at most once and remembers
 * a refusal for the object's lifetime. An empty icon is a valid answer throughout and differs from
 * nullopt.
 */
#include "launch/GameIconCache.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sys/stat.h>

#include "common/AtomicFile.h"
#include "launch/ExeIconReader.h"

namespace velmora {
namespace {

// The first line of each record; Find treats a record that starts otherwise as none, so a changed
// layout needs a changed line here.
constexpr std::string_view kMagic = "VelmoraIcon 1\n";
// Far more than any small icon's record (a 256 x 256 PNG and its path).
constexpr std::size_t kLargestRecord = std::size_t{4} << 20;

// FNV-1a: the same name for the same path in every run and on every machine.
std::uint64_t PathHash(std::string_view text) {
    // The product is meant to wrap at 64 bits. The cast below matters for paths beyond ASCII: a
    // signed char would be sign-extended and give another name.
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// One decimal number ending in '\n' at `at`; `at` moves past the line.
template <typename Number>
bool ReadNumberLine(std::string_view record, std::size_t& at, Number& value) {
    const std::size_t end = record.find('\n', at);
    if (end == std::string_view::npos || end == at) {
        return false;
    }
    const char* first = record.data() + at;
    const char* last = record.data() + end;
    auto [stop, error] = std::from_chars(first, last, value);
    // The whole line must be the number: "12x" stops early and a value too large for the type sets
    // the error. On failure the position stays where it was.
    if (error != std::errc() || stop != last) {
        return false;
    }
    at = end + 1;
    return true;
}

// The name of a file's record in the folder.
std::string RecordName(const std::string& exePath) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(16, '0');
    std::uint64_t hash = PathHash(exePath);
    // Fills from the right, lowest four bits first, so small hashes keep their leading zeros and
    // each name has 16 digits.
    for (int i = 15; i >= 0; --i, hash >>= 4) {
        name[static_cast<std::size_t>(i)] = kDigits[hash & 0xF];
    }
    return name + ".icon";
}

} // namespace

std::optional<FileStamp> StampOfRegularFile(const std::string& hostPath) {
    struct stat info {};
    if (::stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // The seconds are widened to 64 bits before multiplying, so the product does not depend on the
    // width of time_t.
    return FileStamp{static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                         info.st_mtim.tv_nsec};
}

GameIconCache::GameIconCache(std::string folder)
    : folder_(std::move(folder)), created_(std::chrono::system_clock::now()) {
    // Record names are appended directly to the folder, so the separator has to be there.
    if (folder_.empty() || folder_.back() != '/') {
        folder_ += '/';
    }
}

std::string GameIconCache::RecordPath(const std::string& exePath) const {
    return folder_ + RecordName(exePath);
}

// Stays false until a Find or Store has tried to open the folder.
bool GameIconCache::Refused() const {
    std::lock_guard lock(mutex_);
    return refused_;
}

const PrivateFolder* GameIconCache::Folder(bool create) const {
    // The lock covers the decision only. Once set, open_ is not replaced or reset, so the returned
    // pointer stays valid after the lock is released, for as long as the cache lives.
    std::lock_guard lock(mutex_);
    if (open_ || refused_) {
        return open_ ? &*open_ : nullptr;
    }
    struct stat info {};
    // A folder that is merely missing must not count as refused, or a Find before the first Store
    // would turn the cache off.
    if (!create && ::lstat(folder_.c_str(), &info) != 0 && errno == ENOENT) {
        return nullptr; // nothing kept yet; made by the first store
    }
    open_ = PrivateFolder::Open(folder_, create);
    if (!open_) {
        refused_ = true;
        std::fprintf(stderr,
                     "velmora: the icon folder %s is not yours alone; icons are kept in memory "
                     "only\n",
                     folder_.c_str());
        return nullptr;
    }
    open_->RemoveStaleTemporaries(created_);
    return &*open_;
}

std::optional<std::string> GameIconCache::Find(const std::string& exePath,
                                               const FileStamp& stamp) const {
    const PrivateFolder* folder = Folder(false);
    std::string record;
    if (folder == nullptr ||
        folder->Read(RecordName(exePath), record, kLargestRecord) != FileReadStatus::Read ||
        record.compare(0, kMagic.size(), kMagic) != 0) {
        return std::nullopt;
    }
    std::size_t at = kMagic.size();
    FileStamp stored;
    std::size_t pathLength = 0;
    // The lines are read in the order Store writes them. The path length is compared with what is
    // left instead of being added to the position, so a huge damaged value cannot overflow.
    if (!ReadNumberLine(record, at, stored.size) ||
        !ReadNumberLine(record, at, stored.modifiedNs) || !ReadNumberLine(record, at, pathLength) ||
        pathLength > record.size() - at) {
        return std::nullopt;
    }
    // Two paths may share a hash: the record names the one it is of.
    if (stored != stamp || std::string_view(record).substr(at, pathLength) != exePath) {
        return std::nullopt;
    }
    // What follows the path is the icon; nothing left means an executable without one.
    return record.substr(at + pathLength);
}

bool GameIconCache::Store(const std::string& exePath, const FileStamp& stamp,
                          std::string_view icoBytes) const {
    const PrivateFolder* folder = Folder(true);
    if (folder == nullptr) {
        return false;
    }
    std::string record(kMagic);
    record += std::to_string(stamp.size) + '\n';
    record += std::to_string(stamp.modifiedNs) + '\n';
    // The length goes before the path so that a path holding a line break can still be read back:
    // "/g/a.exe" is stored as "8\n/g/a.exe", with the icon bytes right behind it.
    record += std::to_string(exePath.size()) + '\n';
    record += exePath;
    record += icoBytes;
    return folder->Replace(RecordName(exePath), record);
}

std::optional<std::string> ExeIconThroughCache(const std::string& exePath,
                                               const GameIconCache* cache) {
    const std::optional<FileStamp> stamp = StampOfRegularFile(exePath);
    if (!stamp) {
        return std::nullopt;
    }
    if (cache != nullptr) {
        // Tests for a record and not for bytes: a stored empty icon also returns here and spares
        // reading the executable again.
        if (std::optional<std::string> cached = cache->Find(exePath, *stamp)) {
            return cached;
        }
    }
    std::string ico;
    if (std::optional<ExeIcon> icon = ReadExeSmallIconFile(exePath)) {
        ico = IcoFileBytes(*icon);
    }
    // Stored under the stamp taken before the read: a file changed meanwhile is read again.
    if (cache != nullptr) {
        // The result is ignored on purpose, as the icon in hand is returned whether or not it
        // could be kept.
        cache->Store(exePath, *stamp, ico);
    }
    return ico;
}

} // namespace velmora
