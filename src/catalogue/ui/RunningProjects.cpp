/*
 * Keeps no record of runs: each call walks the watcher's present list, so the row marks and the
 * question before a start rest on the same test. The watcher's two signals are passed on as
 * Changed, without saying which project it was. EntryData asks the decorations underneath first,
 * then lays the running marks over their answer.
 */
#include "catalogue/ui/RunningProjects.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "catalogue/TCustomItem.h"
#include "common/ui/QtText.h"
#include "platform/DialogService.h"
#include "platform/ProcessWatcher.h"

namespace velmora {

RunningProjects::RunningProjects(ProcessWatcher& watcher, QWidget& list, QObject* parent)
    : QObject(parent), watcher_(watcher), list_(list) {
    connect(&watcher_, &ProcessWatcher::RunBegan, this, &RunningProjects::Changed);
    connect(&watcher_, &ProcessWatcher::RunEnded, this, &RunningProjects::Changed);
}

bool RunningProjects::IsRunning(const std::string& project) const {
    // Without this, an entry with an empty field 0 would match a run whose project is empty.
    if (project.empty()) {
        return false;
    }
    for (const RunStart& start : watcher_.Running()) {
        // An editor run does not count, so a project open only in the editor is neither marked nor
        // asked about.
        if (start.run.kind != RunKind::Editor && start.run.project == project) {
            return true;
        }
    }
    return false;
}

bool RunningProjects::AllowsStart(const std::string& project, const std::string& title,
                                  DialogService& dialogs, QWidget* owner) const {
    if (!IsRunning(project)) {
        return true;
    }
    const QString question =
        QStringLiteral("「%1」は実行中です。\nもう一つ起動しますか？").arg(TitleToQString(title));
    return dialogs.ShowMessage(owner, question, QStringLiteral("ゲーム実行"), MessageIcon::Question,
                               MessageButtons::YesNoDefaultNo) == MessageResult::Yes;
}

QVariant RunningProjects::EntryData(const TCustomItem& entry, int column, int role) {
    QVariant below =
        underlying_ != nullptr ? underlying_->EntryData(entry, column, role) : QVariant();
    // The role is tested first, so other roles skip the walk over the runs.
    if ((role != Qt::FontRole && role != Qt::BackgroundRole && role != Qt::ToolTipRole) ||
        !IsRunning(entry.GetField(0))) {
        return below;
    }
    switch (role) {
    case Qt::FontRole: {
        QFont font = list_.font();
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole: {
        QColor tint = list_.palette().color(QPalette::Highlight);
        // 48 of 255 is about a fifth opaque.
        tint.setAlpha(48);
        return tint;
    }
    default: {
        const QString running = QStringLiteral("実行中です");
        // The tooltip from below keeps the first line and the running text follows it.
        return below.isValid() ? below.toString() + QLatin1Char('\n') + running : QVariant(running);
    }
    }
}

} // namespace velmora
