#pragma once
// Reaching a window's menu items as a user does: by their object names. An item is triggered
// only after checking that it is enabled, since a disabled item cannot be chosen.
#include <QAction>
#include <QObject>
#include <gtest/gtest.h>

namespace velmora {

// The action of that object name below the window; a test failure when there is none.
inline QAction* FindAction(QObject& window, const char* name) {
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) {
        ADD_FAILURE() << "no action named " << name;
    }
    return action;
}

// Whether the named action is enabled (false when there is none).
inline bool ActionEnabled(QObject& window, const char* name) {
    QAction* action = FindAction(window, name);
    return action != nullptr && action->isEnabled();
}

// Triggers the named action; a test failure when it is missing or disabled.
inline void TriggerAction(QObject& window, const char* name) {
    QAction* action = FindAction(window, name);
    if (action == nullptr) {
        return;
    }
    if (!action->isEnabled()) {
        ADD_FAILURE() << name << " is disabled";
        return;
    }
    action->trigger();
}

} // namespace velmora
