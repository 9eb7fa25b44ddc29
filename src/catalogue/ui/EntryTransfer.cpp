#include "catalogue/ui/EntryTransfer.h"

#include <string>
#include <vector>

#include "catalogue/ClipboardText.h"
#include "catalogue/FieldLimits.h"
#include "catalogue/ui/CatalogueHistory.h"
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ShownFields.h"
#include "common/ui/QtText.h"
#include "platform/ClipboardService.h"
#include "platform/DialogService.h"

namespace velmora {

EntryTransfer::EntryTransfer(ProjectListController& rows, ClipboardService& clipboard,
                             DialogService& dialogs, QWidget* owner, QString itemDataFormat)
    : rows_(rows), clipboard_(clipboard), dialogs_(dialogs), owner_(owner),
      itemDataFormat_(std::move(itemDataFormat)) {}

QString EntryTransfer::PlainTextFormat() {
    return QStringLiteral("text/plain");
}

ClipboardService::Formats EntryTransfer::FormatsOf(const std::vector<const TCustomItem*>& entries,
                                                   const QString& itemDataFormat) {
    std::string plain = BuildPlainTextBlock(entries);
    std::string itemData = BuildItemDataBlock(entries);
    // The desktop's text is Unicode; the NUL that ends a Windows text block has no place in it.
    plain.pop_back();
    ClipboardService::Formats formats;
    formats.append({PlainTextFormat(), ToQString(plain).toUtf8()});
    formats.append(
        {itemDataFormat, QByteArray(itemData.data(), static_cast<qsizetype>(itemData.size()))});
    return formats;
}

bool EntryTransfer::CanPaste() const {
    return clipboard_.HasFormat(itemDataFormat_);
}

void EntryTransfer::ShowClipboardOpenError(const QString& caption) {
    dialogs_.ShowMessage(owner_, QStringLiteral("Clipboard Open Error"), caption, MessageIcon::None,
                         MessageButtons::Ok);
}

bool EntryTransfer::CopySelectedEntries(const QString& caption) {
    std::vector<int> selected = rows_.SelectedRows();
    if (selected.empty()) {
        return false;
    }
    std::vector<const TCustomItem*> entries;
    entries.reserve(selected.size());
    for (int row : selected) {
        entries.push_back(rows_.EntryAt(row));
    }
    if (!CanTransferEntries(entries)) {
        // A line end inside a field would paste back as other entries; with Cut the originals
        // would be gone. Such fields come only from catalogues written before they were checked.
        dialogs_.ShowMessage(owner_,
                             QStringLiteral("改行などクリップボードで運べない文字を含むアイテムが"
                                            "選ばれているため、コピーしませんでした。"),
                             caption, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    // Paste takes no field beyond its limit: with Cut such an entry would be gone.
    std::vector<NamedEntry> overLong;
    for (const TCustomItem* entry : entries) {
        if (entry != nullptr && !WithinFieldLimits(entry->GetField(0), entry->GetField(1))) {
            overLong.push_back({entry->GetField(0), entry->GetField(1)});
        }
    }
    if (!overLong.empty()) {
        dialogs_.ShowMessage(owner_,
                             OverLongEntriesText(QStringLiteral("アイテム"),
                                                 QStringLiteral("コピーしませんでした"), overLong),
                             caption, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    const ClipboardService::Formats formats = FormatsOf(entries, itemDataFormat_);
    if (!clipboard_.SetFormats(formats)) {
        ShowClipboardOpenError(caption);
        return false;
    }
    return true;
}

void EntryTransfer::ListView_Copy() {
    CopySelectedEntries(QStringLiteral("ListView_Copy()"));
}

void EntryTransfer::ListView_Cut() {
    if (!rows_.HasSelection() || !rows_.CanMoveEntries()) {
        return;
    }
    // Removing entries that are not on the clipboard would lose them.
    if (!CopySelectedEntries(QStringLiteral("ListView_Copy()"))) {
        return;
    }
    std::unique_ptr<CatalogueChange> removal = rows_.DeleteSelectedEntries(); // repaints
    if (history_ != nullptr) {
        history_->Record(std::move(removal), QStringLiteral("アイテムの切り取り"));
    }
}

void EntryTransfer::ListView_Paste() {
    if (!clipboard_.HasFormat(itemDataFormat_) || !rows_.CanMoveEntries()) {
        return;
    }
    std::optional<QByteArray> block = clipboard_.Data(itemDataFormat_);
    if (!block) {
        ShowClipboardOpenError(QStringLiteral("ListView_Paste()"));
        return;
    }
    std::vector<PastedEntry> pasted =
        ParseItemDataBlock(std::string_view(block->constData(), block->size()));
    if (!CanTransferEntries(pasted)) {
        // Bytes of the catalogue file's structure would split or shift entries at the next
        // start. Taking the rest would paste a block that is evidently damaged only in part.
        dialogs_.ShowMessage(owner_,
                             QStringLiteral("クリップボードのアイテムに保存できない文字が含まれて"
                                            "いるため、貼り付けませんでした。"),
                             QStringLiteral("ListView_Paste()"), MessageIcon::Warning,
                             MessageButtons::Ok);
        return;
    }
    // A field beyond its limit is refused, and its entry named; the others are pasted.
    std::vector<NamedEntry> overLong;
    std::erase_if(pasted, [&overLong](const PastedEntry& entry) {
        if (WithinFieldLimits(entry.path, entry.title)) {
            return false;
        }
        overLong.push_back({entry.path, entry.title});
        return true;
    });
    if (!pasted.empty()) {
        // All of them at once, in clipboard order (empty when there is no folder to paste into).
        std::vector<TCustomItem*> entries =
            rows_.InsertListEntries(static_cast<int>(pasted.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            entries[i]->SetField(0, pasted[i].path);
            entries[i]->SetField(1, pasted[i].title);
        }
        rows_.EntriesFilled(entries); // a filter shows those it holds
        rows_.Repaint();
        if (history_ != nullptr) {
            history_->Record(rows_.AddedEntries(entries), QStringLiteral("アイテムの貼り付け"));
        }
    }
    if (!overLong.empty()) {
        dialogs_.ShowMessage(owner_,
                             OverLongEntriesText(QStringLiteral("アイテム"),
                                                 QStringLiteral("貼り付けませんでした"), overLong),
                             QStringLiteral("ListView_Paste()"), MessageIcon::Warning,
                             MessageButtons::Ok);
    }
}

void EntryTransfer::ListView_Delete() {
    int count = rows_.SelectedCount();
    if (count == 0) {
        return;
    }
    QString question = QStringLiteral("リストから\n");
    if (count == 1) {
        TCustomItem* entry = rows_.EntryAt(rows_.FirstSelectedRow());
        QString title = entry == nullptr ? QString() : ShownTitle(entry->GetField(1));
        question += QStringLiteral("「") + title + QStringLiteral("」を削除します。\n");
    } else {
        question += QStringLiteral("選択していてる ") + QString::number(count) +
                    QStringLiteral(" 個のアイテムを削除します。\n");
    }
    question += QStringLiteral("よろしいですか？\n");
    question += QStringLiteral("\n");
    if (dialogs_.ShowMessage(owner_, question, QStringLiteral("確認"), MessageIcon::Warning,
                             MessageButtons::YesNo) != MessageResult::Yes) {
        return;
    }
    std::unique_ptr<CatalogueChange> removal = rows_.DeleteSelectedEntries();
    if (history_ != nullptr) {
        history_->Record(std::move(removal), QStringLiteral("アイテムの削除"));
    }
}

} // namespace velmora
