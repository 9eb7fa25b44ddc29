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
                                           const WineEnvironment* wine, QObject* parent)
    : QObject(parent), genericPicture_(QStringLiteral(":/icons/game.svg")),
      missingTip_(QStringLiteral("プロジェクトが見つかりません")),
      probes_(std::move(files), wine,
              [this](std::vector<ProjectProbes::Answer>& answers) { TakeAnswers(answers); }) {
    // The list's small icon size, in the pixels of the finest screen.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    probes_.SetIconPixels(static_cast<int>(size * std::max<qreal>(ratio, 1.0)));
}

ProjectStatusTracker::~ProjectStatusTracker() = default;

void ProjectStatusTracker::ShowFolder(const Folder* folder) {
    ++round_;
    // The checks of the folder shown before are of no use now.
    probes_.DropQueued();
    if (folder == nullptr || folder->Items() == nullptr) {
        return;
    }
    std::vector<ProjectProbes::Request> requests;
    for (const TCustomItem* entry = folder->Items()->Head.Next; entry != nullptr;
         entry = entry->Next) {
        const std::string& path = PathOf(*entry);
        Record& record = records_[path];
        if (record.askedRound == round_) {
            continue; // the same project twice in the folder
        }
        record.askedRound = round_;
        // A check that did not end in time may end now; its icon may come with it.
        if (record.presence == Presence::Unknown && record.iconState == IconState::Done) {
            record.iconState = IconState::NotAsked;
        }
        requests.push_back({path, true, false});
    }
    probes_.Ask(std::move(requests), false);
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
        record.askedRound = round_;
        if (wantsIcon) {
            record.iconState = IconState::Asked;
        }
        probes_.Ask({{path, stale, wantsIcon}}, true);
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
    for (ProjectProbes::Answer& answer : answers) {
        Record& record = records_[answer.path];
        if (answer.presence != Presence::NotAsked) {
            record.presence = answer.presence;
            record.presenceRound = round_;
        }
        if (answer.iconAsked) {
            record.iconState = IconState::Done;
            record.icon = answer.icon.isNull() ? QIcon() : SharedIcon(answer.icon);
        }
    }
    emit Changed();
}

QIcon ProjectStatusTracker::SharedIcon(const QImage& image) {
    const std::size_t key = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(image.constBits()),
                         static_cast<std::size_t>(image.sizeInBytes())));
    auto [shared, added] = iconsByContent_.try_emplace(key);
    if (added) {
        shared->second = {image, QIcon(QPixmap::fromImage(image))};
    } else if (shared->second.first != image) {
        return QIcon(QPixmap::fromImage(image)); // another picture that hashes alike
    }
    return shared->second.second;
}

} // namespace velmora
