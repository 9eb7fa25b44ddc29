/*
 * Checks how a project's path becomes a log file name: a readable part from the last folder, a
 * dash, 16 characters that differ for equal folder names in different places, and .log.
 */
#include "launch/GameLogName.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(GameLogName, OneNamePerProjectThatAFolderCanHold) {
    const std::string hero = gamelog::LogNameOf("C:\\Games\\Hero\\");
    EXPECT_EQ(hero.substr(0, 5), "Hero-");
    EXPECT_EQ(hero.size(), 5 + 16 + 4);
    EXPECT_EQ(hero.substr(hero.size() - 4), ".log");
    EXPECT_EQ(gamelog::LogNameOf("C:\\Games\\Hero"), hero);
    EXPECT_NE(gamelog::LogNameOf("D:\\Games\\Hero\\"), hero); // the same name elsewhere
    EXPECT_EQ(gamelog::PreviousLogNameOf("C:\\Games\\Hero\\"), hero + ".1");

    struct Case {
        std::string project;
        std::string shown; // the name's part before the hash
    };
    std::vector<Case> cases = {
        {"/games/\x83\x51\x81\x5b\x83\x80/", "ゲーム"},
        {"C:\\Games\\..\\", "project"},
        {"/games/.hidden/", "hidden"},
        {"/games/a\x01"
         "b/",
         "ab"},
        {"/", "project"},
        {"C:\\Games\\\x81", "project"}, // no CP932 text
        {"/g/" + std::string(100, 'x') + "/", std::string(60, 'x')},
    };
    // Cut on a character: x and 19 of 30 full-width b (3 bytes each in UTF-8) in 60 bytes.
    std::string longJapanese = "/g/x", nineteen = "x";
    // Each pass adds one two-byte CP932 character; 1 + 19 * 3 = 58 bytes fit in 60, and a
    // twentieth would make 61.
    for (int i = 0; i < 30; ++i) {
        longJapanese += "\x82\x82";
        nineteen += i < 19 ? "ｂ" : "";
    }
    cases.push_back({longJapanese + "/", nineteen});
    for (const auto& c : cases) {
        const std::string name = gamelog::LogNameOf(c.project);
        // The 21 characters cut off are the dash, the 16 of the hash and .log (1 + 16 + 4), which
        // leaves the readable part.
        EXPECT_EQ(name.substr(0, name.size() - 21), c.shown) << c.project;
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
}
