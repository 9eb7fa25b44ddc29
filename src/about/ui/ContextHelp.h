#pragma once
// F1 inside a dialog: the topic of the focused control, or of the nearest enclosing widget
// that carries one (its page, the page control, the dialog). A widget's topic is its dynamic
// property "helpTopic" (an int).
#include <QString>

class QWidget;

namespace velmora {

class HelpService;

inline constexpr char kHelpTopicProperty[] = "helpTopic";

// The topic F1 opens with `focused` having the focus inside `dialog`; -1 when neither the
// control nor anything around it up to the dialog has a topic above 0. For a tab widget the page in
// view speaks before the tab widget itself.
int ContextHelpTopic(const QWidget* focused, const QWidget* dialog);

// Makes F1 in `dialog` open that topic of `helpFile`, with the dialog as the asking window.
// `help` must outlive the dialog.
void InstallContextHelp(QWidget* dialog, HelpService& help, QString helpFile);

} // namespace velmora
