/*
 * Start-up calls here to clear leftovers, offer a copy of the portable files and judge what was
 * read; the close calls here to save. Both paths are built from folder_, which begins as the data
 * folder and moves only when the user picks another one in AskAfterFailedSave. What start-up could
 * neither read nor keep aside is remembered in two flags, and the write methods refuse those files
 * until the folder changes. Messages go to a dialog, or in the methods that take a report argument
 * to the error output when it is false.
 */
#include "app/DataFiles.h"

#include <QFileInfo>
#include <cstdio>
#include <sys/stat.h>

#include "common/AtomicFile.h"
#include "common/FolderTrust.h"
#include "common/ui/QtText.h"
#include "platform/AppLocations.h"
#include "platform/DialogService.h"
#include "settings/SettingsFile.h"

namespace velmora {
namespace {

const QString kCaption = QStringLiteral("Velmora");
const std::string kAsideSuffix = ".rejected";

// Paths cross to std::string as UTF-8, which is what toStdString gives whatever the locale;
// FromHost is the exact way back for showing them.
std::string Host(const QString& path) {
    return path.toStdString();
}

QString FromHost(const std::string& path) {
    return QString::fromStdString(path);
}

// exists() follows a link and is false when its target is gone. Asking isSymLink() as well makes a
// dangling link count as there, so OfferPortableCopy leaves it alone.
bool IsThere(const QString& path) {
    QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool IsFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

// File names are appended to the folder without a separator, so "/home/a" has to become
// "/home/a/"; "/" already ends in one and stays as it is.
QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// Copies a file into a folder under the same name, never over a file that is there.
bool CopyInto(const QString& file, const QString& folder) {
    std::string content;
    struct stat info {};
    // ::stat follows links, so the mode taken is that of the file whose content is copied, not of
    // a link to it. The catalogue's size constant is passed for the settings file too.
    if (!ReadWholeFile(Host(file), content, kLargestCatalogueFile) ||
        ::stat(Host(file).c_str(), &info) != 0) {
        return false;
    }
    const QString target = folder + QFileInfo(file).fileName();
    // Only the permission bits are carried over, and the owner can always read and write the copy:
    // a source with mode 0444 gives 0644, so later saves are not hindered by a read-only original.
    return WriteNewFile(Host(target), content, (info.st_mode & 0777) | 0600) ==
           NewFileResult::Written;
}

} // namespace

// The locations and the dialog service are held by reference and must outlive this object. folder_
// is a copy, so choosing another folder later leaves locations_.dataFolder unchanged for
// ReportSavedElsewhere to compare with.
DataFiles::DataFiles(const AppLocations& locations, DialogService& dialogs, QWidget* owner)
    : locations_(locations), dialogs_(dialogs), owner_(owner), folder_(locations.dataFolder) {}

QString DataFiles::CatalogueFile() const {
    return folder_ + AppLocations::CatalogueName();
}

QString DataFiles::SettingsFile() const {
    return folder_ + AppLocations::SettingsName();
}

void DataFiles::RemoveStaleTemporaries(std::chrono::system_clock::time_point lockTime) const {
    for (const QString& file : {CatalogueFile(), SettingsFile()}) {
        // The qualification is needed: inside this method the plain name finds the member itself,
        // which takes only a time, and not the free function for one file.
        velmora::RemoveStaleTemporaries(Host(file), lockTime);
    }
}

void DataFiles::TellOfUnsafeLinks(bool report) {
    QStringList unsafe;
    for (const QString& file : {CatalogueFile(), SettingsFile()}) {
        const std::optional<SafeLinkEnd> end = FollowSafeLinks(Host(file));
        if (end && end->unsafeLink && !toldLinks_.contains(file)) {
            // The full path is remembered, so after a change of folder the files there are looked
            // at afresh. A link told of on the error output counts as told and gets no dialog
            // later.
            toldLinks_.insert(file);
            unsafe << file;
        }
    }
    if (unsafe.isEmpty()) {
        return;
    }
    const QString text =
        QStringLiteral("次のファイルは、ほかのユーザーが置いたかもしれないリンクなので、リンク先"
                       "を読むことも書き換えることもしません。\n%1\n保存するときに、リンクを"
                       "このプログラムのファイルで置き換えます。")
            .arg(unsafe.join(QLatin1Char('\n')));
    if (report) {
        dialogs_.ShowMessage(owner_, text, kCaption, MessageIcon::Warning, MessageButtons::Ok);
    } else {
        std::fprintf(stderr, "velmora: %s\n", text.toLocal8Bit().constData());
    }
}

void DataFiles::OfferPortableCopy() const {
    if (!locations_.portableFolderReadOnly) {
        return;
    }
    QStringList toCopy;
    for (const QString& name : {AppLocations::CatalogueName(), AppLocations::SettingsName()}) {
        // Each file is judged by itself: when the config folder has its own settings but no
        // catalogue, only the catalogue is offered.
        if (IsThere(locations_.programFolder + name) && !IsThere(locations_.configFolder + name)) {
            toCopy << locations_.programFolder + name;
        }
    }
    if (toCopy.isEmpty()) {
        return; // the config folder has the user's own files now
    }
    // arg() with two arguments fills both places in one pass, so a folder name that happens to
    // contain "%2" is not filled in a second time.
    const QString question =
        QStringLiteral("プログラムのフォルダ %1 にあるカタログと設定は、このフォルダに書き込めない"
                       "ため使えません。\n設定フォルダ %2 にコピーして使いますか？\n\n"
                       "「いいえ」を選ぶと、設定フォルダの最初の状態から始めます。")
            .arg(locations_.programFolder, locations_.configFolder);
    if (dialogs_.ShowMessage(owner_, question, kCaption, MessageIcon::Question,
                             MessageButtons::YesNo) != MessageResult::Yes) {
        return;
    }
    for (const QString& file : toCopy) {
        // A copy that fails is reported and the loop goes on, so the other file still gets its
        // turn.
        if (!CopyInto(file, locations_.configFolder)) {
            ShowApplicationError(dialogs_, owner_,
                                 QStringLiteral("ファイル %1 を %2 にコピーできません")
                                     .arg(file, locations_.configFolder));
        }
    }
}

// The early returns take the cases with nothing to keep aside: a missing file means the default
// tree, a whole one means the tree that was read. Everything after them is a file that was damaged
// or refused.
bool DataFiles::AfterCatalogueRead(const CatalogueReadResult& result, const QString& path) {
    if (result.status == CatalogueReadStatus::Missing) {
        return true;
    }
    if (result.status == CatalogueReadStatus::Read && !result.damaged) {
        return false;
    }
    if (!result.message.empty()) {
        dialogs_.ShowMessage(owner_, ToQString(result.message), kCaption, MessageIcon::None,
                             MessageButtons::Ok);
    }
    // This has to come before the keeping aside, which would otherwise try to move the user's
    // folder away. The catalogue is not marked protected here, so the close does attempt its
    // write.
    if (result.status == CatalogueReadStatus::Unreadable && IsFolder(path)) {
        return true; // a folder is no catalogue; the close says it cannot write there
    }
    std::string kept;
    if (result.damaged) {
        // What could be taken stays in the window; the file as it was stays beside it.
        kept = KeepRejectedCatalogue(Host(path));
    }
    // Reached by a file that was not damaged, and also by a damaged one that KeepRejectedCatalogue
    // could not keep, which thus gets a second chance by being moved.
    if (kept.empty()) {
        kept = MoveAside(Host(path), kAsideSuffix);
    }
    if (kept.empty()) {
        // From now on WriteCatalogue refuses this path, until AskAfterFailedSave switches to
        // another folder.
        catalogueProtected_ = true;
        dialogs_.ShowMessage(owner_,
                             QStringLiteral("カタログファイル %1 を別の名前で残せませんでした。\n"
                                            "終了するときも、このファイルは上書きしません。")
                                 .arg(path),
                             kCaption, MessageIcon::Warning, MessageButtons::Ok);
    } else if (result.damaged) {
        dialogs_.ShowMessage(
            owner_,
            QStringLiteral("カタログファイル %1 は壊れています (途中で切れているか、余分なデータが"
                           "あります)。\n読み込めた分だけを表示します。元のファイルは次の名前で"
                           "残しました。\n%2")
                .arg(path, FromHost(kept)),
            kCaption, MessageIcon::Warning, MessageButtons::Ok);
    } else {
        dialogs_.ShowMessage(
            owner_,
            QStringLiteral("読み込めなかったカタログファイルを次の名前で残しました。\n%1\n"
                           "最初のフォルダ (Velmora と RPG) から始めます。")
                .arg(FromHost(kept)),
            kCaption, MessageIcon::Information, MessageButtons::Ok);
    }
    // A damaged file still gave a partial tree, which the program goes on with; any other file
    // that gets this far gave none, so the default tree is needed.
    return !result.damaged;
}

IniFile DataFiles::ReadSettings() {
    const QString path = SettingsFile();
    IniFile ini(Host(path));
    if (ini.Loaded()) {
        return ini;
    }
    QString text =
        QStringLiteral("設定ファイル %1 を読み込めません。\n最初の設定で始めます。").arg(path);
    // settingsProtected_ stays false for a folder, and WriteSettings makes the matching exception,
    // so the close tries to write and reports the failure.
    if (IsFolder(path)) {
        // Nothing to keep aside; the close says it cannot write there and offers a way out.
        dialogs_.ShowMessage(owner_, text, kCaption, MessageIcon::Warning, MessageButtons::Ok);
        return ini;
    }
    const std::string kept = MoveAside(Host(path), kAsideSuffix);
    if (kept.empty()) {
        settingsProtected_ = true;
        text += QStringLiteral("\n終了するときも、このファイルは上書きしません。");
    } else {
        text += QStringLiteral("\n元のファイルは次の名前で残しました。\n%1").arg(FromHost(kept));
    }
    dialogs_.ShowMessage(owner_, text, kCaption, MessageIcon::Warning, MessageButtons::Ok);
    // Read again after the attempt to move, so the object returned stands for what is at the path
    // now and not for the failed first read.
    return IniFile(Host(path));
}

void DataFiles::Report(const QString& text, bool report) const {
    if (report) {
        ShowApplicationError(dialogs_, owner_, text);
    } else {
        std::fprintf(stderr, "velmora: %s\n", text.toLocal8Bit().constData());
    }
}

bool DataFiles::WriteCatalogue(const QString& path, const FolderTree& tree, bool report) {
    TellOfUnsafeLinks(report);
    // The path is compared as well as the flag, so a write to any other path is not held back by a
    // protected catalogue.
    if (catalogueProtected_ && path == CatalogueFile()) {
        Report(QStringLiteral("カタログファイル %1 は起動時に読み込めなかったため、上書きしません")
                   .arg(path),
               report);
        return false;
    }
    if (!WriteCatalogueFile(Host(path), tree)) {
        Report(QStringLiteral("ファイル %1 を作成できません").arg(path), report);
        return false;
    }
    return true;
}

bool DataFiles::WriteSettings(const stVelmoraParam& param, const LayoutToSave& layout,
                              bool report) {
    TellOfUnsafeLinks(report);
    const QString path = SettingsFile();
    // The file as it is now, so that sections and keys of others are kept.
    IniFile ini(Host(path));
    // A file that start-up could read but that has become unreadable since is refused too, because
    // saving over it would lose the sections kept by others.
    if (settingsProtected_ || (!ini.Loaded() && !IsFolder(path))) {
        Report(QStringLiteral("設定ファイル %1 は読み込めなかったため、上書きしません").arg(path),
               report);
        return false;
    }
    if (!SaveSettingsAndLayout(param, layout, ini)) {
        Report(QString::fromStdString(SettingsWriteErrorText(Host(path))), report);
        return false;
    }
    return true;
}

DataFiles::AfterFailedSave DataFiles::AskAfterFailedSave() {
    const QString question =
        QStringLiteral("カタログと設定を保存できませんでした。\n保存せずに終了しますか？\n\n"
                       "「いいえ」を選ぶと、保存先のフォルダを選べます。");
    if (dialogs_.ShowMessage(owner_, question, kCaption, MessageIcon::Question,
                             MessageButtons::YesNoDefaultNo) == MessageResult::Yes) {
        return AfterFailedSave::QuitWithoutSaving;
    }
    std::optional<QString> chosen =
        dialogs_.BrowseForFolder(owner_, QStringLiteral("カタログと設定の保存先を選んでください"));
    // Cancelling the folder choice changes neither folder_ nor the flags, so the next attempt
    // meets the same conditions as the one that failed.
    if (!chosen || chosen->isEmpty()) {
        return AfterFailedSave::StayOpen;
    }
    // A path fetched before this still names the old folder, so CatalogueFile() must be called
    // again for the next WriteCatalogue. The flags cleared below no longer guard the old files.
    folder_ = WithSlash(*chosen);
    // What start-up protected lives in the old folder; the new one holds nothing of it.
    catalogueProtected_ = false;
    settingsProtected_ = false;
    return AfterFailedSave::SaveElsewhere;
}

void DataFiles::ReportSavedElsewhere() const {
    // Choosing the data folder again is no move, so there is nothing to tell.
    if (folder_ == locations_.dataFolder) {
        return;
    }
    dialogs_.ShowMessage(owner_,
                         QStringLiteral("カタログと設定を次のフォルダに保存しました。\n%1\n"
                                        "次に起動したときに使うには、%2 と %3 を %4 に移して"
                                        "ください。")
                             .arg(folder_, AppLocations::CatalogueName(),
                                  AppLocations::SettingsName(), locations_.dataFolder),
                         kCaption, MessageIcon::Information, MessageButtons::Ok);
}

} // namespace velmora
