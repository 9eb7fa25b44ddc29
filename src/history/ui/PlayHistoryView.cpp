/*
 * Ties one play history to the window's list, filter box and dialogs. The constructor builds the
 * helper objects and connects the signals; from then on recording and problem messages run on
 * signals, while the menu items and the launch settings are asked for by calls. The history is
 * held by reference and shared by all the helpers, so it has to outlive the view.
 */
#include "history/ui/PlayHistoryView.h"

#include <QCheckBox>
#include <QMenu>

#include "catalogue/ui/ProjectFilterBox.h"
#include "catalogue/ui/ProjectListView.h"
#include "history/ui/PlayHistory.h"
#include "history/ui/PlayRecorder.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/DialogService.h"

namespace velmora {

PlayHistoryView::PlayHistoryView(PlayHistory& history, ProcessWatcher* processes,
                                 ProjectListView& list, ProjectFilterBox& filter,
                                 DialogService& dialogs, QWidget* owner)
    : history_(history), dialogs_(dialogs), owner_(owner) {
    // Without a watcher recorder_ stays null, yet the columns, the scope and the settings still
    // work on the history.
    if (processes != nullptr) {
        recorder_ = std::make_unique<PlayRecorder>(history_, *processes);
    }
    columns_ = std::make_unique<HistoryColumns>(history_, list);
    recent_ = std::make_unique<RecentScope>(history_);
    recentBox_ = new QCheckBox(QStringLiteral("最近プレイしたゲーム(&L)"));
    recentBox_->setObjectName(QStringLiteral("Chk_RecentlyPlayed"));
    filter.AddScope(recentBox_, recent_.get());
    recentBox_->setEnabled(history_.Available());
    connect(&history_, &PlayHistory::ProblemFound, this, &PlayHistoryView::ShowProblem);
    // The box's state is a copy of Available() and would go stale, so it is taken again on each
    // reset.
    connect(&history_, &PlayHistory::FiguresReset, recentBox_,
            [this] { recentBox_->setEnabled(history_.Available()); });
}

PlayHistoryView::~PlayHistoryView() = default;

void PlayHistoryView::AddViewMenuItems(QMenu& view) const {
    view.addSeparator();
    // The cast needs the kinds to be numbered without gaps from 0 to kKindCount - 1.
    for (int kind = 0; kind < HistoryColumns::kKindCount; ++kind) {
        view.addAction(columns_->Item(static_cast<HistoryColumns::Kind>(kind)));
    }
}

void PlayHistoryView::ApplyGameSettings(const std::string& project,
                                        LaunchSettings& settings) const {
    // Default leaves a field as the caller filled it, so settings must hold the preferences
    // already: a startSize of 1 stays 1 under Default and becomes 0 under FullScreen.
    const GameSettings own = history_.SettingsOf(project);
    switch (own.runtime) {
    case GameRuntimeChoice::Default:
        break;
    case GameRuntimeChoice::Wine:
        settings.nativeRuntime = false;
        break;
    case GameRuntimeChoice::Native:
        settings.nativeRuntime = true;
        break;
    }
    switch (own.startSize) {
    case GameStartSizeChoice::Default:
        break;
    case GameStartSizeChoice::Window:
        settings.startSize = 1;
        break;
    case GameStartSizeChoice::FullScreen:
        settings.startSize = 0;
        break;
    }
}

void PlayHistoryView::ShowProblem(const QString& text) {
    dialogs_.ShowMessage(owner_, text, QStringLiteral("Velmora"), MessageIcon::Warning,
                         MessageButtons::Ok);
}

} // namespace velmora
