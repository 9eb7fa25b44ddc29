#pragma once
// ArchiveImport: games added from their archives (zip, lzh, 7z). Each archive chosen with
// アーカイブから追加 or dropped on the window is unpacked into the library folder, into a
// folder named after it, off the window thread and with a progress dialog for anything that
// takes longer than a moment; an archive that could not be added is told, naming the entry at
// fault. The new folders are then searched by the caller, their projects added to what the
// selected folder holds, and an archive in which none was found is told. The window's
// thread never touches the archives or the library folder itself: a network mount that hangs
// holds up the worker, not the window.
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <string>
#include <vector>

class QWidget;

namespace velmora {

namespace archive {
class ArchiveUnpacker;
}
class ArchiveProgressDialog;
class WineEnvironment;
struct Services;

class ArchiveImport {
public:
    ArchiveImport(Services& services, QWidget* owner);
    // Waits for a removal of leftovers still under way.
    ~ArchiveImport();
    ArchiveImport(const ArchiveImport&) = delete;
    ArchiveImport& operator=(const ArchiveImport&) = delete;

    // A path whose name says zip, lzh, lha or 7z (in any letter case); the disk is not asked.
    static bool IsArchiveName(const QString& path);
    // The host folder a library-folder setting (CP932) names: a leading "~" is the home
    // folder, a relative path lies in it, a DOS-form path goes through Wine's drives (whose
    // names are looked up on the disk). Empty when it names none.
    static QString LibraryFolder(const std::string& setting, const WineEnvironment* wine);

    // An archive unpacked: its file name as shown, and the host folder it was unpacked into.
    struct UnpackedArchive {
        QString archiveName;
        QString folder;
    };
    // The paths of a drop or a choice, sorted out: those that are no archives (a folder whose
    // name only looks like an archive's among them), as given, and the archives unpacked.
    struct SortedPaths {
        QStringList folders;
        std::vector<UnpackedArchive> unpacked;
    };

    // The file dialog of アーカイブから追加: the archives chosen, none when cancelled.
    QStringList ChooseArchives();
    // Each archive among the paths unpacked into the library folder the setting names, one
    // after the other in the order given; an archive that could not be added is told and left
    // out.
    SortedPaths UnpackArchives(const QStringList& paths, const std::string& librarySetting);
    // Tells, in one message, of the archives whose folders held no project, and where their
    // files are; nothing for none.
    void TellNoProjectFound(const std::vector<UnpackedArchive>& archives);

    // Removes, on a thread of its own, what unpacks that never ended (the program was killed)
    // left in the library folder the setting names.
    void RemoveLeftovers(const std::string& librarySetting);
    void WaitForLeftoverRemoval();

    ArchiveProgressDialog& Dialog() { return *dialog_; }
    // Adjusts the unpacker before each archive (tests: a hook after each entry, limits).
    std::function<void(archive::ArchiveUnpacker&)> prepareUnpacker;

    static const QString kCaption;

private:
    Services& services_;
    QWidget* owner_;
    ArchiveProgressDialog* dialog_; // owned by owner_
    std::future<void> leftoverRemoval_;
};

} // namespace velmora
