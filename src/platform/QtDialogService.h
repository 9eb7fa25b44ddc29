/*
 * Declares the Qt implementation of the program's dialogs, whose bodies are spread over several
 * source files by kind of dialog. The class has no fields: what a dialog needs comes in as
 * arguments, and what the user chose goes out as the result.
 */
#pragma once
// DialogService with Qt's message box, file, folder and font dialogs.
#include "platform/DialogService.h"

namespace velmora {

class QtDialogService : public DialogService {
public:
    MessageResult ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) override;
    // In QtOpenFileDialog.cpp.
    std::optional<QString> ChooseOpenFile(QWidget* owner, const OpenFileRequest& request) override;
    // nullopt when nothing was chosen; a list that is returned holds at least one path.
    std::optional<QStringList> ChooseOpenFiles(QWidget* owner,
                                               const OpenFileRequest& request) override;
    std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) override;
    // In ReportDialog.cpp.
    void ShowReport(QWidget* owner, const QString& text, const QString& caption,
                    const QString& lines, const QString& details) override;
};

} // namespace velmora
