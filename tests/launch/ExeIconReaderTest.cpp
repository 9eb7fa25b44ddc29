// The small icon of executables that mingw-w64 built from our own program and icons
// (tests/launch/exe_icon), compared byte for byte with the images of the .ico files they were
// built from; and of damaged copies of them, which must give no icon, neither a wrong one nor
// a crash or a hang.
#include "launch/ExeIconReader.h"

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/AtomicFile.h"

using namespace velmora;
using Kind = ExeIcon::Kind;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;
const std::string kSources = VELMORA_EXE_ICON_SOURCES;

std::string ReadFixture(const std::string& path) {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(path, content)) << path;
    return content;
}

std::uint32_t Le(std::string_view s, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(s.at(at + i));
    }
    return value;
}

void Put(std::string& s, std::size_t at, int size, std::uint32_t value) {
    for (int i = 0; i < size; ++i) {
        s.at(at + i) = static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

// One image of an .ico file, as the test reads the format itself.
struct IcoImage {
    // The first 12 bytes of its ICONDIRENTRY (size, colours, planes, bits, byte count), which
    // the executable's GRPICONDIRENTRY repeats.
    std::string entry;
    std::string bytes;
};

std::vector<IcoImage> IcoImages(const std::string& ico) {
    std::vector<IcoImage> images;
    const std::size_t count = Le(ico, 4, 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string entry = ico.substr(6 + 16 * i, 16);
        images.push_back({entry.substr(0, 12), ico.substr(Le(entry, 12, 4), Le(entry, 8, 4))});
    }
    return images;
}

class ExeIconReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (kFixtures.empty()) {
            GTEST_SKIP() << "mingw-w64 (i686- and x86_64-w64-mingw32-gcc and -windres) was not "
                            "found when the build was configured, so the test executables were "
                            "not built; scripts/install-deps.sh test installs it";
        }
    }

    static std::string Exe(const std::string& name) {
        return ReadFixture(kFixtures + "/" + name + ".exe");
    }
    static std::vector<IcoImage> Ico(const std::string& name) {
        return IcoImages(ReadFixture(kSources + "/" + name + ".ico"));
    }
};

} // namespace

TEST_F(ExeIconReaderTest, TakesTheImageASmallIconIsMadeFrom) {
    struct Case {
        std::string exe;
        std::string ico;      // the .ico file the executable's first group was built from
        std::size_t expected; // the image of it that is taken
        Kind kind;
        int width, height, bitCount;
    };
    const std::vector<Case> cases = {
        // 16 x 16 (32-bit DIB), 32 x 32 (4-bit DIB), 256 x 256 (PNG).
        {"three-sizes-32", "three-sizes", 0, Kind::Dib, 16, 16, 32},
        {"three-sizes-64", "three-sizes", 0, Kind::Dib, 16, 16, 32},
        // 48 x 48 before 32 x 32: the nearest larger, not the first.
        {"larger-only-64", "larger-only", 1, Kind::Dib, 32, 32, 32},
        // 8 x 8 and 12 x 12: nothing as large as 16 x 16, so the largest.
        {"smaller-only-32", "smaller-only", 1, Kind::Dib, 12, 12, 32},
        // Three 16 x 16 images of 4, 32 and 8 bits: the most bits.
        {"depths-32", "depths", 1, Kind::Dib, 16, 16, 32},
        // Only a PNG, whose group entry says 0 for 256.
        {"png-only-64", "png-only", 0, Kind::Png, 256, 256, 32},
        // Group 1 from three-sizes.ico and the named group MAINICON from larger-only.ico.
        {"two-groups-32", "larger-only", 1, Kind::Dib, 32, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        const auto icon = ReadExeSmallIcon(Exe(c.exe));
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->kind, c.kind);
        EXPECT_EQ(icon->width, c.width);
        EXPECT_EQ(icon->height, c.height);
        EXPECT_EQ(icon->bitCount, c.bitCount);
        const IcoImage source = Ico(c.ico).at(c.expected);
        EXPECT_TRUE(icon->bytes == source.bytes) << "not the bytes of image " << c.expected;

        // Made into an .ico file again, the image comes with the entry it had in the source.
        const auto wrapped = IcoImages(IcoFileBytes(*icon));
        ASSERT_EQ(wrapped.size(), 1u);
        EXPECT_EQ(wrapped[0].entry, source.entry);
        EXPECT_TRUE(wrapped[0].bytes == source.bytes);
    }
}

TEST_F(ExeIconReaderTest, GivesNoneForWhatHoldsNoIcon) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"an executable without an icon", Exe("no-icon-32")},
        {"nothing", ""},
        {"only the DOS signature", "MZ"},
        {"an .ico file", ReadFixture(kSources + "/three-sizes.ico")},
        {"a DOS header of zeros", std::string("MZ") + std::string(62, '\0')},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(ReadExeSmallIcon(bytes).has_value()) << what;
    }
}

// Every prefix of an executable, as a download or a copy broken off would leave it: none, or the
// whole icon once all it is read from is there, and then for every longer prefix too.
TEST_F(ExeIconReaderTest, ACutCopyGivesTheWholeIconOrNone) {
    for (const std::string name : {"three-sizes-32", "three-sizes-64", "png-only-64"}) {
        SCOPED_TRACE(name);
        const std::string exe = Exe(name);
        const auto whole = ReadExeSmallIcon(exe);
        ASSERT_TRUE(whole.has_value());
        const std::size_t imageEnd = exe.find(whole->bytes) + whole->bytes.size();
        std::optional<std::size_t> firstWhole;
        for (std::size_t cut = 0; cut < exe.size(); ++cut) {
            const auto icon = ReadExeSmallIcon(std::string_view(exe).substr(0, cut));
            if (!icon) {
                if (firstWhole) {
                    ADD_FAILURE() << "the icon was read from " << *firstWhole
                                  << " bytes but not from " << cut;
                    break;
                }
                continue;
            }
            if (icon->bytes != whole->bytes || icon->width != whole->width) {
                ADD_FAILURE() << "another icon from the first " << cut << " bytes";
                break;
            }
            firstWhole = firstWhole.value_or(cut);
        }
        ASSERT_TRUE(firstWhole.has_value());
        EXPECT_GE(*firstWhole, imageEnd) << "read with a part of the image missing";
    }
}

namespace {

// Where the pieces of three-sizes-32.exe are, found without the reader: through the section named
// ".rsrc" and by searching for what the .ico file put into the executable.
struct Layout {
    std::size_t pe = 0;             // "PE\0\0"
    std::size_t optional = 0;       // the optional header (PE32)
    std::size_t rsrcSection = 0;    // its entry in the section table
    std::size_t root = 0;           // the resource directory's root
    std::size_t groupTypeEntry = 0; // the root's entry for icon groups (14)
    std::size_t groupNames = 0;     // the directory it leads to
    std::size_t groupLanguages = 0; // the directory the first group leads to
    std::size_t group = 0;          // the group's data, GRPICONDIR
    std::size_t image = 0;          // the 16 x 16 image
    std::size_t imageDataEntry = 0; // its IMAGE_RESOURCE_DATA_ENTRY
    std::size_t sectionEnd = 0;     // the end of .rsrc's stored part
};

std::optional<Layout> FindLayout(const std::string& exe, const IcoImage& small) {
    Layout at;
    at.pe = Le(exe, 0x3C, 4);
    at.optional = at.pe + 24;
    const std::size_t table = at.optional + Le(exe, at.pe + 20, 2);
    const std::size_t sections = Le(exe, at.pe + 6, 2);
    for (std::size_t i = 0; i < sections; ++i) {
        if (exe.compare(table + 40 * i, 6, std::string(".rsrc\0", 6)) == 0) {
            at.rsrcSection = table + 40 * i;
        }
    }
    if (at.rsrcSection == 0) {
        return std::nullopt;
    }
    const std::uint32_t rsrcRva = Le(exe, at.rsrcSection + 12, 4);
    at.root = Le(exe, at.rsrcSection + 20, 4);
    at.sectionEnd = at.root + Le(exe, at.rsrcSection + 16, 4);
    const auto entries = [&](std::size_t directory) {
        return Le(exe, directory + 12, 2) + Le(exe, directory + 14, 2);
    };
    for (std::size_t i = 0; i < entries(at.root); ++i) {
        if (Le(exe, at.root + 16 + 8 * i, 4) == 14) {
            at.groupTypeEntry = at.root + 16 + 8 * i;
        }
    }
    if (at.groupTypeEntry == 0) {
        return std::nullopt;
    }
    at.groupNames = at.root + (Le(exe, at.groupTypeEntry + 4, 4) & 0x7FFFFFFF);
    at.groupLanguages = at.root + (Le(exe, at.groupNames + 16 + 4, 4) & 0x7FFFFFFF);
    at.group = exe.find(Bytes({0, 0, 1, 0, 3, 0}) + small.entry);
    at.image = exe.find(small.bytes);
    std::string dataEntry(8, '\0');
    Put(dataEntry, 0, 4, static_cast<std::uint32_t>(at.image - at.root + rsrcRva));
    Put(dataEntry, 4, 4, static_cast<std::uint32_t>(small.bytes.size()));
    at.imageDataEntry = exe.find(dataEntry);
    if (at.group == std::string::npos || at.image == std::string::npos ||
        at.imageDataEntry == std::string::npos) {
        return std::nullopt;
    }
    return at;
}

} // namespace

TEST_F(ExeIconReaderTest, GivesNoneForADamagedExecutable) {
    const std::string exe = Exe("three-sizes-32");
    ASSERT_TRUE(ReadExeSmallIcon(exe).has_value());
    const auto found = FindLayout(exe, Ico("three-sizes").at(0));
    ASSERT_TRUE(found.has_value()) << "the test could not find its way in three-sizes-32.exe";
    const Layout at = *found;
    constexpr std::uint32_t kDirectory = 0x80000000u;
    const std::vector<std::pair<std::string, std::function<void(std::string&)>>> damages = {
        {"not MZ", [](std::string& e) { e[0] = 'X'; }},
        {"no PE signature", [&](std::string& e) { e[at.pe + 2] = 'X'; }},
        {"PE header offset past the end", [](std::string& e) { Put(e, 0x3C, 4, 0xFFFFFFF0); }},
        {"PE header offset at the last bytes",
         [](std::string& e) { Put(e, 0x3C, 4, static_cast<std::uint32_t>(e.size() - 4)); }},
        {"optional header neither PE32 nor PE32+",
         [&](std::string& e) { Put(e, at.optional, 2, 0x107); }},
        {"optional header larger than the file",
         [&](std::string& e) { Put(e, at.pe + 20, 2, 0xFFFF); }},
        {"data directories end before the resources'",
         [&](std::string& e) { Put(e, at.optional + 92, 4, 2); }},
        {"resource directory address past every section",
         [&](std::string& e) { Put(e, at.optional + 96 + 16, 4, 0x7FFFFFF0); }},
        {"section count past the end", [&](std::string& e) { Put(e, at.pe + 6, 2, 0xFFFF); }},
        {"resource section stored past the end of the file",
         [&](std::string& e) { Put(e, at.rsrcSection + 20, 4, 0xFFFFFF00); }},
        {"huge entry counts in the root",
         [&](std::string& e) {
             Put(e, at.root + 12, 2, 0xFFFF);
             Put(e, at.root + 14, 2, 0xFFFF);
         }},
        {"huge entry counts for the groups",
         [&](std::string& e) { Put(e, at.groupNames + 14, 2, 0xFFFF); }},
        {"the group type leads back to the root",
         [&](std::string& e) { Put(e, at.groupTypeEntry + 4, 4, kDirectory); }},
        {"the first group leads back to the root",
         [&](std::string& e) { Put(e, at.groupNames + 16 + 4, 4, kDirectory); }},
        {"the group's language leads to its own directory",
         [&](std::string& e) {
             Put(e, at.groupLanguages + 16 + 4, 4,
                 kDirectory | static_cast<std::uint32_t>(at.groupLanguages - at.root));
         }},
        {"the group's language entry points past the end",
         [&](std::string& e) { Put(e, at.groupLanguages + 16 + 4, 4, 0x7FFFFFF0); }},
        {"group of cursors", [&](std::string& e) { Put(e, at.group + 2, 2, 2); }},
        {"group counting more images than it holds",
         [&](std::string& e) { Put(e, at.group + 4, 2, 0xFFFF); }},
        {"group counting no image", [&](std::string& e) { Put(e, at.group + 4, 2, 0); }},
        {"group naming an icon that is not there",
         [&](std::string& e) { Put(e, at.group + 6 + 12, 2, 999); }},
        {"image address past the end",
         [&](std::string& e) { Put(e, at.imageDataEntry, 4, 0x7FFFFF00); }},
        {"image size wrapping past the end of memory",
         [&](std::string& e) { Put(e, at.imageDataEntry + 4, 4, 0xFFFFFFFF); }},
        {"image one byte longer than its section",
         [&](std::string& e) {
             Put(e, at.imageDataEntry + 4, 4,
                 static_cast<std::uint32_t>(at.sectionEnd - at.image + 1));
         }},
        {"image neither PNG nor DIB", [&](std::string& e) { e[at.image] = 41; }},
    };
    for (const auto& [what, damage] : damages) {
        std::string copy = exe;
        damage(copy);
        EXPECT_FALSE(ReadExeSmallIcon(copy).has_value()) << what;
    }
}

TEST(ExeIconIcoFile, WritesTheEntryQtsReaderNeeds) {
    struct Case {
        ExeIcon icon;
        std::string directory; // ICONDIR and ICONDIRENTRY
    };
    // 0 stands for 256 pixels and for 256 or more colours; the image follows at offset 22.
    const std::vector<Case> cases = {
        {{Kind::Png, 256, 256, 32, "png"},
         Bytes({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 22, 0, 0, 0})},
        {{Kind::Dib, 32, 32, 4, "dib4"},
         Bytes({0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0, 4, 0, 0, 0, 22, 0, 0, 0})},
        {{Kind::Dib, 16, 16, 1, "1"},
         Bytes({0, 0, 1, 0, 1, 0, 16, 16, 2, 0, 1, 0, 1, 0, 1, 0, 0, 0, 22, 0, 0, 0})},
        {{Kind::Dib, 48, 24, 8, std::string(300, 'x')},
         Bytes({0, 0, 1, 0, 1, 0, 48, 24, 0, 0, 1, 0, 8, 0, 0x2C, 1, 0, 0, 22, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IcoFileBytes(c.icon), c.directory + c.icon.bytes) << c.icon.bitCount;
    }
}

namespace {

class ExeIconFileTest : public ExeIconReaderTest {
protected:
    void SetUp() override {
        ExeIconReaderTest::SetUp();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-exe-icon-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder.empty()) {
            std::filesystem::remove_all(folder, ignored);
        }
    }
    std::string folder;
};

} // namespace

TEST_F(ExeIconFileTest, ReadsOnlyARegularFileWithinTheLimit) {
    const std::string path = kFixtures + "/three-sizes-32.exe";
    const std::string bytes = Exe("three-sizes-32");
    std::filesystem::create_symlink(path, folder + "/link.exe");
    struct Case {
        std::string what, path;
        std::size_t maxBytes;
        bool icon;
    };
    const std::vector<Case> cases = {
        {"the executable", path, kMaxExeIconFileBytes, true},
        {"exactly as large as allowed", path, bytes.size(), true},
        {"one byte larger than allowed", path, bytes.size() - 1, false},
        {"a link to the executable", folder + "/link.exe", kMaxExeIconFileBytes, true},
        {"a folder", folder, kMaxExeIconFileBytes, false},
        {"a missing file", folder + "/missing.exe", kMaxExeIconFileBytes, false},
    };
    const auto expected = ReadExeSmallIcon(bytes);
    ASSERT_TRUE(expected.has_value());
    for (const Case& c : cases) {
        const auto icon = ReadExeSmallIconFile(c.path, c.maxBytes);
        ASSERT_EQ(icon.has_value(), c.icon) << c.what;
        if (icon) {
            EXPECT_TRUE(icon->bytes == expected->bytes) << c.what;
        }
    }
}

// A FIFO named like a program: opening it for reading would wait for a writer for ever.
TEST_F(ExeIconFileTest, DoesNotWaitOnAFifo) {
    const std::string fifo = folder + "/pipe.exe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reading = std::async(std::launch::async, [&] { return ReadExeSmallIconFile(fifo); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "still waiting on the FIFO after ten seconds";
        // A writer that comes and goes lets the read end, so the test itself does not hang.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) {
            ::close(writer);
        }
    }
    EXPECT_FALSE(reading.get().has_value());
}
