/*
 * Turns the desktop size setting into numbers and those into the explorer arguments. Parsing is
 * strict, so text that is not exactly two sides in range yields nullopt rather than a guess.
 */
#include "wine/VirtualDesktop.h"

#include <charconv>

namespace velmora::wine {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<int> Side(std::string_view text) {
    int value = 0;
    // from_chars takes neither leading blanks nor a plus sign, and end must reach the end of the
    // text: "640x480x2" splits at the first x, and "480x2" is refused for its tail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > 16384) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<DesktopSize> ParseDesktopSize(std::string_view text) {
    text = Trimmed(text);
    const std::size_t separator = text.find_first_of("xX");
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = Side(Trimmed(text.substr(0, separator)));
    const auto height = Side(Trimmed(text.substr(separator + 1)));
    if (!width || !height) {
        return std::nullopt;
    }
    return DesktopSize{*width, *height};
}

// A size of 640 by 480 gives explorer and /desktop=Velmora-640x480,640x480.
std::vector<std::string> VirtualDesktopArguments(DesktopSize size) {
    const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
    return {"explorer", "/desktop=Velmora-" + text + "," + text};
}

} // namespace velmora::wine
