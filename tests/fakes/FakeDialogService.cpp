/*
 * Plays the user's side of the dialogs without opening a window. Each request is recorded first,
 * then answered from the front of the queue for its kind, so a test fills the queues before the
 * code under test runs and reads the records afterwards. An empty queue gives a fixed answer
 * instead of blocking.
 */
#include "fakes/FakeDialogService.h"

namespace velmora {

MessageResult FakeDialogService::ShowMessage(QWidget* owner, const QString& text,
                                             const QString& caption, MessageIcon icon,
                                             MessageButtons buttons) {
    RecordedMessage message{owner, text, caption, icon, buttons};
    messages.push_back(message);
    if (onMessage) {
        // Called after recording and before the answer is chosen, so the handler finds this
        // message in the list and can still queue its answer. It gets the local copy, which stays
        // valid if a nested message makes the vector grow.
        onMessage(message);
    }
    if (!messageAnswers.empty()) {
        MessageResult answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // Without a script, a question is declined, so a test has to queue a Yes to get one.
    return (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoDefaultNo)
               ? MessageResult::No
               : MessageResult::Ok;
}

void FakeDialogService::ShowReport(QWidget* owner, const QString& text, const QString& caption,
                                   const QString& lines, const QString& details) {
    // Marked as a report, and takes nothing from messageAnswers, so a script for message boxes
    // keeps its order.
    RecordedMessage message{owner, text,  caption, MessageIcon::Error, MessageButtons::Ok,
                            true,  lines, details};
    messages.push_back(message);
    if (onMessage) {
        onMessage(message);
    }
}

std::optional<QString> FakeDialogService::BrowseForFolder(QWidget*, const QString& title) {
    folderTitles.push_back(title);
    // An unscripted dialog looks the same to the caller as a queued nullopt; the recorded title
    // shows that it was asked.
    if (folderAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

std::optional<QString> FakeDialogService::ChooseOpenFile(QWidget*, const OpenFileRequest& request) {
    openFileRequests.push_back(request);
    if (fileAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<QStringList> FakeDialogService::ChooseOpenFiles(QWidget*,
                                                              const OpenFileRequest& request) {
    openFilesRequests.push_back(request);
    if (filesAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = filesAnswers.front();
    filesAnswers.pop_front();
    return answer;
}

std::optional<FontChoice> FakeDialogService::ChooseFont(QWidget*, const FontChoice& initial) {
    fontRequests.push_back(initial);
    if (fontAnswers.empty()) {
        return std::nullopt;
    }
    auto answer = fontAnswers.front();
    fontAnswers.pop_front();
    return answer;
}

} // namespace velmora
