#pragma once
// Gives the keyboard back when one of our windows closes. The Windows shell activates a
// dialog's owner when the dialog goes; X does not: without a window manager the keyboard
// focus falls to the root window, and a window manager may leave it nowhere, so that no key
// reaches the program until the user clicks into it. When a window of ours that held the
// keyboard is hidden and no window of ours has it afterwards, the window now in front (the
// modal dialog still open, else the closed window's owner, else the main window) is
// activated, and with it the control that had the focus there (the list or the tree). A
// dialog opened from the menu bar by its keys (Alt+H, A) leaves the menu bar holding the
// focus it only borrows: the main window's last control gets it back instead.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velmora {

class WindowFocusReturn : public QObject {
    Q_OBJECT
public:
    // mainWindow: the window that takes the keyboard when nothing else is in front.
    explicit WindowFocusReturn(QWidget& mainWindow);
    ~WindowFocusReturn() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ScheduleReturn(QWidget* owner);
    void ReturnFocus(QPointer<QWidget> owner);

    void FocusChanged(QWidget* now);

    QWidget& mainWindow_;
    QPointer<QWidget> lastControl_; // of the main window, never its menu bar
    bool pending_ = false;
};

} // namespace velmora
