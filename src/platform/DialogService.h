#pragma once
// Message boxes and the common dialogs. The Qt implementation shows real dialogs; tests use a
// fake that records every request exactly and answers as scripted.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/OpenFileRequest.h"

class QWidget;

namespace velmora {

enum class MessageIcon { None, Information, Warning, Error, Question };
// YesNoDefaultNo: Yes and No with No as the default button, for a question whose Yes cannot be
// undone.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class MessageResult { Ok, Cancel, Yes, No };

// What the font dialog edits: the font and the colour its text is drawn in.
struct FontChoice {
    QFont font;
    QColor colour;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual MessageResult ShowMessage(QWidget* owner, const QString& text, const QString& caption,
                                      MessageIcon icon, MessageButtons buttons) = 0;
    // An open-file dialog as the request describes it; the chosen file's host path, or
    // nullopt when the user cancels.
    virtual std::optional<QString> ChooseOpenFile(QWidget* owner,
                                                  const OpenFileRequest& request) = 0;
    // The same for choosing one or more files; nullopt when the user cancels.
    virtual std::optional<QStringList> ChooseOpenFiles(QWidget* owner,
                                                       const OpenFileRequest& request) = 0;
    // The system folder browser; nullopt when the user cancels.
    virtual std::optional<QString> BrowseForFolder(QWidget* owner, const QString& title) = 0;
    // The font dialog, with its effects (colour, underline, strike-out) and no size limits;
    // nullopt when the user cancels.
    virtual std::optional<FontChoice> ChooseFont(QWidget* owner, const FontChoice& initial) = 0;
    // A failure told with the lines that show why (a program's output) in a box that scrolls
    // when they are long, and the whole text they come from behind a 詳細 button; error icon
    // and an OK button. Where a backend has no such box, the lines follow the text.
    virtual void ShowReport(QWidget* owner, const QString& text, const QString& caption,
                            const QString& lines, const QString& details) {
        (void)details;
        ShowMessage(owner, lines.isEmpty() ? text : text + QStringLiteral("\n\n") + lines, caption,
                    MessageIcon::Error, MessageButtons::Ok);
    }
};

} // namespace velmora

namespace velmora {

// A failure's text as the application's error box shows it: with a full stop appended when it
// does not end in one.
inline QString ApplicationErrorText(QString text) {
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QChar(0x3002))) {
        text += QLatin1Char('.');
    }
    return text;
}

// The application's error box: the failure's text, the application title as caption and the
// error icon.
inline void ShowApplicationError(DialogService& dialogs, QWidget* owner, const QString& text) {
    dialogs.ShowMessage(owner, ApplicationErrorText(text), QStringLiteral("Velmora"),
                        MessageIcon::Error, MessageButtons::Ok);
}

} // namespace velmora
