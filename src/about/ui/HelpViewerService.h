#pragma once
// The help service of the desktop program: one help window for the whole run, made on first
// use, that lives on after the window that asked for it has closed.
#include <QString>
#include <memory>

#include "platform/HelpService.h"

namespace velmora {

class HelpWindow;

class HelpViewerService : public HelpService {
public:
    // filesNote: where the catalogue and settings files are on this computer, for the help
    // window to show.
    explicit HelpViewerService(QString filesNote = {});
    ~HelpViewerService() override;

    void OpenFinder(QWidget* owner, const QString& helpFile) override;
    void OpenTopic(QWidget* owner, const QString& helpFile, int topic) override;

    // The window, once a help request has made it; nullptr before.
    HelpWindow* Window() const { return window_.get(); }

private:
    HelpWindow& WindowFor(QWidget* owner);

    QString filesNote_;
    std::unique_ptr<HelpWindow> window_;
};

} // namespace velmora
