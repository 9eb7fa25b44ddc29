#pragma once
// What an unpack is doing, read by a progress display on another thread while the unpack
// works, and the display's way to ask it to stop.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace velmora::archive {

class UnpackProgress {
public:
    // The entry being written (UTF-8); empty while the archive is being checked.
    std::string Entry() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entry_;
    }
    std::uint64_t BytesDone() const { return done_.load(); }
    // The bytes the archive says it holds; 0 until it has been checked.
    std::uint64_t BytesTotal() const { return total_.load(); }

    // From any thread: the unpack stops at its next block and removes what it wrote.
    void Cancel() { cancelled_.store(true); }
    bool Cancelled() const { return cancelled_.load(); }

    // The unpack's side.
    void SetEntry(std::string entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        entry_ = std::move(entry);
    }
    void SetTotal(std::uint64_t total) { total_.store(total); }
    void AddDone(std::uint64_t bytes) { done_.fetch_add(bytes); }

private:
    mutable std::mutex mutex_;
    std::string entry_;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::atomic<bool> cancelled_{false};
};

} // namespace velmora::archive
