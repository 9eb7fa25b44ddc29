#pragma once
// PresenceMarks, what the presence checks found for each project path, in 8 bytes a path: a
// table of the paths' 62-bit hashes, each with its mark. A catalogue of a million entries keeps
// its marks in 16 MB at most instead of a copy of every path. Two paths whose hashes agree would
// share a mark (with a million paths, odds of about one in ten million); the mark is only
// what the list shows, never what the catalogue holds. Written by the check threads and read
// by the window's, each under the table's lock.
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace velmora {

class PresenceMarks {
public:
    enum class Mark : uint8_t { None = 0, Present = 1, Missing = 2, Unknown = 3 };

    // Sets a path's mark (only where it has none, with `onlyWhereNone`); returns the one it
    // had.
    Mark Set(std::string_view path, Mark mark, bool onlyWhereNone = false);
    Mark Get(std::string_view path) const;
    std::size_t Count() const;

private:
    static uint64_t Key(std::string_view path);
    std::size_t SlotOf(uint64_t key) const; // with the lock held
    void Grow();

    mutable std::mutex mutex_;
    std::vector<uint64_t> slots_; // 0: empty; else key | mark
    std::size_t used_ = 0;
};

} // namespace velmora
