/*
 * Implements a hash table with open addressing, in which one 64-bit slot holds a path's hash with
 * the mark in its two lowest bits. Set and Get hash the path before taking the lock and probe
 * under it. Set grows the table before inserting, so probing always meets an empty slot and ends.
 */
#include "catalogue/ui/PresenceMarks.h"

#include <functional>

namespace velmora {
namespace {

constexpr uint64_t kMarkBits = 3;

} // namespace

uint64_t PresenceMarks::Key(std::string_view path) {
    // The standard hash, spread once more so that the low bits used for slots are mixed.
    uint64_t h = std::hash<std::string_view>()(path);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h &= ~kMarkBits;
    // Zero means an empty slot, so a hash of 0 becomes 4, the lowest value that leaves the mark
    // bits clear.
    return h == 0 ? (kMarkBits + 1) : h;
}

std::size_t PresenceMarks::SlotOf(uint64_t key) const {
    // The size is 1024 or a doubling of it, a power of two, so the mask does the work of a modulo
    // and also wraps the probing at the end.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(key >> 2) & mask;
    while (slots_[slot] != 0 && (slots_[slot] & ~kMarkBits) != key) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void PresenceMarks::Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    for (uint64_t entry : old) {
        if (entry != 0) {
            // A slot depends on the table's size, so each entry is placed anew, its mark included.
            slots_[SlotOf(entry & ~kMarkBits)] = entry;
        }
    }
}

PresenceMarks::Mark PresenceMarks::Set(std::string_view path, Mark mark, bool onlyWhereNone) {
    const uint64_t key = Key(path);
    std::lock_guard lock(mutex_);
    // At most three quarters full, so that a look stays a few steps.
    if (slots_.empty() || (used_ + 1) * 4 > slots_.size() * 3) {
        // 1024 slots take 768 entries; the 769th doubles the table first, since 769 * 4 exceeds
        // 3072. Growing must precede the reference to the slot below, which it would invalidate.
        Grow();
    }
    uint64_t& slot = slots_[SlotOf(key)];
    const Mark old = slot == 0 ? Mark::None : static_cast<Mark>(slot & kMarkBits);
    if (slot == 0) {
        ++used_;
    } else if (onlyWhereNone) {
        return old;
    }
    slot = key | static_cast<uint64_t>(mark);
    return old;
}

PresenceMarks::Mark PresenceMarks::Get(std::string_view path) const {
    const uint64_t key = Key(path);
    std::lock_guard lock(mutex_);
    if (slots_.empty()) {
        return Mark::None;
    }
    const uint64_t slot = slots_[SlotOf(key)];
    return slot == 0 ? Mark::None : static_cast<Mark>(slot & kMarkBits);
}

std::size_t PresenceMarks::Count() const {
    std::lock_guard lock(mutex_);
    return used_;
}

} // namespace velmora
