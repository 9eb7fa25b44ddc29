#pragma once
// What the main window shows of the play history and feeds it: every start recorded, the
// list's figure columns, the 最近プレイしたゲーム scope beside すべてのフォルダ, the games' own
// settings over the preferences at each start, and the history's problems told to the user.
// The main window owns it and calls it.
#include <QObject>
#include <memory>
#include <string>

#include "history/ui/HistoryColumns.h"
#include "history/ui/RecentScope.h"

class QCheckBox;
class QMenu;
class QWidget;

namespace velmora {

class DialogService;
class PlayHistory;
class PlayRecorder;
class ProcessWatcher;
class ProjectFilterBox;
class ProjectListView;
struct LaunchSettings;

class PlayHistoryView : public QObject {
    Q_OBJECT
public:
    // processes: the starts to record; none records nothing.
    PlayHistoryView(PlayHistory& history, ProcessWatcher* processes, ProjectListView& list,
                    ProjectFilterBox& filter, DialogService& dialogs, QWidget* owner);
    ~PlayHistoryView() override;

    PlayHistory& History() const { return history_; }
    HistoryColumns& Columns() const { return *columns_; }
    QCheckBox& RecentBox() const { return *recentBox_; }
    // The three column items at the end of the View menu.
    void AddViewMenuItems(QMenu& view) const;
    // The game's own runtime and start size in place of the preferences'.
    void ApplyGameSettings(const std::string& project, LaunchSettings& settings) const;

private:
    void ShowProblem(const QString& text);

    PlayHistory& history_;
    DialogService& dialogs_;
    QWidget* owner_;
    std::unique_ptr<HistoryColumns> columns_;
    std::unique_ptr<RecentScope> recent_;
    std::unique_ptr<PlayRecorder> recorder_;
    QCheckBox* recentBox_ = nullptr;
};

} // namespace velmora
