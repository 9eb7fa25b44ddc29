#include "platform/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace velmora {
namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Take(T* reply) {
    return Reply<T>(reply, &std::free);
}

// An atom that exists already; XCB_ATOM_NONE when nobody has made it.
xcb_atom_t ExistingAtom(xcb_connection_t* c, const char* name) {
    const auto reply = Take(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether the window manager of this screen says it takes activation requests (as Qt looks
// it up before sending one instead of asking for the focus itself).
bool ManagerTakesActivation(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t supported = ExistingAtom(c, "_NET_SUPPORTED");
    const xcb_atom_t active = ExistingAtom(c, "_NET_ACTIVE_WINDOW");
    if (supported == XCB_ATOM_NONE || active == XCB_ATOM_NONE) {
        return false;
    }
    const auto reply = Take(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto* end = atoms + xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, end, active) != end;
}

void FocusNow(QWidget& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
    if (c == nullptr) {
        return; // not on X
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto geometry = Take(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const auto attributes =
        Take(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    // Only a viewable window can have the focus; one still being mapped is activated by Qt
    // once it is.
    if (!geometry || !attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
        ManagerTakesActivation(c, geometry->root)) {
        return;
    }
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    xcb_flush(c);
}

} // namespace

void ActivateAtUsersRequest(QWidget& window) {
    window.raise();
    window.activateWindow();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        FocusNow(window);
    }
}

} // namespace velmora
