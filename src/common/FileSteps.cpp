/*
 * Reads and writes whole contents through descriptors the caller has opened, and makes and
 * recognises the names of temporaries. The two transfer loops go on after partial transfers and
 * interruptions, so a caller sees either a complete content or a failure. TemporaryNameFor puts a
 * name together from base, mark and random part, and IsTemporaryOf takes it apart by those same
 * lengths, so both sides depend on the constants in the header. Descriptors are neither opened nor
 * closed here.
 */
#include "common/FileSteps.h"

#include <cerrno>
#include <cstdint>
#include <random>
#include <unistd.h>

namespace velmora::filesteps {
namespace {

bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsRandomPart(std::string_view text) {
    if (text.size() != kTemporaryRandomLength) {
        return false;
    }
    for (char c : text) {
        if (!IsLetterOrDigit(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // One call may take fewer bytes than asked for, so the next one starts behind what was
        // taken.
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

FileReadStatus ReadOpenFile(int fd, std::string& content, std::size_t maxBytes) {
    content.clear();
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        return FileReadStatus::Unreadable;
    }
    // Checked before the first read: reading a pipe or a terminal could wait without end, and its
    // size says nothing about its content.
    if (!S_ISREG(opened.st_mode)) {
        return FileReadStatus::NotRegularFile;
    }
    if (static_cast<std::uintmax_t>(opened.st_size) > maxBytes) {
        return FileReadStatus::TooLarge;
    }
    content.reserve(static_cast<std::size_t>(opened.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            content.clear();
            return FileReadStatus::Unreadable;
        }
        // Only a read of zero bytes ends the content. The size from fstat serves as an early check
        // and a reservation, so a file that has since shrunk is still read correctly.
        if (n == 0) {
            return FileReadStatus::Read;
        }
        // A file that grows while it is read is still held to the limit.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            content.clear();
            return FileReadStatus::TooLarge;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string TemporaryNameFor(std::string_view name) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    // The bounds are inclusive. sizeof gives 63, the 62 characters and the closing zero, so the
    // highest index is 61, the '9'.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string temporary(name);
    temporary += kTemporaryMark;
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
        temporary += kLetters[pick(device)];
    }
    return temporary;
}

bool IsTemporaryOf(std::string_view name, std::string_view base) {
    // The length comes first because it keeps every substr below in range: for the base "a.ini" a
    // temporary has 5 + 5 + 6 = 16 characters.
    return name.size() == base.size() + kTemporaryMark.size() + kTemporaryRandomLength &&
           name.substr(0, base.size()) == base &&
           name.substr(base.size(), kTemporaryMark.size()) == kTemporaryMark &&
           IsRandomPart(name.substr(base.size() + kTemporaryMark.size()));
}

bool IsTemporaryName(std::string_view name) {
    const std::size_t tail = kTemporaryMark.size() + kTemporaryRandomLength;
    // Strictly longer than the tail of 11, so the base has at least one character and the
    // subtraction cannot wrap.
    return name.size() > tail && IsTemporaryOf(name, name.substr(0, name.size() - tail));
}

std::chrono::system_clock::time_point ModifiedAt(const struct stat& info) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) +
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

} // namespace velmora::filesteps
