#pragma once
// Opens the help file at its topic finder or at a numbered topic.
#include <QString>

class QWidget;

namespace velmora {

class HelpService {
public:
    virtual ~HelpService() = default;
    virtual void OpenFinder(QWidget* owner, const QString& helpFile) = 0;
    virtual void OpenTopic(QWidget* owner, const QString& helpFile, int topic) = 0;
};

} // namespace velmora
