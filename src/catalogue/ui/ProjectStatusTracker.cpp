#include "catalogue/ui/ProjectStatusTracker.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <string_view>

#include "catalogue/ProjectOrder.h"

namespace velmora {
namespace {

std::string_view PathOf(const TCustomItem& entry) {
    return entry.Field(0);
}

} // namespace

ProjectStatusTracker::ProjectStatusTracker(std::shared_ptr<ProjectFileService> files,
                                           const WineEnvironment* wine,
                                           std::shared_ptr<PathWork> work, QObject* parent)
    : QObject(parent), marks_(std::make_shared<PresenceMarks>()),
      missingTip_(QStringLiteral("プロジェクトが見つかりません")),
      probes_(std::move(files), wine, std::move(work),
              [this](std::vector<ProjectProbes::Answer>& answers) { TakeAnswers(answers); }) {
    // The list's small icon size, in the pixels of the finest screen.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    ratio_ = std::max<qreal>(qApp != nullptr ? qApp->devicePixelRatio() : 1.0, 1.0);
    probes_.SetIconPixels(static_cast<int>(size * ratio_));
    // Drawn once at the list's size rather than from the drawing at each row painted.
    genericPicture_ =
        QIcon(QIcon(QStringLiteral(":/icons/game.svg")).pixmap(QSize(size, size), ratio_));
    backgroundRepaint_.setSingleShot(true);
    backgroundRepaint_.setInterval(kBackgroundRepaint);
    connect(&backgroundRepaint_, &QTimer::timeout, this, &ProjectStatusTracker::Changed);
}

ProjectStatusTracker::~ProjectStatusTracker() = default;

void ProjectStatusTracker::ShowFolder(const Folder* folder) {
    ++round_;
    // The checks of the folder shown before are of no use now; its marks stay.
    probes_.DropQueued();
    for (auto it = checks_.begin(); it != checks_.end();) {
        it = it->second.finished ? std::next(it) : checks_.erase(it);
    }
    recheckRows_ = true;
    if (folder == nullptr || folder->Items() == nullptr) {
        return;
    }
    FolderCheck& check = checks_[folder];
    const bool valid = check.finished && check.items == folder->Items() &&
                       check.count == folder->Items()->Count &&
                       Clock::now() - check.ended < validFor_;
    if (!valid) {
        CheckFolder(*folder, check);
        return;
    }
    // The marks hold: only what did not answer is asked again; entries that have no mark yet
    // are asked when they are painted.
    recheckRows_ = false;
    if (!check.unknown.empty()) {
        ProjectProbes::PackedPaths paths;
        for (const std::string& path : check.unknown) {
            paths.Add(path);
        }
        check.unknown.clear();
        const unsigned round = round_;
        probes_.SweepPresence(
            std::move(paths), marks_,
            [this, folder, round](ProjectProbes::SweepNews& news) { Swept(folder, round, news); });
    }
}

void ProjectStatusTracker::FileSystemsChanged() {
    checks_.clear();
    probes_.ForgetKeptListings();
}

void ProjectStatusTracker::CheckFolder(const Folder& folder, FolderCheck& check) {
    check = {folder.Items(), folder.Items()->Count};
    // Only the paths are copied here, side by side in one block; everything else waits for
    // the answers.
    ProjectProbes::PackedPaths paths;
    paths.ends.reserve(static_cast<std::size_t>(folder.Items()->Count));
    for (const TCustomItem* entry = folder.Items()->Head.Next; entry != nullptr;
         entry = entry->Next) {
        paths.Add(PathOf(*entry));
    }
    const unsigned round = round_;
    const Folder* at = &folder;
    probes_.SweepPresence(
        std::move(paths), marks_,
        [this, at, round](ProjectProbes::SweepNews& news) { Swept(at, round, news); });
}

void ProjectStatusTracker::Swept(const Folder* folder, unsigned round,
                                 ProjectProbes::SweepNews& news) {
    if (round == round_) {
        auto check = checks_.find(folder);
        if (check != checks_.end()) {
            std::move(news.unknown.begin(), news.unknown.end(),
                      std::back_inserter(check->second.unknown));
            if (news.finished) {
                check->second.finished = true;
                check->second.ended = Clock::now();
            }
        }
    }
    // The background's marks are mostly of rows out of view: the list is repainted for them
    // a few times a second at most, not for every batch.
    if (news.changed && !backgroundRepaint_.isActive()) {
        backgroundRepaint_.start();
    }
}

QVariant ProjectStatusTracker::EntryData(const TCustomItem& entry, int column, int role) {
    const std::string_view path = PathOf(entry);
    const PresenceMarks::Mark mark = marks_->Get(path);
    auto found = painted_.find(path);
    if (found == painted_.end()) {
        found = painted_.try_emplace(std::string(path)).first;
    }
    Painted& painted = found->second;
    // A project that was gone is back (whichever check found it): its icon may come now.
    if (painted.iconGivenUp && mark == PresenceMarks::Mark::Present) {
        painted.iconGivenUp = false;
        painted.iconState = IconState::NotAsked;
        painted.urgentRound = 0;
    }
    // A row in view: what it still lacks is asked before anything else.
    const bool asked = painted.urgentRound == round_;
    const bool wantsPresence = !asked && (mark == PresenceMarks::Mark::None ||
                                          mark == PresenceMarks::Mark::Unknown || recheckRows_);
    const bool wantsIcon = painted.iconState == IconState::NotAsked;
    if ((wantsPresence || wantsIcon) && !asked) {
        painted.urgentRound = round_;
        if (wantsIcon) {
            painted.iconState = IconState::Asked;
        }
        // The rows of one painting go as one request.
        if (urgent_.empty()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::vector<ProjectProbes::Request> requests;
                    requests.swap(urgent_);
                    probes_.Ask(std::move(requests));
                },
                Qt::QueuedConnection);
        }
        urgent_.push_back({std::string(path), wantsPresence, wantsIcon});
    }
    const bool missing = mark == PresenceMarks::Mark::Missing;
    switch (role) {
    case Qt::DecorationRole:
        if (column != PathColumn) {
            return {};
        }
        return painted.icon.isNull() ? genericPicture_ : painted.icon;
    case Qt::ForegroundRole:
        if (!missing) {
            return {};
        }
        return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
    case Qt::ToolTipRole:
        return missing ? QVariant(missingTip_) : QVariant();
    default:
        return {};
    }
}

ProjectStatusTracker::Presence ProjectStatusTracker::PresenceOf(const std::string& path) const {
    switch (marks_->Get(path)) {
    case PresenceMarks::Mark::Present:
        return Presence::Present;
    case PresenceMarks::Mark::Missing:
        return Presence::Missing;
    case PresenceMarks::Mark::Unknown:
        return Presence::Unknown;
    case PresenceMarks::Mark::None:
        break;
    }
    return Presence::NotAsked;
}

bool ProjectStatusTracker::IsMissing(const TCustomItem& entry) const {
    return marks_->Get(PathOf(entry)) == PresenceMarks::Mark::Missing;
}

QIcon ProjectStatusTracker::GameIconOf(const std::string& path) const {
    auto found = painted_.find(path);
    return found == painted_.end() ? QIcon() : found->second.icon;
}

void ProjectStatusTracker::TakeAnswers(std::vector<ProjectProbes::Answer>& answers) {
    // Most answers say that a project is there, which changes nothing in view.
    bool shownChanged = false;
    for (ProjectProbes::Answer& answer : answers) {
        Painted& painted = painted_[answer.path];
        if (answer.presence != Presence::NotAsked) {
            const auto mark = answer.presence == Presence::Present   ? PresenceMarks::Mark::Present
                              : answer.presence == Presence::Missing ? PresenceMarks::Mark::Missing
                                                                     : PresenceMarks::Mark::Unknown;
            const PresenceMarks::Mark old = marks_->Set(answer.path, mark);
            shownChanged = shownChanged || (old == PresenceMarks::Mark::Missing) !=
                                               (mark == PresenceMarks::Mark::Missing);
            // A check that did not end in time ended now, or a project that was gone is back:
            // the icon given up with it may come.
            if ((old == PresenceMarks::Mark::Unknown || old == PresenceMarks::Mark::Missing) &&
                mark == PresenceMarks::Mark::Present && painted.iconState == IconState::Done &&
                painted.icon.isNull()) {
                painted.iconState = IconState::NotAsked;
                painted.urgentRound = 0;
                shownChanged = true;
            }
        }
        if (answer.iconAsked) {
            painted.iconState = IconState::Done;
            painted.icon = answer.icon.isNull() ? QIcon() : SharedIcon(answer.icon);
            painted.iconGivenUp =
                painted.icon.isNull() && marks_->Get(answer.path) != PresenceMarks::Mark::Present;
            shownChanged = shownChanged || !painted.icon.isNull();
        }
    }
    if (shownChanged) {
        emit Changed();
    }
}

QPixmap ProjectStatusTracker::PixmapOf(const QImage& image) const {
    QPixmap pixmap = QPixmap::fromImage(image);
    // An icon read at the finest screen's scale paints at the list's size.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    if (image.width() > size) {
        pixmap.setDevicePixelRatio(static_cast<qreal>(image.width()) / size);
    }
    return pixmap;
}

QIcon ProjectStatusTracker::SharedIcon(const QImage& image) {
    const std::size_t key = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(image.constBits()),
                         static_cast<std::size_t>(image.sizeInBytes())));
    auto [shared, added] = iconsByContent_.try_emplace(key);
    if (added) {
        shared->second = {image, QIcon(PixmapOf(image))};
    } else if (shared->second.first != image) {
        return QIcon(PixmapOf(image)); // another picture that hashes alike
    }
    return shared->second.second;
}

} // namespace velmora
