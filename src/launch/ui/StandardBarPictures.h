#pragma once
// The ten pictures of the standard bar, 18 x 16, drawn for Velmora as scalable pictures so
// that they stay sharp at every screen scale. The main menu shows the same pictures beside the
// items of the same commands, as 16 x 16 copies: every picture keeps its outer two columns
// empty, so the copy is the picture whole.
#include <QIcon>
#include <QList>
#include <QSize>

namespace velmora {

// Indexes into the standard bar's picture list.
enum NmlBarPicture : int {
    PictureCut = 0,
    PictureCopy = 1,
    PicturePaste = 2,
    PictureRpgSearch = 3,
    PictureHelp = 4,
    PictureGameStart = 5,
    PictureThukuruExecute = 6,
    PictureDeleteListItem = 7,
    PictureOpenProjectFolder = 8,
    PictureTestPlay = 9,
};
inline constexpr int kNmlBarPictureCount = 10;
inline constexpr QSize kNmlBarPictureSize(18, 16);

// The pictures in index order.
QList<QIcon> NmlBarPictures();

// A bar picture as a menu shows it: its middle 16 columns, sharp at scale 1 and 2.
QIcon MenuPictureOf(const QIcon& barPicture);

} // namespace velmora
