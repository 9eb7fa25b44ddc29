#pragma once
// The small icon of a Windows executable, read out of the resources of its PE file: the picture
// the tool bars show for a program and the project list for a game's RPG_RT.exe. The file is
// only read, never run. It is someone else's file, so any bytes are taken: every offset and
// size is checked against the bytes present, and anything that is not a well-formed icon gives
// none (the caller then shows its generic picture).
//
// Which image: the first icon group of the resources in the directory's own order (named groups
// come before numbered ones, so a "MAINICON" wins over group 1), in its first language; of the
// group's images the 16 x 16 one, else the smallest one larger than that, else the largest; of
// images of the same size the one with more bits per pixel, of equal ones the first. That
// image is the icon resource with the chosen entry's number, preferably in the group's language.
//
// The window side turns the result into a picture with Qt's ICO reader, which reads both kinds
// of image an icon holds:
//     QImage::fromData(QByteArray::fromStdString(IcoFileBytes(*icon)), "ICO")
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// One image of an executable's icon, its bytes as the executable stores them.
struct ExeIcon {
    // Png: a whole PNG file. Dib: a BITMAPINFOHEADER, the colour table, the colour bits and
    // the AND mask, the header's height counting both (twice the picture's height).
    enum class Kind { Png, Dib };
    Kind kind = Kind::Dib;
    int width = 0;  // 1 ... 256, from the icon group (where 0 stands for 256)
    int height = 0; // 1 ... 256
    // Bits per pixel from the icon group; an old group that gives none is taken by its colour
    // count (2 colours: 1, up to 16: 4, any other: 8).
    int bitCount = 0;
    std::string bytes;
};

// More than any executable with an icon needs; a larger file is not read at all.
inline constexpr std::size_t kMaxExeIconFileBytes = 64 * 1024 * 1024;

// The small icon of the executable whose whole file is exe (PE32 or PE32+); none when it has
// no icon or is not a well-formed executable.
std::optional<ExeIcon> ReadExeSmallIcon(std::string_view exe);

// The same for a file, by host path (UTF-8 on Linux). Only a regular file of at most maxBytes
// is read: a folder, a device or a FIFO gives none without blocking, as does a file that
// cannot be opened or read.
std::optional<ExeIcon> ReadExeSmallIconFile(const std::string& path,
                                            std::size_t maxBytes = kMaxExeIconFileBytes);

// A complete .ico file holding the one image: the 6-byte ICONDIR, one 16-byte ICONDIRENTRY
// and the image's bytes unchanged. This is what Qt's ICO reader (QImage::fromData(..., "ICO"))
// takes; an icon resource on its own is not a file any image reader knows.
std::string IcoFileBytes(const ExeIcon& icon);

} // namespace velmora
