#pragma once
// Records every dialog request exactly and answers from a script (first in, first out).
#include <QFont>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/DialogService.h"

namespace velmora {

struct RecordedMessage {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // A report (ShowReport): its lines and the whole text behind its details.
    bool report = false;
    QString lines;
    QString details;
};

class FakeDialogService : public DialogService {
public:
    MessageResult ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override;
    std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) override;
    std::optional<QString> ChooseOpenFile(QWidget* owner, const OpenFileRequest& request) override;
    std::optional<QStringList> ChooseOpenFiles(QWidget* owner,
                                               const OpenFileRequest& request) override;
    std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) override;
    // Recorded among the messages (error icon, OK).
    void ShowReport(QWidget* owner, const QString& text, const QString& caption,
                    const QString& lines, const QString& details) override;

    // Scripted answers; a message box without a scripted answer gets Ok (or No for Yes/No).
    std::deque<MessageResult> messageAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QStringList>> filesAnswers;
    std::deque<std::optional<FontChoice>> fontAnswers;
    // Runs while a message box is "open", e.g. to look at the window behind it.
    std::function<void(const RecordedMessage&)> onMessage;

    std::vector<RecordedMessage> messages;
    // Each open-file request as it was made; answered from fileAnswers.
    std::vector<OpenFileRequest> openFileRequests;
    // Each request for one or more files; answered from filesAnswers.
    std::vector<OpenFileRequest> openFilesRequests;
    std::vector<QString> folderTitles;
    // The font each font dialog opened with.
    std::vector<FontChoice> fontRequests;
};

} // namespace velmora
