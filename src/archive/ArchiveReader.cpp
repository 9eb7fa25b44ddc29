/*
 * Wraps a libarchive read handle, from opening the file to handing out headers and data blocks.
 * Open must succeed before Next, and ReadBlock serves the entry whose header Next returned last.
 * Failures leave their text in error_, taken at once from errno or the handle. RawEntryName makes
 * a second pass over the file with a raw reader, where Latin1Bytes restores the stored bytes and
 * ShownBytes makes them readable.
 */
#include "archive/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/CodePage.h"

namespace velmora::archive {
namespace {

// What libarchive is asked to read at a time; large blocks save calls on big archives.
constexpr size_t kBlockSize = 1 << 20;

// A text that libarchive decoded as ISO-8859-1 (every byte one character) as the bytes again.
std::string Latin1Bytes(std::string_view utf8) {
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            bytes += static_cast<char>(byte);
        } else if (i + 1 < utf8.size()) {
            // Characters up to 0xFF take at most two UTF-8 bytes: the lead gives the top two bits,
            // the next byte the lower six. For 0xE9, stored as C3 A9, that is 0xC0 | 0x29 = 0xE9.
            bytes += static_cast<char>(((byte & 0x03) << 6) |
                                       (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        }
    }
    return bytes;
}

bool IsPrintableAscii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

// The bytes of a name for a message: valid CP932 characters as they are, others escaped.
std::string ShownBytes(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    auto escape = [&](unsigned char byte) {
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0x0F];
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (IsPrintableAscii(byte)) {
            shown += static_cast<char>(byte);
            continue;
        }
        const size_t length = codepage::IsLeadByte(byte) ? 2 : 1;
        // A lead byte at the very end has no partner and is escaped. When a pair does not decode,
        // its first byte alone is escaped and the second is looked at afresh. Control bytes are
        // escaped even though they decode: 0x0A becomes \x0A.
        if (i + length <= bytes.size()) {
            if (auto character = codepage::Cp932ToUtf8(bytes.substr(i, length));
                character && byte >= 0x80) {
                shown += *character;
                i += length - 1;
                continue;
            }
        }
        escape(byte);
    }
    return shown;
}

} // namespace

// The locale is switched before any name is converted, and the previous one is kept for the
// destructor. Because each reader restores what it found, readers on one thread must be destroyed
// in the reverse order of their making. If newlocale fails, the thread's locale stays as it was.
ArchiveReader::ArchiveReader(bool raw) : raw_(raw) {
    if (locale_t own = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {
        ownLocale_ = own;
        savedLocale_ = uselocale(own);
    }
    archive_ = archive_read_new();
    archive_read_support_format_zip(archive_);
    archive_read_support_format_lha(archive_);
    archive_read_support_format_7zip(archive_);
    // Names without a charset of their own: CP932, or byte for byte (each byte one
    // ISO-8859-1 character, turned back into the byte by Next).
    const char* charset = raw ? "ISO-8859-1" : "CP932";
    archive_read_set_format_option(archive_, "zip", "hdrcharset", charset);
    archive_read_set_format_option(archive_, "lha", "hdrcharset", charset);
}

ArchiveReader::~ArchiveReader() {
    // The handle goes before the descriptor it reads from, which archive_read_open_fd leaves to
    // its caller to close.
    if (archive_ != nullptr) {
        archive_read_free(archive_);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
    if (ownLocale_ != nullptr) {
        // The thread must leave our locale before it is freed; freeing one still in use is
        // undefined.
        uselocale(static_cast<locale_t>(savedLocale_));
        freelocale(static_cast<locale_t>(ownLocale_));
    }
}

OpenStatus ArchiveReader::Open(const std::string& hostPath) {
    if (archive_ == nullptr) {
        error_ = std::strerror(ENOMEM);
        return OpenStatus::Failed;
    }
    fd_ = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return OpenStatus::FileUnreadable;
    }
    struct stat info {};
    // A folder can be opened read-only without an error, so the type is checked afterwards, on the
    // descriptor itself rather than by a second look at the path.
    if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return OpenStatus::FileUnreadable;
    }
    fileSize_ = static_cast<std::uint64_t>(info.st_size);
    if (archive_read_open_fd(archive_, fd_, kBlockSize) != ARCHIVE_OK) {
        // libarchive tells "no format takes it" by EILSEQ (its ARCHIVE_ERRNO_FILE_FORMAT).
        const bool unknown = archive_errno(archive_) == EILSEQ;
        TakeError();
        return unknown ? OpenStatus::FormatUnknown : OpenStatus::Failed;
    }
    return OpenStatus::Opened;
}

ReadStatus ArchiveReader::Next(ArchiveEntry& entry) {
    struct archive_entry* header = nullptr;
    const int result = archive_read_next_header(archive_, &header);
    if (result == ARCHIVE_EOF) {
        return ReadStatus::End;
    }
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) {
        TakeError();
        return ReadStatus::Failed;
    }
    // A warning is what libarchive gives for a name it could not convert; the name is then
    // missing, and the caller refuses the entry for it.
    entry = ArchiveEntry();
    // The name's pointer belongs to libarchive's entry, which the next header overwrites, so the
    // text is copied.
    if (const char* name = archive_entry_pathname(header)) {
        entry.name = raw_ ? Latin1Bytes(name) : std::string(name);
    }
    switch (archive_entry_filetype(header)) {
    case AE_IFREG:
        entry.kind = EntryKind::File;
        break;
    case AE_IFDIR:
        entry.kind = EntryKind::Folder;
        break;
    case AE_IFLNK:
        entry.kind = EntryKind::Link;
        if (const char* target = archive_entry_symlink(header)) {
            entry.linkTarget = raw_ ? Latin1Bytes(target) : std::string(target);
        }
        break;
    default:
        entry.kind = EntryKind::Special;
        break;
    }
    // Checked after the switch because a hard link may also carry an ordinary file type; it must
    // win over File.
    if (archive_entry_hardlink(header) != nullptr) {
        entry.kind = EntryKind::HardLink;
    }
    entry.permissions = static_cast<unsigned>(archive_entry_perm(header));
    // A zip written as a stream may give its sizes after the data. The size then stays nullopt,
    // which is different from a known size of 0.
    if (archive_entry_size_is_set(header) && archive_entry_size(header) >= 0) {
        entry.size = static_cast<std::uint64_t>(archive_entry_size(header));
    }
    entry.encrypted = archive_entry_is_encrypted(header) != 0;
    if (archive_entry_mtime_is_set(header)) {
        entry.modified = archive_entry_mtime(header);
    }
    return ReadStatus::Ok;
}

// The block stays in libarchive's own buffer, so data must be used or copied before the next call
// on the reader.
ReadStatus ArchiveReader::ReadBlock(const void*& data, std::size_t& size, std::int64_t& offset) {
    la_int64_t at = 0;
    const int result = archive_read_data_block(archive_, &data, &size, &at);
    offset = at;
    if (result == ARCHIVE_EOF) {
        return ReadStatus::End;
    }
    // Stricter than Next: a warning counts as failure here, since libarchive can report a wrong
    // checksum in a zip entry that way.
    if (result != ARCHIVE_OK) {
        TakeError();
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

bool ArchiveReader::EncryptionMet() const {
    // libarchive answers with negative values when it cannot tell or has not read far enough, so
    // false does not prove that later entries are unencrypted.
    return archive_ != nullptr && archive_read_has_encrypted_entries(archive_) > 0;
}

void ArchiveReader::TakeError() {
    const char* text = archive_error_string(archive_);
    // The text may be null, which std::string cannot be built from. It is copied because the
    // handle owns it.
    error_ = text != nullptr ? text : "unknown error";
}

std::optional<std::string> RawEntryName(const std::string& hostPath, std::size_t index) {
    ArchiveReader reader(true);
    if (reader.Open(hostPath) != OpenStatus::Opened) {
        return std::nullopt;
    }
    ArchiveEntry entry;
    // Each header up to the index is read again, so index 2 takes three Next calls. The index must
    // count every entry that Next returned, folders and links included.
    for (std::size_t i = 0;; ++i) {
        if (reader.Next(entry) != ReadStatus::Ok) {
            return std::nullopt;
        }
        if (i == index) {
            break;
        }
    }
    if (!entry.name) {
        return std::nullopt;
    }
    return ShownBytes(*entry.name);
}

} // namespace velmora::archive
