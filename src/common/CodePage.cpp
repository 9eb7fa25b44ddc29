#include "common/CodePage.h"

#include <cerrno>
#include <iconv.h>

namespace velmora::codepage {
namespace {

// Opening a converter loads its tables, which costs more than converting a line of text; the
// project list converts every cell it paints. So each thread keeps one converter per
// direction open for its whole life and brings it back to its initial state before each use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) {
            iconv_close(cd_);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t Fresh() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& ToUtf8() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& ToCp932() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

std::optional<std::string> Convert(Converter& converter, std::string_view input) {
    if (!converter.Valid()) {
        return std::nullopt;
    }
    iconv_t cd = converter.Fresh();
    std::string output;
    output.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    bool ok = true;
    while (inLeft > 0) {
        size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        if (result == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                size_t used = output.size() - outLeft;
                output.resize(output.size() * 2);
                out = output.data() + used;
                outLeft = output.size() - used;
                continue;
            }
            ok = false; // EILSEQ or EINVAL: invalid or incomplete input
            break;
        }
        if (result > 0) {
            // A non-reversible conversion would be a silent substitution.
            ok = false;
            break;
        }
    }
    if (ok && iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) {
        ok = false;
    }
    if (!ok) {
        return std::nullopt;
    }
    output.resize(output.size() - outLeft);
    return output;
}

// ASCII is the same text in both, and most path components are ASCII: they need no
// converter (and no descriptor for loading one).
bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Single-byte characters below 0x80 of a CP932 text; the trail byte of a double-byte character
// is not one, even when it lies in that range.
size_t AsciiCharacters(std::string_view cp932) {
    size_t count = 0;
    for (size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else if (byte < 0x80) {
            ++count;
        }
    }
    return count;
}

size_t AsciiBytes(std::string_view utf8) {
    size_t count = 0;
    for (char c : utf8) {
        count += static_cast<unsigned char>(c) < 0x80 ? 1 : 0;
    }
    return count;
}

} // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) {
        return std::string(cp932);
    }
    return Convert(ToUtf8(), cp932);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    std::optional<std::string> cp932 = Convert(ToCp932(), utf8);
    if (!cp932) {
        return cp932;
    }
    // iconv takes the nine one-way characters without a word; only the way back shows them.
    if (Convert(ToUtf8(), *cp932) != utf8) {
        return std::nullopt;
    }
    return cp932;
}

std::optional<std::string> HostNameToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) {
        return std::string(utf8);
    }
    std::optional<std::string> cp932 = Convert(ToCp932(), utf8);
    if (cp932 && AsciiCharacters(*cp932) != AsciiBytes(utf8)) {
        return std::nullopt;
    }
    return cp932;
}

bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyond = false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<unsigned char>(bytes[i + k]);
            if ((trail & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (trail & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        beyond = true;
        i += length;
    }
    return beyond;
}

std::string TitleAsCp932(std::string_view bytes) {
    if (IsUtf8BeyondAscii(bytes)) {
        if (std::optional<std::string> cp932 = Utf8ToCp932(bytes)) {
            return *cp932;
        }
    }
    return std::string(bytes);
}

std::optional<std::string> TitleToUtf8(std::string_view stored) {
    if (IsUtf8BeyondAscii(stored)) {
        return std::string(stored);
    }
    return Cp932ToUtf8(stored);
}

} // namespace velmora::codepage

namespace velmora {

std::string Cp932(std::string_view utf8) {
    return codepage::Utf8ToCp932(utf8).value_or(std::string());
}

} // namespace velmora
