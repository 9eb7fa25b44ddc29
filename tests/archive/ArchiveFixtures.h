#pragma once
// Archives made by the tests themselves, byte by byte, so that every name is exactly the bytes
// a Japanese Windows tool would have written: zip (stored entries, CP932 names with or without
// the UTF-8 flag, Unix modes for links and devices) and lzh (level-0 and level-2 headers,
// stored method). Deflated zips, for sizes that compress, come from libarchive's writer.
#include <archive.h>
#include <archive_entry.h>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::uint32_t Crc32(const std::string& data) {
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// CRC-16 as LHA computes it (reflected 0x8005).
inline std::uint16_t Crc16(const std::string& data) {
    std::uint16_t crc = 0;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        }
    }
    return crc;
}

inline void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

struct ZipEntry {
    std::string name; // the bytes as stored
    std::string data; // a link's target for a link
    bool utf8Flag = false;
    // A Unix mode (file type and permissions) made by a Unix tool; none: made on Windows
    // (MS-DOS attributes, a folder when the name ends in '/').
    std::optional<std::uint32_t> unixMode;
    bool encrypted = false; // the flag of traditional PKWARE encryption
};

// A zip of stored entries with its central directory.
inline std::string ZipBytes(const std::vector<ZipEntry>& entries) {
    std::string out;
    std::string central;
    for (const ZipEntry& e : entries) {
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::uint32_t crc = Crc32(e.data);
        const std::uint16_t flags = (e.utf8Flag ? 0x0800 : 0) | (e.encrypted ? 0x0001 : 0);
        auto common = [&](std::string& header) {
            Put16(header, 20);     // version needed
            Put16(header, flags);  // general purpose flags
            Put16(header, 0);      // stored
            Put16(header, 0x6000); // 12:00
            Put16(header, 0x5A21); // 2025-01-01
            Put32(header, crc);
            Put32(header, static_cast<std::uint32_t>(e.data.size()));
            Put32(header, static_cast<std::uint32_t>(e.data.size()));
            Put16(header, static_cast<std::uint32_t>(e.name.size()));
            Put16(header, 0); // extra
        };
        Put32(out, 0x04034B50);
        common(out);
        out += e.name;
        out += e.data;

        Put32(central, 0x02014B50);
        Put16(central, e.unixMode ? (3 << 8) | 20 : 20); // made by: Unix or MS-DOS
        common(central);
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        const bool folder = !e.name.empty() && e.name.back() == '/';
        Put32(central, e.unixMode ? (*e.unixMode << 16) : (folder ? 0x10 : 0x20));
        Put32(central, offset);
        central += e.name;
    }
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, static_cast<std::uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    return out;
}

struct LzhEntry {
    std::vector<std::string> folders; // CP932 bytes, outermost first; may be empty
    std::string name;                 // CP932 bytes
    std::string data;
};

inline std::string Joined(const std::vector<std::string>& parts, char separator) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += part;
        joined += separator;
    }
    return joined;
}

// An lzh archive of stored (-lh0-) entries with level-0 headers (the folder joined to the name
// with '\') or level-2 headers (the folder in its own extended header, separated by 0xFF).
inline std::string LzhBytes(const std::vector<LzhEntry>& entries, int level) {
    std::string out;
    for (const LzhEntry& e : entries) {
        const std::uint32_t size = static_cast<std::uint32_t>(e.data.size());
        if (level == 0) {
            const std::string name = Joined(e.folders, '\\') + e.name;
            std::string body = "-lh0-";
            Put32(body, size);
            Put32(body, size);
            Put32(body, 0x5A216000); // MS-DOS date and time
            body += '\x20';          // archive attribute
            body += '\0';            // level 0
            body += static_cast<char>(name.size());
            body += name;
            Put16(body, Crc16(e.data));
            unsigned sum = 0;
            for (unsigned char byte : body) {
                sum += byte;
            }
            out += static_cast<char>(body.size());
            out += static_cast<char>(sum & 0xFF);
            out += body;
        } else {
            std::vector<std::string> extended = {std::string("\x00\x00\x00", 3), "\x01" + e.name};
            if (!e.folders.empty()) {
                extended.push_back("\x02" + Joined(e.folders, '\xFF'));
            }
            std::string extensions;
            for (const std::string& item : extended) {
                Put16(extensions, static_cast<std::uint32_t>(item.size() + 2));
                extensions += item;
            }
            Put16(extensions, 0);
            std::string header;
            Put16(header, static_cast<std::uint32_t>(24 + extensions.size()));
            header += "-lh0-";
            Put32(header, size);
            Put32(header, size);
            Put32(header, 1735689600); // 2025-01-01, Unix time
            header += '\x20';
            header += '\x02'; // level 2
            Put16(header, Crc16(e.data));
            header += 'M'; // made on MS-DOS
            header += extensions;
            // The common extended header (the first) holds the CRC of the whole header.
            const std::uint16_t crc = Crc16(header);
            header[27] = static_cast<char>(crc & 0xFF);
            header[28] = static_cast<char>(crc >> 8);
            out += header;
        }
        out += e.data;
    }
    out += '\0';
    return out;
}

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file.flush());
}

// A zip with deflated entries (names as UTF-8), written by libarchive.
struct DeflatedEntry {
    std::string name;
    std::string data;
};
inline bool WriteDeflatedZip(const std::string& path, const std::vector<DeflatedEntry>& entries) {
    struct archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_set_options(writer, "zip:compression=deflate");
    bool ok = archive_write_open_filename(writer, path.c_str()) == ARCHIVE_OK;
    for (const DeflatedEntry& e : entries) {
        if (!ok) {
            break;
        }
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()));
        ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
             archive_write_data(writer, e.data.data(), e.data.size()) ==
                 static_cast<la_ssize_t>(e.data.size());
        archive_entry_free(entry);
    }
    ok = archive_write_close(writer) == ARCHIVE_OK && ok;
    archive_write_free(writer);
    return ok;
}

} // namespace velmora::testing
