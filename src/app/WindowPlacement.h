#pragma once
// Where a top-level window stands on the desktop, as the layout stores it: the top-left corner
// of its frame, the size of its client area and whether it is maximised. The corner is the
// frame's also when the native window was made before the window was placed (a message box
// shown at start-up makes it, and a window made so would otherwise take the corner for its
// client area and creep up by its title bar on every such start). While the window is
// maximised, the place it had before is the one kept, for when it is restored.
//
// A place restored from the layout is moved and shrunk to lie within the free area of the
// screen it was on (the screen it overlaps most, else the primary one): a layout saved on a
// larger screen, or on a screen that is gone, must not leave the frame's buttons and the
// status bar out of reach. The frame's borders count once the window manager has told them.
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "settings/LayoutValues.h"

namespace velmora {

class WindowPlacement : public QObject {
    Q_OBJECT
public:
    explicit WindowPlacement(QWidget& window);
    ~WindowPlacement() override;

    // Places the window, within the screen's free area; with maximised set it is shown
    // maximised and goes back to that place when restored. Applied before the window is shown.
    void Apply(const WindowRect& normal, bool maximised);
    // The place of the window when it is not maximised, and whether it is maximised now.
    WindowRect Normal() const;
    bool Maximised() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InNormalState() const;
    // Moves and shrinks the frame (client area and borders) into the free area of its screen.
    void FitOnScreen();

    QWidget& window_;
    // Where the client area sits in the frame, last seen while the window was shown in its
    // normal state; a maximised frame may have other borders.
    QPoint normalFrameOffset_;
    bool normalFrameSeen_ = false;
    // The place given to Apply, for a window that has not been shown restored since.
    std::optional<WindowRect> applied_;
    // After a restored window is shown, until the window manager has given it its borders
    // (for a short while at most): the frame is fitted once more with them.
    bool fitPending_ = false;
    QTimer bordersWatch_;
    QElapsedTimer sinceShown_;
};

} // namespace velmora
