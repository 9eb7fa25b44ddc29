#include "catalogue/FilterText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "common/CodePage.h"

namespace velmora {
namespace {

constexpr char kInvalidCp932 = '\xFF';
constexpr char kInvalidUtf8 = '\xFE';

constexpr char32_t kVoicedMark = 0xFF9E;     // ﾞ
constexpr char32_t kSemiVoicedMark = 0xFF9F; // ﾟ

// Full-width forms of U+FF61-U+FF9F; the two sound marks alone become the spacing marks.
constexpr std::array<char16_t, 63> kHalfWidthKana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};

// Narrow forms of the full-width signs U+FFE0-U+FFE6.
constexpr std::array<char16_t, 7> kFullWidthSigns = {0x00A2, 0x00A3, 0x00AC, 0x00AF,
                                                     0x00A6, 0x00A5, 0x20A9};

char32_t FoldCodePoint(char32_t c) {
    if (c < 0x80) {
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) {
        return FoldCodePoint(c - 0xFEE0);
    }
    if (c >= 0xFF61 && c <= 0xFF9F) {
        return kHalfWidthKana[c - 0xFF61];
    }
    if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) {
        return c + 0x60;
    }
    if (c >= 0xFFE0 && c <= 0xFFE6) {
        return kFullWidthSigns[c - 0xFFE0];
    }
    switch (c) {
    case 0x3000:
        return ' ';
    case 0x301C:
        return '~';
    case 0x2212:
        return '-';
    case 0x2016:
        return 0x2225;
    case 0x2014:
        return 0x2015;
    default:
        return c;
    }
}

// The katakana that the voiced (or, with semi, the semi-voiced) sound mark makes of a folded
// katakana, or 0 when the mark does not join it.
char32_t Voiced(char32_t kana, bool semi) {
    if (kana >= 0x30CF && kana <= 0x30DB && (kana - 0x30CF) % 3 == 0) { // ハヒフヘホ
        return kana + (semi ? 2 : 1);
    }
    if (semi) {
        return 0;
    }
    if ((kana >= 0x30AB && kana <= 0x30C1 && (kana - 0x30AB) % 2 == 0) || // カ .. チ
        (kana >= 0x30C4 && kana <= 0x30C8 && (kana - 0x30C4) % 2 == 0)) { // ツテト
        return kana + 1;
    }
    switch (kana) {
    case 0x30A6: // ウ
        return 0x30F4;
    case 0x30EF: // ワヰヱヲ
    case 0x30F0:
    case 0x30F1:
    case 0x30F2:
        return kana + 8;
    case 0x30FD: // ヽ
        return 0x30FE;
    default:
        return 0;
    }
}

int EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Decodes one strict UTF-8 character at text[pos]; returns its length, 0 when it is not one.
int DecodeUtf8(std::string_view text, size_t pos, char32_t& c) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    int length;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, min = 0x80, c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, min = 0x800, c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, min = 0x10000, c = b0 & 0x07;
    } else {
        return 0;
    }
    if (text.size() - pos < static_cast<size_t>(length)) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// A half-width sound mark at the end of the folded text so far: joins the katakana before it
// when that one takes the mark. The folded text is UTF-8 in which a katakana is three bytes.
bool JoinSoundMark(char* begin, char* end, bool semi) {
    if (end - begin < 3 || static_cast<unsigned char>(end[-3]) != 0xE3) {
        return false;
    }
    char32_t kana = ((end[-2] & 0x3F) << 6) | (end[-1] & 0x3F) | 0x3000;
    char32_t joined = Voiced(kana, semi);
    if (joined == 0) {
        return false;
    }
    EncodeUtf8(joined, end - 3);
    return true;
}

// The folded form of one CP932 character: up to three bytes of UTF-8 and their count, copied
// into the output as one four-byte block; a count of 0 marks a code that is no character.
struct Cell {
    char bytes[3];
    unsigned char info; // count in the low bits, flags above
};
static_assert(sizeof(Cell) == 4);
constexpr unsigned char kCountMask = 0x03;
constexpr unsigned char kSoundMarkFlag = 0x10; // ﾞ or ﾟ: may join the kana before it
constexpr unsigned char kSemiFlag = 0x20;

// CP932 holds no character beyond U+FFFF; one that came out so would be left as no character.
Cell MakeCell(char32_t folded) {
    Cell cell{};
    char bytes[4];
    int length = EncodeUtf8(folded, bytes);
    if (length <= 3) {
        std::memcpy(cell.bytes, bytes, length);
        cell.info = static_cast<unsigned char>(length);
    }
    return cell;
}

// Lead bytes 0x81-0x9F and 0xE0-0xFC numbered 0-59.
int LeadIndex(unsigned char lead) {
    return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
}
constexpr int kLeadCount = 60;

bool IsTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Folded forms of every CP932 code, taken once from iconv. Each run of codes is converted in one
// call; a run that fails (it holds a code that is no character) is halved until the failing codes
// are found alone.
class Cp932Table {
public:
    Cp932Table() {
        for (int b = 0; b < 0x80; ++b) {
            single_[b] = MakeCell(FoldCodePoint(static_cast<char32_t>(b)));
        }
        std::vector<unsigned> singles;
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            if (!codepage::IsLeadByte(static_cast<unsigned char>(b))) {
                singles.push_back(b);
            }
        }
        FillRun(singles.data(), singles.size());
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!codepage::IsLeadByte(static_cast<unsigned char>(lead))) {
                continue;
            }
            std::vector<unsigned> codes;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (IsTrailByte(static_cast<unsigned char>(trail))) {
                    codes.push_back(lead << 8 | trail);
                }
            }
            FillRun(codes.data(), codes.size());
        }
    }

    const Cell& Single(unsigned char byte) const { return single_[byte]; }
    const Cell& Double(unsigned char lead, unsigned char trail) const {
        return double_[LeadIndex(lead) * 256 + trail];
    }

private:
    void FillRun(const unsigned* codes, size_t count) {
        std::string text;
        for (size_t i = 0; i < count; ++i) {
            if (codes[i] > 0xFF) {
                text.push_back(static_cast<char>(codes[i] >> 8));
            }
            text.push_back(static_cast<char>(codes[i] & 0xFF));
        }
        if (std::optional<std::string> utf8 = codepage::Cp932ToUtf8(text)) {
            // One code point per character is expected; anything else is taken apart below.
            std::vector<char32_t> points;
            for (size_t pos = 0; pos < utf8->size();) {
                char32_t c;
                int length = DecodeUtf8(*utf8, pos, c);
                if (length == 0) {
                    break;
                }
                points.push_back(c);
                pos += length;
            }
            if (points.size() == count) {
                for (size_t i = 0; i < count; ++i) {
                    Set(codes[i], points[i]);
                }
                return;
            }
        }
        if (count > 1) {
            FillRun(codes, count / 2);
            FillRun(codes + count / 2, count - count / 2);
        }
        // A single failing code keeps its empty cell: no character.
    }

    void Set(unsigned code, char32_t c) {
        Cell cell = MakeCell(FoldCodePoint(c));
        if (c == kVoicedMark || c == kSemiVoicedMark) {
            cell.info |= kSoundMarkFlag | (c == kSemiVoicedMark ? kSemiFlag : 0);
        }
        if (code <= 0xFF) {
            single_[code] = cell;
        } else {
            double_[LeadIndex(static_cast<unsigned char>(code >> 8)) * 256 + (code & 0xFF)] = cell;
        }
    }

    std::array<Cell, 256> single_{};
    std::array<Cell, kLeadCount * 256> double_{};
};

const Cp932Table& Table() {
    static const std::unique_ptr<const Cp932Table> table = std::make_unique<const Cp932Table>();
    return *table;
}

constexpr uint64_t kEveryByte = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// Folds the ASCII run at in, eight bytes at a time while it lasts and then one by one; returns
// where it stopped (the end or a byte of 0x80 or more).
inline const unsigned char* FoldAscii(const unsigned char* in, const unsigned char* end,
                                      char*& out) {
    while (end - in >= 8) {
        uint64_t block;
        std::memcpy(&block, in, 8);
        if (block & kHighBits) {
            break;
        }
        // A byte's high bit is set when it is at least 'A' and, in the other sum, above 'Z'.
        uint64_t fromA = block + (0x80 - 'A') * kEveryByte;
        uint64_t pastZ = block + (0x80 - 'Z' - 1) * kEveryByte;
        block |= ((fromA & ~pastZ) & kHighBits) >> 2;
        std::memcpy(out, &block, 8);
        in += 8;
        out += 8;
    }
    while (in < end && *in < 0x80) {
        unsigned char byte = *in++;
        *out++ = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
    }
    return in;
}

char* FoldCp932Into(std::string_view text, char* out) {
    const Cp932Table& table = Table();
    char* const begin = out;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = in + text.size();
    while (in < end) {
        unsigned char byte = *in;
        if (byte < 0x80) {
            in = FoldAscii(in, end, out);
            continue;
        }
        const Cell* cell;
        if (!codepage::IsLeadByte(byte)) {
            cell = &table.Single(byte);
            in += 1;
        } else if (end - in >= 2 && IsTrailByte(in[1])) {
            cell = &table.Double(byte, in[1]);
            in += 2;
        } else {
            *out++ = kInvalidCp932; // a lead byte without its trail byte stands alone
            in += 1;
            continue;
        }
        unsigned char info = cell->info;
        if ((info & kCountMask) == 0) {
            *out++ = kInvalidCp932;
        } else if (!(info & kSoundMarkFlag) || !JoinSoundMark(begin, out, info & kSemiFlag)) {
            std::memcpy(out, cell, sizeof(Cell)); // the byte past the count is overwritten later
            out += info & kCountMask;
        }
    }
    return out;
}

char* FoldUtf8Into(std::string_view text, char* out) {
    char* const begin = out;
    const auto* const data = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = data + text.size();
    for (const unsigned char* in = data; in < end;) {
        if (*in < 0x80) {
            in = FoldAscii(in, end, out);
            continue;
        }
        char32_t c;
        int length = DecodeUtf8(text, in - data, c);
        if (length == 0) {
            *out++ = kInvalidUtf8;
            ++in;
            continue;
        }
        in += length;
        if ((c == kVoicedMark || c == kSemiVoicedMark) &&
            JoinSoundMark(begin, out, c == kSemiVoicedMark)) {
            continue;
        }
        out += EncodeUtf8(FoldCodePoint(c), out);
    }
    return out;
}

// Folds into a stack buffer when the text is short, so that the kept result is allocated once
// at its exact size. Every input byte gives at most three bytes, and a character's cell may be
// written one byte past its end.
std::string FoldWithBuffer(std::string_view text, char* (*fold)(std::string_view, char*)) {
    constexpr size_t kSlack = sizeof(Cell);
    constexpr size_t kStackBytes = 768;
    if (text.size() * 3 + kSlack <= kStackBytes) {
        char buffer[kStackBytes];
        return std::string(buffer, fold(text, buffer));
    }
    std::string out(text.size() * 3 + kSlack, '\0');
    out.resize(fold(text, out.data()) - out.data());
    out.shrink_to_fit();
    return out;
}

} // namespace

std::string FoldCp932(std::string_view cp932) {
    return FoldWithBuffer(cp932, FoldCp932Into);
}

std::string FoldUtf8(std::string_view utf8) {
    return FoldWithBuffer(utf8, FoldUtf8Into);
}

std::string FoldTitle(std::string_view stored) {
    return codepage::IsUtf8BeyondAscii(stored) ? FoldUtf8(stored) : FoldCp932(stored);
}

std::vector<std::string> FilterWords(std::string_view utf8Query) {
    std::vector<std::string> words;
    size_t start = 0;
    auto endWord = [&](size_t end) {
        if (end > start) {
            words.push_back(FoldUtf8(utf8Query.substr(start, end - start)));
        }
    };
    for (size_t pos = 0; pos < utf8Query.size();) {
        if (utf8Query[pos] == ' ' || utf8Query[pos] == '\t') {
            endWord(pos);
            start = ++pos;
        } else if (utf8Query.substr(pos, 3) == "\xE3\x80\x80") { // U+3000
            endWord(pos);
            start = pos += 3;
        } else {
            ++pos;
        }
    }
    endWord(utf8Query.size());
    return words;
}

bool MatchesFilter(const std::vector<std::string>& words, std::string_view foldedPath,
                   std::string_view foldedTitle) {
    for (const std::string& word : words) {
        if (foldedPath.find(word) == std::string_view::npos &&
            foldedTitle.find(word) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

} // namespace velmora
