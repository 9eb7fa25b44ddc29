#include "app/WindowFocusReturn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace velmora {
namespace {

// Windows that never take the keyboard from the window they belong to.
bool IsTransientAid(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen ||
           type == Qt::Desktop || type == Qt::SubWindow;
}

} // namespace

WindowFocusReturn::WindowFocusReturn(QWidget& mainWindow)
    : QObject(&mainWindow), mainWindow_(mainWindow) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
    // A dialog closed before the desktop's activation of it arrived is activated when it has
    // already gone, and the keyboard then belongs to no window: given back as after a close.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (now != nullptr && !now->isVisible()) {
            ScheduleReturn(nullptr);
        }
    });
}

void WindowFocusReturn::FocusChanged(QWidget* now) {
    if (now != nullptr && now->window() == &mainWindow_ &&
        qobject_cast<QMenuBar*>(now) == nullptr && qobject_cast<QMenu*>(now) == nullptr) {
        lastControl_ = now;
    }
}

WindowFocusReturn::~WindowFocusReturn() {
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

bool WindowFocusReturn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Hide || !watched->isWidgetType()) {
        return false;
    }
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || window == &mainWindow_ || IsTransientAid(*window)) {
        return false;
    }
    // Only a window that held the keyboard leaves it behind.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != window) {
        return false;
    }
    QWidget* owner = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
    // Looked at once the hide is over and whatever follows it has been shown: the dialog
    // that replaces this one (the progress dialog after the search options) takes it itself.
    ScheduleReturn(owner);
    return false;
}

void WindowFocusReturn::ScheduleReturn(QWidget* owner) {
    if (!pending_) {
        pending_ = true;
        QTimer::singleShot(0, this,
                           [this, owner = QPointer<QWidget>(owner)] { ReturnFocus(owner); });
    }
}

void WindowFocusReturn::ReturnFocus(QPointer<QWidget> owner) {
    pending_ = false;
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active->isVisible()) {
        return; // the keyboard went somewhere of ours
    }
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr || !target->isVisible()) {
        target = (owner != nullptr && owner->isVisible()) ? owner.data() : &mainWindow_;
    }
    if (!target->isVisible()) {
        return;
    }
    target->activateWindow();
    // The control that had the focus in that window gets it back (Qt remembers it per window,
    // but counts the menu bar's borrowed focus).
    QWidget* control = target->focusWidget();
    if (target == &mainWindow_ && lastControl_ != nullptr && lastControl_->isVisible()) {
        control = lastControl_;
    }
    if (control != nullptr) {
        control->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace velmora
