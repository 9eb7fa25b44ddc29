/*
 * Shows modal Qt dialogs and translates between the program's own enums and types and Qt's. Each
 * call blocks in the dialog's event loop until the user answers, and nothing is kept from one call
 * to the next. A folder or font dialog left without a choice comes back as nullopt.
 */
#include "platform/QtDialogService.h"

#include <QFileDialog>
#include <QMessageBox>

#include "platform/FontColourDialog.h"

namespace velmora {

MessageResult QtDialogService::ShowMessage(QWidget* owner, const QString& text,
                                           const QString& caption, MessageIcon icon,
                                           MessageButtons buttons) {
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    // The same two buttons as YesNo, but Enter answers No unless the user moves to Yes.
    case MessageButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    case QMessageBox::Ok:
        return MessageResult::Ok;
    // Takes in Cancel and whatever else is not named above. Escape or closing the window counts as
    // the button Qt picks for it: Cancel where there is one, No in a Yes/No box, and Ok when it
    // stands alone.
    default:
        return MessageResult::Cancel;
    }
}

std::optional<QString> QtDialogService::BrowseForFolder(QWidget* owner, const QString& title) {
    QString folder = QFileDialog::getExistingDirectory(owner, title);
    // Qt reports a cancelled dialog as an empty string, which must not reach the caller as a path.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

std::optional<FontChoice> QtDialogService::ChooseFont(QWidget* owner, const FontChoice& initial) {
    FontColourDialog dialog(initial, owner);
    // The choice is read only after acceptance, so what was tried in a cancelled dialog is
    // dropped.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}

} // namespace velmora
