#pragma once
// ProjectStatusTracker, what the project list knows about each project on disk: its game's
// icon and whether the project is still there. The shown folder's projects are checked in the
// background when the folder is shown, the rows in view before the rest; icons are read for
// the rows in view. Until an icon has come, and for a game without one, the list shows the
// generic game picture. A project whose folder or RPG_RT.lmt is gone is shown greyed with a
// tooltip; one whose check did not end in time is unknown and shown as any other.
//
// Everything is kept by the project's path text (field 0), so entries of the same project
// share it and an entry removed meanwhile costs nothing. Lives on the window's thread.
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <memory>
#include <string>
#include <unordered_map>

#include "catalogue/Folder.h"
#include "catalogue/ui/EntryDecorations.h"
#include "catalogue/ui/ProjectProbes.h"

namespace velmora {

class ProjectStatusTracker : public QObject, public EntryDecorations {
    Q_OBJECT
public:
    using Presence = ProjectProbes::Presence; // NotAsked: not checked yet

    // work: the program's path work; null for one of the tracker's own.
    ProjectStatusTracker(std::shared_ptr<ProjectFileService> files, const WineEnvironment* wine,
                         std::shared_ptr<PathWork> work = nullptr, QObject* parent = nullptr);
    ~ProjectStatusTracker() override;

    // The folder the list shows now: each of its projects is checked again.
    void ShowFolder(const Folder* folder);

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
    enum class IconState { NotAsked, Asked, Done };
    struct Record {
        Presence presence = Presence::NotAsked;
        unsigned presenceRound = 0; // the folder's showing in which it was checked
        unsigned urgentRound = 0;   // the showing in which it was last asked for the view
        IconState iconState = IconState::NotAsked;
        QIcon icon;
    };
    void TakeAnswers(std::vector<ProjectProbes::Answer>& answers);
    QIcon SharedIcon(const QImage& image);
    QPixmap PixmapOf(const QImage& image) const;

    std::unordered_map<std::string, Record> records_;
    // Most games carry the same icon; they share one picture.
    std::unordered_map<std::size_t, std::pair<QImage, QIcon>> iconsByContent_;
    unsigned round_ = 1;
    std::vector<ProjectProbes::Request> urgent_; // asked by the painting under way
    QIcon genericPicture_;
    qreal ratio_ = 1.0;
    QString missingTip_;
    ProjectProbes probes_;
};

} // namespace velmora
