#pragma once
// Starting things on the Linux desktop as the Windows shell would: Windows programs through
// Wine, folders, documents and web addresses through the desktop's opener (xdg-open), other
// executable files directly. Always an argument vector, never a shell command line; never
// waited for, never ended, and never disturbed when we end; each start is handed to the process
// watcher (LinuxProcessWatcher.h).
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/GameLogFolder.h"
#include "platform/LinuxProcessWatcher.h"
#include "platform/LinuxStartPlanner.h"
#include "platform/ProcessSpawn.h"
#include "platform/ShellService.h"
#include "platform/WineEnvironment.h"

namespace velmora {

class LinuxShellService : public ShellService {
public:
    // wine: shared with the launch commands, which configure it once the settings are read.
    // processes: the watcher every start is handed to; none: one of the service's own.
    explicit LinuxShellService(std::shared_ptr<const WineEnvironment> wine,
                               std::shared_ptr<LinuxProcessWatcher> processes = nullptr);
    ~LinuxShellService() override;

    // See LinuxStartPlanner.h for what the plans run.
    StartPlanner PlanStart(const std::string& file, const std::string& parameters,
                           const std::string& workingFolder,
                           const std::optional<WindowsStartOptions>& options) override;
    StartPlanner PlanOpenFolder(const std::string& folder) override;
    StartPlanner PlanProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder) override;
    StartResult Launch(const StartPlan& plan, EarlyEndHandler onEarlyEnd,
                       const std::optional<ProjectRun>& run) override;

    // The opener for folders, documents and web addresses; "xdg-open" unless a test says.
    void SetOpener(std::string opener) { opener_ = std::move(opener); }
    // How long a started program is watched for an early end; a few seconds unless a test says.
    void SetEarlyEndWindow(int milliseconds) { earlyEndWindowMs_ = milliseconds; }
    // The program that takes over a started program's error output after that time.
    void SetRelay(std::string relay) { relay_ = std::move(relay); }
    // Where the starts of projects write their output: their logs, through the log relay (a
    // path, or a name looked up in PATH). Without the folder the logs are kept in memory only,
    // for the reports; without the relay the output is dropped.
    void SetGameLogs(std::shared_ptr<GameLogFolder> logs) { logs_ = std::move(logs); }
    void SetLogRelay(std::string relay) { logRelay_ = std::move(relay); }
    // The most of a run's output its log keeps; what comes after is dropped and counted.
    static constexpr std::size_t kGameLogCapBytes = std::size_t{1} << 20;

private:
    // A pipe of ours whose ends are closed with it unless taken.
    struct Pipe {
        int read = -1;
        int write = -1;
        bool Open();
        void CloseRead();
        void CloseWrite();
        int TakeRead();
        ~Pipe();
    };
    LinuxStartPlanner Planner() const;
    StartResult Spawn(const StartPlan& plan, EarlyEndHandler onEarlyEnd,
                      const std::optional<ProjectRun>& run);
    // A start of a project: its output goes to its log through the relay.
    StartResult SpawnRun(SpawnRequest& request, Pipe& output, EarlyEndHandler onEarlyEnd,
                         const ProjectRun& run);

    std::shared_ptr<const WineEnvironment> wine_;
    std::string opener_ = "xdg-open";
    std::string relay_ = "cat";
    int earlyEndWindowMs_ = 5000;

    std::shared_ptr<LinuxProcessWatcher> processes_;
    std::shared_ptr<GameLogFolder> logs_;
    std::string logRelay_;
};

} // namespace velmora
