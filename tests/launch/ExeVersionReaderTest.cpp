// The file version from an executable's version resource, on executables built with mingw-w64
// (tests/launch/exe_icon), and on cut and damaged copies of one.
#include <gtest/gtest.h>

#include "common/AtomicFile.h"
#include "launch/ExeVersionReader.h"

using namespace velmora;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

TEST(ExeVersionReader, TheFixedFileVersionOrNone) {
    if (kFixtures.empty()) {
        GTEST_SKIP() << "mingw-w64 was not found when the build was configured; "
                        "scripts/install-deps.sh test installs it";
    }
    std::string versioned;
    ASSERT_TRUE(ReadWholeFile(kFixtures + "/versioned-32.exe", versioned));
    EXPECT_EQ(ReadExeFileVersionFile(kFixtures + "/versioned-32.exe"), "1.0.7.0");
    EXPECT_EQ(ReadExeFileVersionFile(kFixtures + "/three-sizes-32.exe"), std::nullopt);
    EXPECT_EQ(ReadExeFileVersionFile(kFixtures + "/no-icon-32.exe"), std::nullopt);

    // The signature of the fixed part spoilt: no version, rather than a wrong one.
    const size_t signature = versioned.find(std::string("\xBD\x04\xEF\xFE", 4));
    ASSERT_NE(signature, std::string::npos);
    std::string spoilt = versioned;
    spoilt[signature] = 0;
    EXPECT_EQ(ReadExeFileVersion(spoilt), std::nullopt);
    // Cut anywhere through the resource: none, and no read past the end.
    for (size_t cut : {signature + 20, signature, signature - 30, versioned.size() / 2}) {
        EXPECT_EQ(ReadExeFileVersion(std::string_view(versioned).substr(0, cut)), std::nullopt)
            << cut;
    }
    EXPECT_EQ(ReadExeFileVersion(""), std::nullopt);
}

} // namespace
