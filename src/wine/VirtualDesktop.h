#pragma once
// A Wine virtual desktop for a game: a window of the game's size in which a full-screen game
// changes no more than that window, never the screen's resolution. Started as Wine's explorer
// with the desktop's name and size before the game's own command line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::wine {

// The games' own size, and the desktop's unless the settings say another.
inline constexpr const char* kDefaultDesktopSize = "640x480";

struct DesktopSize {
    int width = 0;
    int height = 0;
};

// "640x480" (blanks allowed around the numbers, "X" as well as "x"): nullopt for anything else, or
// a side outside 1..16384.
std::optional<DesktopSize> ParseDesktopSize(std::string_view text);

// What comes between the Wine command and the program: explorer and its desktop, named after
// its size so that games of one size share one desktop.
std::vector<std::string> VirtualDesktopArguments(DesktopSize size);

} // namespace velmora::wine
