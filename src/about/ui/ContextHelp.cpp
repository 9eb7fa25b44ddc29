#include "about/ui/ContextHelp.h"

#include <QShortcut>
#include <QTabWidget>
#include <QWidget>

#include "platform/HelpService.h"

namespace velmora {
namespace {

int OwnTopic(const QWidget* widget) {
    if (widget == nullptr) {
        return -1;
    }
    bool ok = false;
    int topic = widget->property(kHelpTopicProperty).toInt(&ok);
    // 0 is "no topic", as in the numbering of the help file, so the search goes on outward.
    return ok && topic > 0 ? topic : -1;
}

} // namespace

int ContextHelpTopic(const QWidget* focused, const QWidget* dialog) {
    const QWidget* widget = focused != nullptr ? focused : dialog;
    while (widget != nullptr) {
        // From the tab bar the way up skips the page; the page in view comes first all the same.
        if (auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            if (int topic = OwnTopic(tabs->currentWidget()); topic > 0) {
                return topic;
            }
        }
        if (int topic = OwnTopic(widget); topic > 0) {
            return topic;
        }
        if (widget == dialog || widget->isWindow()) {
            break;
        }
        widget = widget->parentWidget();
    }
    return OwnTopic(dialog);
}

void InstallContextHelp(QWidget* dialog, HelpService& help, QString helpFile) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, dialog,
                     [dialog, &help, helpFile = std::move(helpFile)] {
                         int topic = ContextHelpTopic(dialog->focusWidget(), dialog);
                         if (topic > 0) {
                             help.OpenTopic(dialog, helpFile, topic);
                         }
                     });
}

} // namespace velmora
