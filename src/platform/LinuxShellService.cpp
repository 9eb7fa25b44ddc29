#include "platform/LinuxShellService.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ProcessSpawn.h"

namespace velmora {
namespace {

QString FromUtf8(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The program as a path: a name is looked up in PATH; empty when there is no such program.
QString FindProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

StartResult Result(StartResult::Status status, std::string detail = {}) {
    return {status, std::move(detail)};
}

} // namespace

bool LinuxShellService::Pipe::Open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    // Started with a standard descriptor closed, we could get the pipe there, where the
    // child's own standard input or output would overwrite it.
    for (int& end : ends) {
        if (end < 3) {
            const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
            ::close(end);
            end = moved;
        }
    }
    read = ends[0];
    write = ends[1];
    if (read < 0 || write < 0) {
        errno = EMFILE;
        return false;
    }
    return true;
}

void LinuxShellService::Pipe::CloseRead() {
    if (read >= 0) {
        ::close(read);
        read = -1;
    }
}

void LinuxShellService::Pipe::CloseWrite() {
    if (write >= 0) {
        ::close(write);
        write = -1;
    }
}

int LinuxShellService::Pipe::TakeRead() {
    const int taken = read;
    read = -1;
    return taken;
}

LinuxShellService::Pipe::~Pipe() {
    CloseRead();
    CloseWrite();
}

LinuxShellService::LinuxShellService(std::shared_ptr<const WineEnvironment> wine,
                                     std::shared_ptr<LinuxProcessWatcher> processes)
    : wine_(std::move(wine)),
      processes_(processes ? std::move(processes) : std::make_shared<LinuxProcessWatcher>()),
      logs_(std::make_shared<GameLogFolder>(std::string())) {}

LinuxShellService::~LinuxShellService() = default;

StartPlanner LinuxShellService::PlanStart(const std::string& file, const std::string& parameters,
                                          const std::string& workingFolder,
                                          const std::optional<WindowsStartOptions>& options) {
    return [planner = Planner(), file, parameters, workingFolder, options] {
        return planner.PlanFile(file, parameters, workingFolder, options);
    };
}

StartPlanner LinuxShellService::PlanOpenFolder(const std::string& folder) {
    return [planner = Planner(), folder] { return planner.PlanFolder(folder); };
}

StartPlanner LinuxShellService::PlanProgram(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::string& workingFolder) {
    return [planner = Planner(), program, arguments, workingFolder] {
        return planner.PlanProgram(program, arguments, workingFolder);
    };
}

LinuxStartPlanner LinuxShellService::Planner() const {
    // A copy: the settings may change on this thread while the planner runs on another.
    return LinuxStartPlanner(wine_ ? *wine_ : WineEnvironment(), opener_);
}

StartResult LinuxShellService::Launch(const StartPlan& plan, EarlyEndHandler onEarlyEnd,
                                      const std::optional<ProjectRun>& run) {
    if (!plan.result.Started()) {
        return plan.result;
    }
    // What the desktop's opener opens is not ours to watch as the project's run.
    return Spawn(plan, std::move(onEarlyEnd), plan.ownProgram ? run : std::nullopt);
}

StartResult LinuxShellService::Spawn(const StartPlan& plan, EarlyEndHandler onEarlyEnd,
                                     const std::optional<ProjectRun>& run) {
    SpawnRequest request;
    request.program = plan.program;
    request.arguments = plan.arguments;
    request.workingFolder = plan.workingFolder;
    if (plan.environment) {
        request.environment = &*plan.environment;
    }
    Pipe output;
    if (!output.Open()) {
        return Result(StartResult::Status::Failed, std::strerror(errno != 0 ? errno : EMFILE));
    }
    if (run) {
        return SpawnRun(request, output, std::move(onEarlyEnd), *run);
    }
    request.standardError = output.write;
    pid_t pid = -1;
    const int error = SpawnProcess(request, &pid);
    output.CloseWrite();
    if (error != 0) {
        return Result(StartResult::Status::Failed, std::strerror(error));
    }
    WatchedOutput watched;
    watched.errorRead = output.TakeRead();
    watched.errorRelay = ToUtf8(FindProgram(FromUtf8(relay_)));
    processes_->Watch(pid, std::move(watched), earlyEndWindowMs_, std::move(onEarlyEnd), run);
    return Result(StartResult::Status::Started);
}

StartResult LinuxShellService::SpawnRun(SpawnRequest& request, Pipe& output,
                                        EarlyEndHandler onEarlyEnd, const ProjectRun& run) {
    GameLogFolder::NewLog log =
        logs_ ? logs_->Open(run.project) : GameLogFolder(std::string()).Open(run.project);
    // The relay first: a game started with nobody reading its output would stop at the first
    // full pipe. It takes the pipe into the log and outlives us, as the game does.
    pid_t relay = -1;
    const std::string relayProgram = ToUtf8(FindProgram(FromUtf8(logRelay_)));
    if (!relayProgram.empty() && log.descriptor >= 0) {
        SpawnRequest relayRequest;
        relayRequest.program = relayProgram;
        relayRequest.arguments = {std::to_string(kGameLogCapBytes)};
        relayRequest.standardInput = output.read;
        relayRequest.standardOutput = log.descriptor;
        relayRequest.standardError = kNullDevice;
        if (SpawnProcess(relayRequest, &relay) != 0) {
            relay = -1;
        }
    }
    if (relay > 0) {
        request.standardOutput = output.write;
        request.standardError = output.write;
    } else {
        // Without its relay the output has nowhere to go that could never fill up: it is
        // dropped, and the log says why.
        request.standardOutput = kNullDevice;
        request.standardError = kNullDevice;
        if (log.descriptor >= 0) {
            const std::string note = "velmora-log-relay が見つからないか起動できないため、"
                                     "ゲームの出力は記録していません。\n";
            (void)!::write(log.descriptor, note.data(), note.size());
        }
    }
    output.CloseRead();
    pid_t pid = -1;
    const int error = SpawnProcess(request, &pid);
    output.CloseWrite(); // the relay ends, at once when the game did not start
    if (error != 0) {
        if (log.descriptor >= 0) {
            ::close(log.descriptor);
        }
        return Result(StartResult::Status::Failed, std::strerror(error));
    }
    WatchedOutput watched;
    watched.logRead = log.descriptor;
    watched.logRelay = relay;
    watched.logPath = log.path;
    processes_->Watch(pid, std::move(watched), earlyEndWindowMs_, std::move(onEarlyEnd), run);
    return Result(StartResult::Status::Started);
}

} // namespace velmora
