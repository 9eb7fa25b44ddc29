// The standard bar's own pictures: ten of 18 x 16, drawn to scale rather than enlarged, and
// the menu's 16 x 16 copies that lose nothing of them.
#include "launch/ui/StandardBarPictures.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

QImage Render(const QIcon& icon, int scale) {
    return icon.pixmap(kNmlBarPictureSize, scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

int DrawnPixels(const QImage& image, int fromColumn, int toColumn) {
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = fromColumn; x < toColumn; ++x) {
            drawn += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
        }
    }
    return drawn;
}

} // namespace

TEST(StandardBarPictures, TenPicturesDrawnToScaleInsideTheirMiddleColumns) {
    const QList<QIcon> pictures = NmlBarPictures();
    ASSERT_EQ(pictures.size(), kNmlBarPictureCount);
    std::vector<QImage> seen;
    for (int i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        for (int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            const QImage image = Render(pictures[i], scale);
            ASSERT_EQ(image.size(), kNmlBarPictureSize * scale);
            // A picture, not a speck: at least a quarter of the cell is drawn.
            EXPECT_GE(DrawnPixels(image, 0, image.width()), image.width() * image.height() / 4);
            // The outer column on each side stays empty, so that the menu's copy is whole.
            EXPECT_EQ(DrawnPixels(image, 0, scale), 0);
            EXPECT_EQ(DrawnPixels(image, image.width() - scale, image.width()), 0);
        }
        // Drawn anew at twice the size, not the small picture enlarged.
        const QImage small = Render(pictures[i], 1);
        const QImage large = Render(pictures[i], 2);
        EXPECT_NE(large, small.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        EXPECT_NE(large,
                  small.scaled(large.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        for (const QImage& other : seen) {
            EXPECT_NE(small, other);
        }
        seen.push_back(small);
    }
}

TEST(StandardBarPictures, MenuCopyIsTheMiddleOfThePictureAtEachScale) {
    for (const QIcon& picture : NmlBarPictures()) {
        const QIcon menu = MenuPictureOf(picture);
        for (int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            const QImage copy =
                menu.pixmap(QSize(16, 16), scale).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(copy.size(), QSize(16, 16) * scale);
            EXPECT_EQ(copy, Render(picture, scale).copy(scale, 0, 16 * scale, 16 * scale));
        }
    }
}
