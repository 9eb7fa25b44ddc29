#pragma once
// DialogService with Qt's message box, file, folder and font dialogs.
#include "platform/DialogService.h"

namespace velmora {

class QtDialogService : public DialogService {
public:
    MessageResult ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) override;
    std::optional<QString> ChooseFile(QWidget* owner, const QString& title,
                                      const QString& filter) override;
    std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) override;
};

} // namespace velmora
