#pragma once
// One archive file read through libarchive, entry by entry: zip, lzh (lha) and 7z, nothing
// else. Names come decoded into UTF-8: a zip entry with the UTF-8 flag as UTF-8, every other
// zip and lzh name as CP932 (the code page of the Japanese Windows that made it, which those
// formats do not record), 7z names from their UTF-16.
//
// libarchive converts names into the charset of the calling thread's locale; the reader sets
// that thread's locale to C.UTF-8 for its life, so the names do not depend on the desktop's
// locale. A reader is used on the thread that made it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct archive;
struct archive_entry;

namespace velmora::archive {

enum class EntryKind {
    File,
    Folder,
    Link,     // a symbolic link
    HardLink, // another name for an earlier entry
    Special,  // a device, a FIFO, a socket
};

struct ArchiveEntry {
    std::optional<std::string> name; // UTF-8; nullopt when it cannot be decoded
    EntryKind kind = EntryKind::File;
    unsigned permissions = 0; // the mode's bits below the file type, set-id bits included
    std::optional<std::uint64_t> size;
    bool encrypted = false;
    std::optional<std::string> linkTarget; // of a Link, UTF-8; nullopt when not decodable
    std::optional<std::int64_t> modified;  // seconds since the epoch
};

enum class ReadStatus { Ok, End, Failed };

enum class OpenStatus {
    Opened,
    FileUnreadable, // missing, no access, not a regular file
    FormatUnknown,  // none of the three formats takes it
    Failed,         // a format took it and then failed (Error())
};

class ArchiveReader {
public:
    // raw: names are not decoded but handed over byte for byte (zip and lzh names without a
    // charset of their own), for telling the user which entry could not be decoded.
    explicit ArchiveReader(bool raw = false);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens a regular file; anything but Opened comes with Error().
    OpenStatus Open(const std::string& hostPath);
    // The next entry's header; its data is skipped unless read before the next call.
    ReadStatus Next(ArchiveEntry& entry);
    // The current entry's data, block by block, each at its offset in the file; End after
    // the last.
    ReadStatus ReadBlock(const void*& data, std::size_t& size, std::int64_t& offset);

    std::string Error() const { return error_; }
    // Whether libarchive has met encrypted data or headers (which it cannot read).
    bool EncryptionMet() const;
    // The archive file's size in bytes.
    std::uint64_t FileSize() const { return fileSize_; }

private:
    void TakeError();

    struct ::archive* archive_ = nullptr;
    void* savedLocale_ = nullptr; // the thread's locale before ours (locale_t)
    void* ownLocale_ = nullptr;
    int fd_ = -1;
    bool raw_ = false;
    std::uint64_t fileSize_ = 0;
    std::string error_;
};

// The name of the entry at an index (counted from 0) as its bytes stand in the archive, for
// a message: valid CP932 characters as such, any other byte as \xNN. nullopt when the reader
// cannot tell (a UTF-8 or UTF-16 name that is not valid).
std::optional<std::string> RawEntryName(const std::string& hostPath, std::size_t index);

} // namespace velmora::archive
