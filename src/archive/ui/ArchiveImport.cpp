/*
 * Sorts the paths of a choice or drop into folders and archives, and unpacks each archive into the
 * library folder while a progress dialog keeps the window alive. Names are judged first, without
 * the disk; whatever needs the disk, such as telling a folder from a file or resolving the library
 * setting, happens inside the work handed to the dialog. That work reports through local
 * variables, which are read only after Run has returned and the worker has ended. Removing
 * leftovers is a separate background task held in a future, and at most one runs at a time.
 */
#include "archive/ui/ArchiveImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "archive/ArchiveUnpacker.h"
#include "archive/UnpackFolders.h"
#include "archive/ui/ArchiveMessages.h"
#include "archive/ui/ArchiveProgressDialog.h"
#include "catalogue/ClipboardText.h"
#include "common/CodePage.h"
#include "common/PathText.h"
#include "common/ui/QtText.h"
#include "platform/HostPaths.h"
#include "platform/Services.h"

namespace velmora {
namespace {

// Descriptions and pattern lists alternate, separated by "|". The patterns repeat the suffixes
// that IsArchiveName accepts, so a new format has to be added in both places. A file picked
// through the second filter with another suffix ends up in SortedPaths::folders.
const QString kArchiveFilter =
    QStringLiteral("アーカイブ (*.zip;*.lzh;*.lha;*.7z)|*.zip;*.lzh;*.lha;*.7z|"
                   "すべてのファイル(*.*)|*.*");

// Whether the catalogue can hold paths below a host folder.
bool Storable(const QString& folder) {
    // The name must pass twice: it has to convert to CP932 at all, and the converted bytes must
    // then be acceptable as a catalogue field.
    const std::optional<std::string> text =
        codepage::HostNameToCp932(QFile::encodeName(folder).toStdString());
    return text && CanTransferField(*text);
}

} // namespace

const QString ArchiveImport::kCaption = QStringLiteral("アーカイブから追加");

ArchiveImport::ArchiveImport(Services& services, QWidget* owner)
    : services_(services), owner_(owner), dialog_(new ArchiveProgressDialog(owner)) {}

ArchiveImport::~ArchiveImport() {
    WaitForLeftoverRemoval();
}

bool ArchiveImport::IsArchiveName(const QString& path) {
    // Only what follows the last dot counts: "Game.v2.LZH" gives "lzh" and matches.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("zip") || suffix == QLatin1String("lzh") ||
           suffix == QLatin1String("lha") || suffix == QLatin1String("7z");
}

// Examples: "~/Games" and "Games" both give Games in the home folder, and "~" gives the home
// folder itself. "~name" is not expanded and is handled like any other path. A setting that cannot
// be decoded or mapped leaves `folder` unset and so ends as the empty string.
QString ArchiveImport::LibraryFolder(const std::string& setting, const WineEnvironment* wine) {
    auto decoded = [](std::string_view cp932) -> std::optional<QString> {
        const std::optional<std::string> utf8 = codepage::Cp932ToUtf8(cp932);
        if (!utf8) {
            return std::nullopt;
        }
        return QFile::decodeName(QByteArray::fromStdString(*utf8));
    };
    std::optional<QString> folder;
    if (setting.empty()) {
        return {};
    }
    if (setting == "~" || setting.rfind("~/", 0) == 0) {
        // Dropping just the "~" keeps the slash, so "~/Games" adds "/Games" to the home path.
        if (const std::optional<QString> rest = decoded(std::string_view(setting).substr(1))) {
            folder = QDir::homePath() + *rest;
        }
    } else if (pathtext::IsAbsolute(setting)) {
        if (const std::optional<std::string> host = HostPathOf(setting, wine)) {
            folder = QFile::decodeName(QByteArray::fromStdString(*host));
        }
    } else if (const std::optional<QString> relative = decoded(setting)) {
        folder = QDir::home().filePath(*relative);
    }
    return folder && !folder->isEmpty() ? QDir::cleanPath(*folder) : QString();
}

QStringList ArchiveImport::ChooseArchives() {
    OpenFileRequest request;
    request.title = kCaption;
    request.filter = kArchiveFilter;
    return services_.dialogs->ChooseOpenFiles(owner_, request).value_or(QStringList());
}

ArchiveImport::SortedPaths ArchiveImport::UnpackArchives(const QStringList& paths,
                                                         const std::string& librarySetting) {
    SortedPaths result;
    bool libraryTold = false;
    // The worker's own copy: the window may reconfigure the shared one meanwhile.
    const std::optional<WineEnvironment> wine =
        services_.wine ? std::optional<WineEnvironment>(*services_.wine) : std::nullopt;
    for (const QString& path : paths) {
        if (!IsArchiveName(path)) {
            result.folders << path;
            continue;
        }
        const QString archiveName = QFileInfo(path).fileName();
        // Lives outside the work because its limits are needed again for the message once the work
        // is done.
        archive::ArchiveUnpacker unpacker;
        // The callback holds its own shared pointer, so the service stays alive for as long as the
        // unpacker may ask for free space.
        if (std::shared_ptr<DiskSpaceService> space = services_.diskSpace) {
            unpacker.freeSpace = [space](const std::string& folder) {
                return space->AvailableBytes(folder);
            };
        }
        // Runs after freeSpace is set, so the hook can replace that callback as well.
        if (prepareUnpacker) {
            prepareUnpacker(unpacker);
        }
        const std::string archivePath = QFile::encodeName(path).toStdString();
        const std::string folderName =
            archive::FolderNameFor(QFile::encodeName(archiveName).toStdString());
        // Found out on the worker, with the unpack: what the disk says.
        QString library;
        bool libraryUsable = false;
        bool isFolder = false;
        const archive::UnpackResult unpacked =
            dialog_->Run(archiveName, [&](archive::UnpackProgress& progress) {
                // stat follows links, so a link to a folder counts as a folder too. When stat
                // fails, the path goes on to Unpack, whose result then tells what happened.
                struct stat info {};
                if (stat(archivePath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                    isFolder = true;
                    // A default result has the status Unpacked although nothing was unpacked. The
                    // two flags therefore have to be checked before the status below.
                    return archive::UnpackResult();
                }
                // Resolved here and not before the loop, because looking up Wine's drives touches
                // the disk.
                library = LibraryFolder(librarySetting, wine ? &*wine : nullptr);
                libraryUsable = !library.isEmpty() && Storable(library);
                if (!libraryUsable) {
                    return archive::UnpackResult();
                }
                return unpacker.Unpack(archivePath, QFile::encodeName(library).toStdString(),
                                       folderName, &progress);
            });
        // Comes before the library check: for a folder the work returns before libraryUsable is
        // set, so the other order would blame the library folder for it.
        if (isFolder) {
            result.folders << path;
            continue;
        }
        if (!libraryUsable) {
            // Said once for all the archives of the drop.
            if (!libraryTold) {
                services_.dialogs->ShowMessage(
                    owner_,
                    QStringLiteral("展開先のフォルダ「%1」は、カタログに登録できる名前では"
                                   "ありません。環境設定の基本設定で、別のフォルダを選んで"
                                   "ください。")
                        .arg(library.isEmpty() ? ToQString(librarySetting) : library),
                    kCaption, MessageIcon::Warning, MessageButtons::Ok);
                libraryTold = true;
            }
            continue;
        }
        if (unpacked.status == archive::UnpackStatus::Unpacked) {
            result.unpacked.push_back(
                {archiveName, QFile::decodeName(QByteArray::fromStdString(unpacked.folder))});
            continue;
        }
        // A cancelled unpack gives an empty message and is passed over silently; the loop still
        // goes on to the next archive.
        const QString message = UnpackMessage(unpacked, archiveName, library, unpacker.limits);
        if (!message.isEmpty()) {
            services_.dialogs->ShowMessage(owner_, message, kCaption, MessageIcon::Warning,
                                           MessageButtons::Ok);
        }
    }
    return result;
}

void ArchiveImport::TellNoProjectFound(const std::vector<UnpackedArchive>& archives) {
    if (archives.empty()) {
        return;
    }
    QString text;
    if (archives.size() == 1) {
        // Both values go into one arg call, which replaces them in a single pass, so a "%2" inside
        // an archive's name stays as it is.
        text = QStringLiteral("アーカイブ「%1」の中には、RPGツクール2000 のプロジェクトが"
                              "見つかりませんでした。\n\n展開したファイルは「%2」にあります。")
                   .arg(archives[0].archiveName, archives[0].folder);
    } else {
        text = QStringLiteral("次のアーカイブの中には、RPGツクール2000 のプロジェクトが"
                              "見つかりませんでした。展開したファイルは、それぞれのフォルダに"
                              "あります。\n");
        for (const UnpackedArchive& archive : archives) {
            text += QStringLiteral("\n「%1」: %2").arg(archive.archiveName, archive.folder);
        }
    }
    services_.dialogs->ShowMessage(owner_, text, kCaption, MessageIcon::Information,
                                   MessageButtons::Ok);
}

void ArchiveImport::RemoveLeftovers(const std::string& librarySetting) {
    // The new task would start before the assignment below lets go of the old future, so without
    // this wait two removals could work on the same folder at once. The caller is blocked until
    // the earlier one ends.
    WaitForLeftoverRemoval();
    const std::optional<WineEnvironment> wine =
        services_.wine ? std::optional<WineEnvironment>(*services_.wine) : std::nullopt;
    // The setting and the Wine environment are captured by value because the task outlives this
    // call.
    leftoverRemoval_ = std::async(std::launch::async, [librarySetting, wine] {
        const QString library = LibraryFolder(librarySetting, wine ? &*wine : nullptr);
        if (!library.isEmpty()) {
            archive::RemoveUnpackLeftovers(QFile::encodeName(library).toStdString());
        }
    });
}

void ArchiveImport::WaitForLeftoverRemoval() {
    // A future that was never given a task must not be waited on. wait, unlike get, leaves the
    // future valid, so this may be called repeatedly.
    if (leftoverRemoval_.valid()) {
        leftoverRemoval_.wait();
    }
}

} // namespace velmora
