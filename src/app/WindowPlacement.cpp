#include "app/WindowPlacement.h"

#include <QEvent>
#include <QWindow>

namespace velmora {

WindowPlacement::WindowPlacement(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

WindowPlacement::~WindowPlacement() {
    window_.removeEventFilter(this);
}

bool WindowPlacement::InNormalState() const {
    return (window_.windowState() &
            (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
}

void WindowPlacement::Apply(const WindowRect& normal, bool maximised) {
    if (!window_.isVisible() && window_.testAttribute(Qt::WA_WState_Created) &&
        window_.windowHandle() != nullptr) {
        // A dialog shown with this window as its owner has made the native window already,
        // and a native window never shown takes move() for its client area. Released now, it
        // is made again when the window is shown, placed by its frame.
        window_.windowHandle()->destroy();
    }
    window_.move(normal.Left, normal.Top);
    window_.resize(normal.Width, normal.Height);
    applied_ = normal;
    normalFrameSeen_ = false;
    if (maximised) {
        window_.setWindowState(window_.windowState() | Qt::WindowMaximized);
    }
}

bool WindowPlacement::Maximised() const {
    return window_.isMaximized();
}

WindowRect WindowPlacement::Normal() const {
    if (InNormalState()) {
        return {window_.pos().y(), window_.pos().x(), window_.width(), window_.height()};
    }
    if (!normalFrameSeen_ && applied_) {
        // Maximised ever since it was placed: the place it was given.
        return *applied_;
    }
    // Qt keeps the client area's place before the maximising; the frame goes around it.
    const QRect client = window_.normalGeometry();
    return {client.top() - normalFrameOffset_.y(), client.left() - normalFrameOffset_.x(),
            client.width(), client.height()};
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        window_.isVisible() && InNormalState()) {
        normalFrameOffset_ = window_.geometry().topLeft() - window_.frameGeometry().topLeft();
        normalFrameSeen_ = true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
