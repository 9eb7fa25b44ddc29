/*
 * Turns the result of an unpack into the Japanese text shown to the user. Reason picks a sentence
 * by status and fills in the entry, detail or sizes that the status carries; UnpackMessage puts
 * the archive's name in front of it. An empty reason means there is nothing to tell, and it passes
 * through as an empty message. Limits are quoted from the ArchiveLimits argument, so it has to be
 * the set the unpack ran with.
 */
#include "archive/ui/ArchiveMessages.h"

namespace velmora {
namespace {

using archive::UnpackResult;
using archive::UnpackStatus;

QString Reason(const UnpackResult& r, const QString& libraryFolder,
               const archive::ArchiveLimits& limits) {
    const QString entry = QString::fromStdString(r.entry);
    const QString detail = QString::fromStdString(r.detail);
    // There is no default label, so a compiler can warn when a new status has no sentence here; a
    // value outside the enumeration falls through to the empty text at the end.
    switch (r.status) {
    case UnpackStatus::Unpacked:
    case UnpackStatus::Cancelled:
        return {};
    case UnpackStatus::NotReadable:
        return QStringLiteral("ファイルを読めません（%1）。").arg(detail);
    case UnpackStatus::UnknownFormat:
        return QStringLiteral("zip、lzh、7z のどの形式のアーカイブでもありません。");
    // The sentence names the entry when one is known, and the detail follows on a line of its own
    // in parentheses. The detail is formatted separately and then appended, so a "%1" within the
    // entry's name is not taken for a placeholder.
    case UnpackStatus::Damaged: {
        QString text = entry.isEmpty()
                           ? QStringLiteral("アーカイブが壊れているか、途中で切れています。")
                           : QStringLiteral("「%1」のところで、アーカイブが壊れているか、"
                                            "途中で切れています。")
                                 .arg(entry);
        if (!detail.isEmpty()) {
            text += QStringLiteral("\n(%1)").arg(detail);
        }
        return text;
    }
    case UnpackStatus::Encrypted:
        return entry.isEmpty() ? QStringLiteral("アーカイブはパスワードで暗号化されています。"
                                                "暗号化されたアーカイブは展開できません。")
                               : QStringLiteral("「%1」はパスワードで暗号化されています。"
                                                "暗号化されたアーカイブは展開できません。")
                                     .arg(entry);
    // Without any showable bytes of the name, the entry's number from 1 is what is left to
    // identify it.
    case UnpackStatus::UndecodableName:
        return entry.isEmpty()
                   ? QStringLiteral("%1 番目のファイルの名前を文字として読めません。").arg(r.index)
                   : QStringLiteral("ファイル名「%1」を Shift_JIS の文字として読めません。")
                         .arg(entry);
    case UnpackStatus::UnstorableName:
        return QStringLiteral("ファイル名「%1」には、カタログに登録できない文字が含まれて"
                              "います。")
            .arg(entry);
    case UnpackStatus::OutsideFolder:
        return QStringLiteral("「%1」は、展開先のフォルダの外を指す名前です（絶対パス、"
                              "ドライブ名、または \"..\"）。")
            .arg(entry);
    // The link and its target are replaced in one pass, so percent signs in either name do no
    // harm.
    case UnpackStatus::LinkLeaves:
        return QStringLiteral("リンク「%1」の指す先「%2」は、展開先のフォルダの外にあります。")
            .arg(entry, detail);
    case UnpackStatus::SpecialFile:
        return QStringLiteral("「%1」は、デバイスファイルなど、普通のファイルでもフォルダでも"
                              "ないものです。")
            .arg(entry);
    case UnpackStatus::Conflict:
        return QStringLiteral("「%1」が、同じ名前のファイルかリンクと重なっています。").arg(entry);
    case UnpackStatus::TooManyEntries:
        return QStringLiteral("ファイルの数が上限の %1 個を超えています。").arg(r.count);
    // Quotes the limit and not the size reached in r.bytes.
    case UnpackStatus::TooLarge:
        return QStringLiteral("展開した大きさが上限の %1 を超えます。")
            .arg(SizeText(limits.maxTotalBytes));
    // The two sizes are filled in first, then the ratio takes the remaining "%3". Texts from
    // SizeText hold no percent sign, so chaining the calls is fine here.
    case UnpackStatus::RatioTooHigh:
        return QStringLiteral("展開した大きさ（%1）がアーカイブの大きさ（%2）の %3 倍を超えます。"
                              "ゲームのアーカイブではなく、ディスクをあふれさせるためのものの"
                              "おそれがあります。")
            .arg(SizeText(r.bytes), SizeText(r.packedBytes))
            .arg(limits.maxRatio);
    case UnpackStatus::NoSpace:
        return QStringLiteral("展開先「%1」のディスクの空きが足りません（必要: %2、空き: %3）。")
            .arg(libraryFolder, SizeText(r.bytes), SizeText(r.available));
    case UnpackStatus::DiskFull:
        return QStringLiteral("展開の途中でディスクがいっぱいになりました。");
    // An empty entry means the failure belongs to no single file, so the library folder is named
    // instead.
    case UnpackStatus::WriteFailed:
        return entry.isEmpty()
                   ? QStringLiteral("展開先「%1」に書き込めません（%2）。")
                         .arg(libraryFolder, detail)
                   : QStringLiteral("「%1」を書き込めません（%2）。").arg(entry, detail);
    case UnpackStatus::FolderNameUnusable:
        return QStringLiteral("アーカイブの名前から、カタログに登録できるフォルダ名を作れません。");
    case UnpackStatus::LibraryUnusable:
        return QStringLiteral("展開先のフォルダ「%1」を作れないか、開けません（%2）。")
            .arg(libraryFolder, detail);
    }
    return {};
}

} // namespace

// The unit is chosen from the exact count, before rounding to one decimal: 1023 stays in bytes,
// 1536 reads "1.5 KB", and 1048575 reads "1024.0 KB". GB is the largest unit, so 2048 GB is still
// shown as such.
QString SizeText(std::uint64_t bytes) {
    constexpr double kKilo = 1024.0;
    if (bytes < 1024) {
        return QStringLiteral("%1 バイト").arg(bytes);
    }
    if (bytes < 1024 * 1024) {
        return QStringLiteral("%1 KB").arg(bytes / kKilo, 0, 'f', 1);
    }
    if (bytes < std::uint64_t(1024) * 1024 * 1024) {
        return QStringLiteral("%1 MB").arg(bytes / (kKilo * kKilo), 0, 'f', 1);
    }
    return QStringLiteral("%1 GB").arg(bytes / (kKilo * kKilo * kKilo), 0, 'f', 1);
}

QString UnpackMessage(const archive::UnpackResult& result, const QString& archiveName,
                      const QString& libraryFolder, const archive::ArchiveLimits& limits) {
    // An empty reason must end here, or a successful or cancelled unpack would be announced as not
    // added.
    const QString reason = Reason(result, libraryFolder, limits);
    if (reason.isEmpty()) {
        return {};
    }
    return QStringLiteral("アーカイブ「%1」は追加しませんでした。\n\n%2").arg(archiveName, reason);
}

} // namespace velmora
