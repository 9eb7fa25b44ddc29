/*
 * Checks what ReadGameFacts reports about game folders built on disk in a temporary folder. One
 * test covers a full game folder, one goes through folders that lack the game's files or don't
 * exist, and one sets a deadline on the size count. Every test writes its files first and then
 * compares the returned facts field by field.
 */
#include "history/GameFacts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::testing::TempFolder;

namespace {

const std::string kFixtures = VELMORA_EXE_ICON_FIXTURES;

// Sets access and modification time alike. A failed ASSERT leaves only this helper; the calling
// test carries on with the failure recorded.
void SetTime(const std::string& path, time_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(GameFacts, ARuntimeInAnyCaseItsVersionTheRtpFlagAndTheSaves) {
    TempFolder temp;
    const std::string game = (temp.Path() / "Hero").string();
    temp.Folder("Hero/Map");
    // Without the fixtures folder the runtime is plain text, and the version is then expected to
    // be missing instead of 1.0.7.0.
    std::string exe = "not an executable";
    if (!kFixtures.empty()) {
        ASSERT_TRUE(ReadWholeFile(kFixtures + "/versioned-32.exe", exe));
    }
    temp.File("Hero/rpg_rt.EXE", exe);
    temp.File("Hero/RPG_RT.INI", "[RPG_RT]\r\nGameTitle=Hero\r\nFullPackageFlag=1\r\n");
    // Two of the next four names count as saves, in either case. Save1.lsd has a single digit and
    // the .bak file ends differently, so neither counts.
    temp.File("Hero/Save01.lsd", std::string(5000, 's'));
    temp.File("Hero/SAVE15.LSD", "s");
    temp.File("Hero/Save1.lsd", "not a save");
    temp.File("Hero/Save01.lsd.bak", "not a save");
    temp.File("Hero/Map/Map0001.lmu", std::string(20000, 'm'));
    SetTime(game + "/Save01.lsd", 1'700'000'000);
    // 900 seconds newer than the other save, so this one gives newestSaveMs, in milliseconds.
    SetTime(game + "/SAVE15.LSD", 1'700'000'900);
    // A link to something large elsewhere is not counted.
    temp.File("elsewhere", std::string(200000, 'x'));
    ASSERT_EQ(::symlink((temp.Path() / "elsewhere").c_str(), (game + "/Link").c_str()), 0);
    // A second name of a file counts once.
    ASSERT_EQ(::link((game + "/Map/Map0001.lmu").c_str(), (game + "/Map/Again.lmu").c_str()), 0);

    // The trailing slash is deliberate here; the other tests pass the folder without one.
    const GameFacts facts = ReadGameFacts(game + "/");
    EXPECT_TRUE(facts.folderFound);
    EXPECT_EQ(facts.runtimeFile, "rpg_rt.EXE");
    EXPECT_EQ(facts.fileVersion,
              kFixtures.empty() ? std::nullopt : std::optional<std::string>("1.0.7.0"));
    EXPECT_EQ(facts.rtp, GameFacts::Rtp::NotNeeded);
    EXPECT_EQ(facts.saveCount, 2);
    EXPECT_EQ(facts.newestSaveMs, 1'700'000'900'000);
    EXPECT_TRUE(facts.sizeComplete);
    // About the 25 kB of the files (blocks round each up), nowhere near the linked 200 kB.
    EXPECT_GE(facts.sizeOnDisk, 25'000u);
    EXPECT_LT(facts.sizeOnDisk, 150'000u);
}

// An ini without FullPackageFlag means the RTP is needed, while no ini at all leaves it unknown. A
// path that leads to a file counts as no folder found.
TEST(GameFacts, WhatAFolderWithoutTheGamesFilesTells) {
    TempFolder temp;
    temp.File("Plain/readme.txt", "x");
    temp.File("Needs/RPG_RT.ini", "[RPG_RT]\r\nGameTitle=Needs\r\n");
    struct Case {
        const char* folder;
        bool found;
        GameFacts::Rtp rtp;
    } cases[] = {
        {"Plain", true, GameFacts::Rtp::Unknown},
        {"Needs", true, GameFacts::Rtp::Needed},
        {"Gone", false, GameFacts::Rtp::Unknown},
        {"Plain/readme.txt", false, GameFacts::Rtp::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const GameFacts facts = ReadGameFacts((temp.Path() / c.folder).string());
        EXPECT_EQ(facts.folderFound, c.found);
        EXPECT_EQ(facts.rtp, c.rtp);
        EXPECT_TRUE(facts.runtimeFile.empty());
        EXPECT_FALSE(facts.fileVersion);
        EXPECT_EQ(facts.saveCount, 0);
        EXPECT_FALSE(facts.newestSaveMs);
    }
}

TEST(GameFacts, ASizeCountPastItsDeadlineStopsAndSaysSoWithTheOtherFactsRead) {
    TempFolder temp;
    temp.File("Hero/RPG_RT.exe", "MZ");
    temp.File("Hero/RPG_RT.ini", "[RPG_RT]\r\nGameTitle=Hero\r\n");
    temp.File("Hero/Save02.lsd", "s");
    temp.File("Hero/Map/Map0001.lmu", std::string(20000, 'm'));
    // The deadline is the present moment, so it has passed by the time the size is counted. Only
    // the size suffers: the runtime, the RTP flag and the save count must still be right.
    const GameFacts stopped =
        ReadGameFacts((temp.Path() / "Hero").string(), std::chrono::steady_clock::now());
    EXPECT_TRUE(stopped.folderFound);
    EXPECT_EQ(stopped.runtimeFile, "RPG_RT.exe");
    EXPECT_EQ(stopped.rtp, GameFacts::Rtp::Needed);
    EXPECT_EQ(stopped.saveCount, 1);
    EXPECT_FALSE(stopped.sizeComplete);
    EXPECT_TRUE(stopped.sizeCutShort);
    // The map file alone holds 20,000 bytes, so a smaller total shows that the count stopped
    // before taking it in.
    EXPECT_LT(stopped.sizeOnDisk, 20'000u);

    // The same folder with an hour to spare: the count finishes and takes in the map file.
    const GameFacts whole = ReadGameFacts((temp.Path() / "Hero").string(),
                                          std::chrono::steady_clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(whole.sizeComplete);
    EXPECT_FALSE(whole.sizeCutShort);
    EXPECT_GE(whole.sizeOnDisk, 20'000u);
}

} // namespace
