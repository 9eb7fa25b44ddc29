#pragma once
// Cut, Copy, Paste and Delete of the selected folder's entries. Entries travel on the clipboard
// in the private format (field 0 and field 1 of each entry) together with a plain-text list of
// their paths for other programs. Only catalogue entries are removed, never project folders.
#include <QString>
#include <vector>

#include "platform/ClipboardService.h"

class QWidget;

namespace velmora {

class CatalogueHistory;
class DialogService;
class TCustomItem;
class ProjectListController;

class EntryTransfer {
public:
    EntryTransfer(ProjectListController& rows, ClipboardService& clipboard, DialogService& dialogs,
                  QWidget* owner, QString itemDataFormat);

    // Copies the selected entries, then removes them, without asking. Entries that could not
    // be put on the clipboard are kept. Nothing while the list shows every folder.
    void ListView_Cut();
    // Puts the selected entries on the clipboard in both forms.
    void ListView_Copy();
    // Inserts the entries of a private block, in their order, after the first selected row's
    // entry, or appends them; afterwards they are the selected rows (those a filter shows), the
    // focus on the first of them. Nothing while the list shows every folder.
    void ListView_Paste();
    // Asks, then removes the selected entries.
    void ListView_Delete();

    // The clipboard offers the private format.
    bool CanPaste() const;
    // Where Cut, Paste and Delete are recorded as steps that can be taken back; none: nowhere.
    void SetHistory(CatalogueHistory* history) { history_ = history; }

    // The plain-text companion's MIME type: the desktop's text, UTF-8.
    static QString PlainTextFormat();
    // Entries in both forms, as Copy puts them on the clipboard (and a drag carries them).
    static ClipboardService::Formats FormatsOf(const std::vector<const TCustomItem*>& entries,
                                               const QString& itemDataFormat);

private:
    // False when nothing reached the clipboard.
    bool CopySelectedEntries(const QString& caption);
    void ShowClipboardOpenError(const QString& caption);

    ProjectListController& rows_;
    ClipboardService& clipboard_;
    DialogService& dialogs_;
    QWidget* owner_;
    QString itemDataFormat_;
    CatalogueHistory* history_ = nullptr;
};

} // namespace velmora
