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

const std::string& PathOf(const TCustomItem& entry) {
    static const std::string kNone;
    return entry.Fields.empty() ? kNone : entry.Fields[0];
}

} // namespace

ProjectStatusTracker::ProjectStatusTracker(std::shared_ptr<ProjectFileService> files,
                                           const WineEnvironment* wine,
                                           std::shared_ptr<PathWork> work, QObject* parent)
    : QObject(parent), missingTip_(QStringLiteral("プロジェクトが見つかりません")),
      probes_(std::move(files), wine, std::move(work),
              [this](std::vector<ProjectProbes::Answer>& answers) { TakeAnswers(answers); }) {
    // The list's small icon size, in the pixels of the finest screen.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    ratio_ = std::max<qreal>(qApp != nullptr ? qApp->devicePixelRatio() : 1.0, 1.0);
    probes_.SetIconPixels(static_cast<int>(size * ratio_));
    // Drawn once at the list's size rather than from the drawing at each row painted.
    genericPicture_ =
        QIcon(QIcon(QStringLiteral(":/icons/game.svg")).pixmap(QSize(size, size), ratio_));
}

ProjectStatusTracker::~ProjectStatusTracker() = default;

void ProjectStatusTracker::ShowFolder(const Folder* folder) {
    ++round_;
    // The checks of the folder shown before are of no use now.
    probes_.DropQueued();
    if (folder == nullptr || folder->Items() == nullptr) {
        return;
    }
    // Only the paths are copied here; everything else waits for the answers.
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(folder->Items()->Count));
    for (const TCustomItem* entry = folder->Items()->Head.Next; entry != nullptr;
         entry = entry->Next) {
        paths.push_back(PathOf(*entry));
    }
    probes_.AskPresenceLater(std::move(paths));
}

QVariant ProjectStatusTracker::EntryData(const TCustomItem& entry, int column, int role) {
    const std::string& path = PathOf(entry);
    auto found = records_.find(path);
    if (found == records_.end()) {
        found = records_.try_emplace(path).first;
    }
    Record& record = found->second;
    // A row in view: what it still lacks is asked before anything else.
    const bool stale = record.presenceRound != round_;
    const bool wantsIcon = record.iconState == IconState::NotAsked;
    if ((stale || wantsIcon) && record.urgentRound != round_) {
        record.urgentRound = round_;
        if (wantsIcon) {
            record.iconState = IconState::Asked;
        }
        // The rows of one painting go as one request.
        if (urgent_.empty()) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::vector<ProjectProbes::Request> asked;
                    asked.swap(urgent_);
                    probes_.Ask(std::move(asked));
                },
                Qt::QueuedConnection);
        }
        urgent_.push_back({path, stale, wantsIcon});
    }
    const bool missing = record.presence == Presence::Missing;
    switch (role) {
    case Qt::DecorationRole:
        if (column != PathColumn) {
            return {};
        }
        return record.icon.isNull() ? genericPicture_ : record.icon;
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
    auto found = records_.find(path);
    return found == records_.end() ? Presence::NotAsked : found->second.presence;
}

bool ProjectStatusTracker::IsMissing(const TCustomItem& entry) const {
    return PresenceOf(PathOf(entry)) == Presence::Missing;
}

QIcon ProjectStatusTracker::GameIconOf(const std::string& path) const {
    auto found = records_.find(path);
    return found == records_.end() ? QIcon() : found->second.icon;
}

void ProjectStatusTracker::TakeAnswers(std::vector<ProjectProbes::Answer>& answers) {
    // Most answers say that a project is there, which changes nothing in view.
    bool shownChanged = false;
    for (ProjectProbes::Answer& answer : answers) {
        Record& record = records_[answer.path];
        if (answer.presence != Presence::NotAsked) {
            shownChanged = shownChanged || (record.presence == Presence::Missing) !=
                                               (answer.presence == Presence::Missing);
            // A check that did not end in time ended now, or a project that was gone is back:
            // the icon given up with it may come.
            if ((record.presence == Presence::Unknown || record.presence == Presence::Missing) &&
                answer.presence == Presence::Present && record.iconState == IconState::Done &&
                record.icon.isNull()) {
                record.iconState = IconState::NotAsked;
                record.urgentRound = 0;
                shownChanged = true;
            }
            record.presence = answer.presence;
            record.presenceRound = round_;
        }
        if (answer.iconAsked) {
            record.iconState = IconState::Done;
            record.icon = answer.icon.isNull() ? QIcon() : SharedIcon(answer.icon);
            shownChanged = shownChanged || !record.icon.isNull();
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
