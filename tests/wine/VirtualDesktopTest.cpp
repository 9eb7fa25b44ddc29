/*
 * Checks which texts ParseDesktopSize accepts and how a size becomes the arguments of Wine's
 * explorer. Blanks and a capital X pass, while signs, full-width digits and extra parts do not,
 * and a width must lie between 1 and 16384.
 */
#include "wine/VirtualDesktop.h"

#include <gtest/gtest.h>

using namespace velmora::wine;

TEST(VirtualDesktop, SizesAndExplorersArguments) {
    struct Case {
        const char* text;
        int width; // 0: no size
        int height;
    };
    const Case cases[] = {
        {"640x480", 640, 480},
        {" 800 X 600 ", 800, 600},
        {"16384x1", 16384, 1},
        {"0x480", 0, 0},
        {"16385x480", 0, 0},
        {"640x", 0, 0},
        {"x480", 0, 0},
        {"640*480", 0, 0},
        {"640x480x2", 0, 0},
        {"-640x480", 0, 0},
        {"", 0, 0},
        {"６４０x480", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto size = ParseDesktopSize(c.text);
        EXPECT_EQ(size.has_value(), c.width != 0);
        if (size) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
    // The size appears twice, first within the desktop's name and then as its dimensions, so
    // desktops of different sizes have different names.
    EXPECT_EQ(VirtualDesktopArguments({800, 600}),
              (std::vector<std::string>{"explorer", "/desktop=Velmora-800x600,800x600"}));
    EXPECT_TRUE(ParseDesktopSize(kDefaultDesktopSize).has_value());
}
