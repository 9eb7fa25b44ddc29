#pragma once
// Runs a modal dialog's exec() in a test: `whileShown` acts on the open dialog; a dialog that
// is still open after a few seconds is closed, so a broken close fails the test instead of
// hanging it.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace velmora {

inline int RunModal(const std::function<int()>& exec, const std::function<void()>& whileShown) {
    QTimer::singleShot(0, whileShown);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            open->close();
        }
    });
    guard.start(5000);
    return exec();
}

} // namespace velmora
