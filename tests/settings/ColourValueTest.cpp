/*
 * Pins down how a colour is held in one int32_t: a top byte of 0x80 marks a system colour, and a
 * plain colour keeps red, green and blue from the lowest byte up.
 */
#include "settings/ColourValue.h"

#include <gtest/gtest.h>

using namespace velmora::colour;

TEST(ColourValue, PlainAndSystemColours) {
    EXPECT_EQ(DefaultTextColour, -2147483640);
    EXPECT_EQ(MakeSystemColour(SystemWindow), static_cast<int32_t>(0x80000005u));
    EXPECT_EQ(White, 16777215);

    struct Case {
        int32_t value;
        bool system;
        int index;
    };
    // -2147483640 is 0x80000008, so its index is the low byte, 8. The index is the low byte for
    // plain values too: 0x7FFFFFFF is no system colour yet gives 255.
    const Case cases[] = {
        {-2147483640, true, 8},
        {static_cast<int32_t>(0x80000005u), true, 5},
        {static_cast<int32_t>(0x800000FFu), true, 255},
        {0x00FFFFFF, false, 255},
        {0, false, 0},
        {static_cast<int32_t>(0xFF000008u), false, 8}, // not the 0x80 form
        {0x7FFFFFFF, false, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSystemColour(c.value), c.system) << c.value;
        EXPECT_EQ(SystemColourIndex(c.value), c.index) << c.value;
    }
}

TEST(ColourValue, RedIsTheLowestByte) {
    int32_t value = MakeRgb(0x12, 0x34, 0x56);
    EXPECT_EQ(value, 0x00563412);
    EXPECT_EQ(RedOf(value), 0x12);
    EXPECT_EQ(GreenOf(value), 0x34);
    EXPECT_EQ(BlueOf(value), 0x56);
    EXPECT_EQ(MakeRgb(255, 0, 0), 255);
    EXPECT_EQ(BlueOf(White), 255);
    EXPECT_FALSE(IsSystemColour(MakeRgb(255, 255, 255)));
}
