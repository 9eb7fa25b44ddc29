#include "common/AtomicFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempFolder.h"

namespace fs = std::filesystem;

using velmora::testing::TempFolder;

TEST(AtomicFile, ReplacesAndKeepsOldFileOnFailure) {
    TempFolder temp("velmora-atomic");
    const fs::path& folder = temp.Path();
    std::string path = (folder / "data.uxu").string();
    ASSERT_TRUE(velmora::ReplaceFileAtomically(path, std::string("old\0bytes", 9)));
    std::string content;
    ASSERT_TRUE(velmora::ReadWholeFile(path, content));
    EXPECT_EQ(content, std::string("old\0bytes", 9));

    ASSERT_TRUE(velmora::ReplaceFileAtomically(path, "new"));
    ASSERT_TRUE(velmora::ReadWholeFile(path, content));
    EXPECT_EQ(content, "new");

    if (::geteuid() != 0) { // root writes into read-only folders
        ::chmod(folder.c_str(), 0500);
        EXPECT_FALSE(velmora::ReplaceFileAtomically(path, "lost"));
        ::chmod(folder.c_str(), 0700);
        ASSERT_TRUE(velmora::ReadWholeFile(path, content));
        EXPECT_EQ(content, "new");
    }
    // A path whose folder is missing fails and creates nothing.
    EXPECT_FALSE(velmora::ReplaceFileAtomically((folder / "missing" / "x").string(), "x"));
    // No temporary files are left behind.
    int files = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(AtomicFile, ReplacingAFolderFails) {
    TempFolder temp("velmora-atomic");
    const fs::path& folder = temp.Path();
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(velmora::ReplaceFileAtomically((folder / "taken").string(), "x"));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    std::string content;
    EXPECT_FALSE(velmora::ReadWholeFile((folder / "nothing").string(), content));
}
