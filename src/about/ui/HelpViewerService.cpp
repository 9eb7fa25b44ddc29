#include "about/ui/HelpViewerService.h"

#include <QApplication>
#include <QWindow>

#include "about/ui/HelpWindow.h"

namespace velmora {

HelpViewerService::HelpViewerService(QString filesNote) : filesNote_(std::move(filesNote)) {}

HelpViewerService::~HelpViewerService() {
    // A widget cannot be destroyed once the application object is gone; the process is
    // ending then anyway.
    if (QCoreApplication::instance() == nullptr) {
        (void)window_.release();
    }
}

void HelpViewerService::OpenFinder(QWidget* owner, const QString& helpFile) {
    WindowFor(owner).ShowFinder(helpFile);
}

void HelpViewerService::OpenTopic(QWidget* owner, const QString& helpFile, int topic) {
    WindowFor(owner).ShowTopic(helpFile, topic);
}

HelpWindow& HelpViewerService::WindowFor(QWidget* owner) {
    if (!window_) {
        // No parent: the window must outlive the dialog that first asked for help.
        window_ = std::make_unique<HelpWindow>();
        window_->SetFilesNote(filesNote_);
    }
    window_->show();
    // A modal dialog blocks every other top-level window, so help asked for from inside one
    // could not be scrolled or clicked until the dialog closed. Made transient for that
    // dialog, the help window stays usable; the link is a weak one and ends with the dialog.
    QWidget* asking = owner != nullptr ? owner->window() : nullptr;
    QWindow* transientFor = nullptr;
    if (asking != nullptr && asking->isModal() && asking->windowHandle() != nullptr) {
        transientFor = asking->windowHandle();
    }
    if (QWindow* handle = window_->windowHandle()) {
        handle->setTransientParent(transientFor);
    }
    return *window_;
}

} // namespace velmora
