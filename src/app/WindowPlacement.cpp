#include "app/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace velmora {
namespace {

// How long after its showing a restored window waits for the window manager's borders.
constexpr int kBordersWaitMs = 2000;

// The screen a frame is on: the one it overlaps most, else the primary one.
QScreen* ScreenOf(const QRect& frame) {
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best != nullptr ? best : QGuiApplication::primaryScreen();
}

// The frame shrunk to the area where it is larger and moved into it.
QRect FittedInto(QRect frame, const QRect& area) {
    if (area.isEmpty()) {
        return frame;
    }
    frame.setWidth(std::min(frame.width(), area.width()));
    frame.setHeight(std::min(frame.height(), area.height()));
    if (frame.right() > area.right()) {
        frame.moveRight(area.right());
    }
    if (frame.bottom() > area.bottom()) {
        frame.moveBottom(area.bottom());
    }
    if (frame.left() < area.left()) {
        frame.moveLeft(area.left());
    }
    if (frame.top() < area.top()) {
        frame.moveTop(area.top());
    }
    return frame;
}

QRect AvailableAreaFor(const QRect& frame) {
    QScreen* screen = ScreenOf(frame);
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
    bordersWatch_.setInterval(50);
    connect(&bordersWatch_, &QTimer::timeout, this, [this] {
        const bool bordersKnown = window_.frameGeometry() != window_.geometry();
        if (!fitPending_ || bordersKnown || sinceShown_.elapsed() > kBordersWaitMs) {
            if (fitPending_ && bordersKnown && InNormalState()) {
                FitOnScreen();
            }
            fitPending_ = false;
            bordersWatch_.stop();
        }
    });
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
    // The borders are not known before the window manager has framed the window: the client
    // area is fitted first, the frame once it is shown.
    const QRect fitted =
        FittedInto(QRect(normal.Left, normal.Top, normal.Width, normal.Height),
                   AvailableAreaFor(QRect(normal.Left, normal.Top, normal.Width, normal.Height)));
    window_.move(fitted.topLeft());
    window_.resize(fitted.size());
    applied_ = WindowRect{fitted.top(), fitted.left(), fitted.width(), fitted.height()};
    fitPending_ = true;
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

void WindowPlacement::FitOnScreen() {
    const QRect frame = window_.frameGeometry();
    const QRect fitted = FittedInto(frame, AvailableAreaFor(frame));
    if (fitted == frame) {
        return;
    }
    const QSize borders = frame.size() - window_.geometry().size();
    window_.move(fitted.topLeft());
    window_.resize(fitted.size() - borders);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Show && fitPending_ &&
        !bordersWatch_.isActive()) {
        sinceShown_.start();
        bordersWatch_.start();
    }
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        window_.isVisible() && InNormalState()) {
        normalFrameOffset_ = window_.geometry().topLeft() - window_.frameGeometry().topLeft();
        normalFrameSeen_ = true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmora
