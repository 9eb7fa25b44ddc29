// Any bytes as a Windows executable: the icon reader must neither crash, read out of bounds nor
// hang, and an icon it hands over must be what it says it is. The seeds in
// fuzz/corpus/exe_icon_fuzzer are built like the test executables of tests/launch/exe_icon (see
// its CMakeLists.txt): depths-32 and no-icon-32 as there, smaller-only-64 from smaller-only.rc
// for 64 bits, and named-group-first-32 from an .rc with 1 ICON "smaller-only.ico" and
// MAINICON ICON "depths.ico".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "launch/ExeIconReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view exe(reinterpret_cast<const char*>(data), size);
    const auto icon = velmora::ReadExeSmallIcon(exe);
    if (!icon) {
        return 0;
    }
    const std::string& bytes = icon->bytes;
    const bool sized = icon->width >= 1 && icon->width <= 256 && icon->height >= 1 &&
                       icon->height <= 256 && icon->bitCount >= 1 && bytes.size() <= size;
    const bool png = bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    const bool dib = bytes.size() >= 40 && bytes.compare(0, 4, std::string("\x28\0\0\0", 4)) == 0;
    const bool kindHolds = icon->kind == velmora::ExeIcon::Kind::Png ? png : dib;
    const std::string ico = velmora::IcoFileBytes(*icon);
    const bool wrapped =
        ico.size() == 22 + bytes.size() && ico.compare(22, bytes.size(), bytes) == 0;
    if (!sized || !kindHolds || !wrapped) {
        __builtin_trap();
    }
    return 0;
}
