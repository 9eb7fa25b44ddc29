#pragma once
// Bringing one of our windows to the front with the keyboard when the user asked for it
// elsewhere (a second start of the program). Qt asks X for the focus with the time of the
// last X event this process happened to receive. Without a window manager the X server
// ignores a focus request older than the last change of focus, such as the one to the other
// instance's message box: the window stayed behind whenever nothing had reached this process
// since, as when the box was answered with the mouse away from our window. There the focus is
// asked for as of now. A window manager that takes activation requests decides by itself;
// Qt's request goes to it unchanged.
class QWidget;

namespace velmora {

// Raises and activates a top-level window that is shown.
void ActivateAtUsersRequest(QWidget& window);

} // namespace velmora
