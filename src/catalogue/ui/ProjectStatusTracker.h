#pragma once
// ProjectStatusTracker, what the project list knows about each project on disk: its game's
// icon and whether the project is still there. When a folder is shown, the rows in view are
// checked first, then the rest of the folder in the background at a low priority; icons are
// read for the rows in view. Until an icon has come, and for a game without one, the list shows
// the generic game picture. A project whose folder or RPG_RT.lmt is gone is shown greyed with a
// tooltip; one whose check did not end in time is unknown and shown as any other.
//
// The marks of a folder stay valid for kMarksValidFor after its check ended: showing it again
// within that time checks only what has no mark yet (entries added since, paths that did not
// answer), so switching between folders does not start over. After that time, or when the
// folder's list is not the one checked, the folder is checked again; so is every folder once
// the file systems changed (FileSystemsChanged: a drive mounted or taken away).
//
// Everything is kept by the project's path text (field 0), so entries of the same project
// share it and an entry removed meanwhile costs nothing: the marks in a compact table of
// their own (PresenceMarks), the icons for the paths painted. Lives on the window's thread.
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>

#include "catalogue/Folder.h"
#include "catalogue/ui/EntryDecorations.h"
#include "catalogue/ui/PresenceMarks.h"
#include "catalogue/ui/ProjectProbes.h"

namespace velmora {

class ProjectStatusTracker : public QObject, public EntryDecorations {
    Q_OBJECT
public:
    using Presence = ProjectProbes::Presence; // NotAsked: not checked yet
    static constexpr std::chrono::minutes kMarksValidFor{2};
    // How often at most the background check's marks repaint the list.
    static constexpr std::chrono::milliseconds kBackgroundRepaint{400};

    // work: the program's path work; null for one of the tracker's own.
    ProjectStatusTracker(std::shared_ptr<ProjectFileService> files, const WineEnvironment* wine,
                         std::shared_ptr<PathWork> work = nullptr, QObject* parent = nullptr);
    ~ProjectStatusTracker() override;

    // The folder the list shows now: its projects are checked unless their marks still hold.
    void ShowFolder(const Folder* folder);
    // The mounts changed: no folder's marks hold any more, and the listings kept are dropped.
    // The marks stay shown until the checks that follow say otherwise; the caller shows the
    // folder again to check it now.
    void FileSystemsChanged();
    // How long a folder's marks hold (tests).
    void SetMarksValidFor(std::chrono::milliseconds validFor) { validFor_ = validFor; }

    QVariant EntryData(const TCustomItem& entry, int column, int role) override;

    Presence PresenceOf(const std::string& path) const;
    bool IsMissing(const TCustomItem& entry) const;
    // The game's own icon once it has come; null while loading and for a game without one.
    QIcon GameIconOf(const std::string& path) const;
    // What the list shows while an icon loads, or for a game without one.
    const QIcon& GenericGamePicture() const { return genericPicture_; }

    ProjectProbes& Probes() { return probes_; }

signals:
    // Answers came in: the rows in view may look different.
    void Changed();

private:
    using Clock = std::chrono::steady_clock;
    enum class IconState { NotAsked, Asked, Done };
    // A path painted in the list.
    struct Painted {
        unsigned urgentRound = 0; // the showing in which it was last asked for the view
        IconState iconState = IconState::NotAsked;
        QIcon icon;
        bool iconGivenUp = false; // none came while the project was gone or did not answer
    };
    // The check of a folder's whole list.
    struct FolderCheck {
        const TCustomItems* items = nullptr; // the list checked
        int count = 0;
        bool finished = false;
        Clock::time_point ended{};
        std::vector<std::string> unknown; // the paths that did not answer
    };
    void CheckFolder(const Folder& folder, FolderCheck& check);
    void Swept(const Folder* folder, unsigned round, ProjectProbes::SweepNews& news);
    void TakeAnswers(std::vector<ProjectProbes::Answer>& answers);
    QIcon SharedIcon(const QImage& image);
    QPixmap PixmapOf(const QImage& image) const;

    std::shared_ptr<PresenceMarks> marks_;
    // Looked up by the entries' string views without a copy.
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const {
            return std::hash<std::string_view>()(path);
        }
    };
    std::unordered_map<std::string, Painted, PathHash, std::equal_to<>> painted_;
    std::unordered_map<const Folder*, FolderCheck> checks_;
    // Most games carry the same icon; they share one picture.
    std::unordered_map<std::size_t, std::pair<QImage, QIcon>> iconsByContent_;
    unsigned round_ = 1;
    bool recheckRows_ = true; // the rows in view are checked again in this showing
    std::chrono::milliseconds validFor_ = kMarksValidFor;
    std::vector<ProjectProbes::Request> urgent_; // asked by the painting under way
    QIcon genericPicture_;
    QTimer backgroundRepaint_;
    qreal ratio_ = 1.0;
    QString missingTip_;
    ProjectProbes probes_;
};

} // namespace velmora
