#include "platform/LinuxShellService.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/HostPath.h"
#include "common/PathText.h"
#include "launch/CommandLine.h"
#include "platform/HostPaths.h"
#include "platform/ProcessSpawn.h"
#include "wine/VirtualDesktop.h"

namespace velmora {
namespace {

bool IsWebAddress(const std::string& file) {
    return asciicase::StartsWith(file, "http:") || asciicase::StartsWith(file, "https:") ||
           asciicase::StartsWith(file, "mailto:");
}

bool IsWindowsProgram(const QString& hostPath) {
    const std::string suffix = QFileInfo(hostPath).suffix().toStdString();
    return asciicase::Equal(suffix, "exe") || asciicase::Equal(suffix, "com") ||
           asciicase::Equal(suffix, "bat");
}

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

std::optional<std::string> LinuxShellService::HostPath(const std::string& path) const {
    // Both ways find a folder whose name the catalogue holds in another letter case or in its
    // one-way CP932 form, as the Windows shell finds "RPG_RT.EXE" when asked for "RPG_RT.exe".
    return HostPathOf(path, wine_.get());
}

bool LinuxShellService::Execute(const std::string& file, const std::string& parameters,
                                const std::string& workingFolder) {
    return Start(file, parameters, workingFolder, {}, std::nullopt).Started();
}

StartResult LinuxShellService::Start(const std::string& file, const std::string& parameters,
                                     const std::string& workingFolder, EarlyEndHandler onEarlyEnd,
                                     const std::optional<ProjectRun>& run) {
    return StartFile(file, parameters, workingFolder, nullptr, std::move(onEarlyEnd), run);
}

StartResult LinuxShellService::StartWindowsProgram(const std::string& file,
                                                   const std::string& parameters,
                                                   const WindowsStartOptions& options,
                                                   EarlyEndHandler onEarlyEnd,
                                                   const std::optional<ProjectRun>& run) {
    return StartFile(file, parameters, {}, &options, std::move(onEarlyEnd), run);
}

StartResult LinuxShellService::StartFile(const std::string& file, const std::string& parameters,
                                         const std::string& workingFolder,
                                         const WindowsStartOptions* options,
                                         EarlyEndHandler onEarlyEnd,
                                         const std::optional<ProjectRun>& run) {
    using Status = StartResult::Status;
    QString folder;
    if (!workingFolder.empty()) {
        auto hostFolder = HostPath(workingFolder);
        if (!hostFolder) {
            return Result(pathtext::IsDosForm(workingFolder) ? Status::FolderMissing
                                                             : Status::Unconvertible);
        }
        folder = FromUtf8(*hostFolder);
    }
    QStringList arguments;
    for (const auto& argument : commandline::SplitWindowsParameters(parameters)) {
        auto utf8 = codepage::Cp932ToUtf8(argument);
        if (!utf8) {
            return Result(Status::Unconvertible);
        }
        arguments << FromUtf8(*utf8);
    }

    if (IsWebAddress(file)) {
        auto address = codepage::Cp932ToUtf8(file);
        if (!address) {
            return Result(Status::Unconvertible);
        }
        return Spawn(FromUtf8(opener_), {FromUtf8(*address)}, folder, nullptr,
                     std::move(onEarlyEnd), std::nullopt);
    }
    const bool relative = !pathtext::IsDosForm(file) && !pathtext::IsPosixForm(file);
    auto hostFile = relative && !folder.isEmpty()
                        ? hostpath::HostPathBelow(folder.toStdString(), file, false)
                        : HostPath(file);
    if (!hostFile) {
        // A DOS path on a drive the prefix has no link for names no folder of ours.
        return Result(pathtext::IsDosForm(file) ? Status::FolderMissing : Status::Unconvertible);
    }
    if (hostFile->empty()) {
        return Result(Status::FileMissing);
    }
    QString target = FromUtf8(*hostFile);
    QFileInfo info(QFileInfo(target).absoluteFilePath());
    if (!info.exists()) {
        // As the Windows shell reports a missing file; a missing folder is told apart, since
        // it usually means the project was moved.
        // The folders on the way are found as far as they exist (HostPath.h).
        const QFileInfo holder(QFileInfo(target).absolutePath());
        return Result(holder.isDir() ? Status::FileMissing : Status::FolderMissing);
    }
    target = info.absoluteFilePath();
    if (info.isDir()) {
        return Spawn(FromUtf8(opener_), {target}, folder, nullptr, std::move(onEarlyEnd),
                     std::nullopt);
    }
    if (IsWindowsProgram(target)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!wine_->Locale().empty()) {
            environment.insert(QStringLiteral("LANG"), FromUtf8(wine_->Locale()));
            environment.insert(QStringLiteral("LC_ALL"), FromUtf8(wine_->Locale()));
        }
        if (wine_->PrefixOverridden()) {
            environment.insert(QStringLiteral("WINEPREFIX"), FromUtf8(wine_->Prefix()));
        }
        QStringList wineArguments{target};
        if (options != nullptr) {
            for (const auto& [name, value] : options->environment) {
                environment.insert(FromUtf8(name), FromUtf8(value));
            }
            if (auto size = wine::ParseDesktopSize(options->virtualDesktop)) {
                wineArguments.clear();
                for (const std::string& argument : wine::VirtualDesktopArguments(*size)) {
                    wineArguments << FromUtf8(argument);
                }
                // Explorer hands its command line on as it is: the program in the form Wine
                // itself gives it, so that the game sees the command line it sees without one.
                const auto cp932 = codepage::Utf8ToCp932(ToUtf8(target));
                const auto dos = cp932 ? wine_->DosPathOf(*cp932) : std::nullopt;
                const auto dosUtf8 = dos ? codepage::Cp932ToUtf8(*dos) : std::nullopt;
                wineArguments << (dosUtf8 ? FromUtf8(*dosUtf8) : target);
            }
        }
        const QStringList entries = environment.toStringList();
        return Spawn(FromUtf8(wine_->Command()), wineArguments + arguments, folder, &entries,
                     std::move(onEarlyEnd), run);
    }
    if (info.isExecutable()) {
        return Spawn(target, arguments, folder, nullptr, std::move(onEarlyEnd), run);
    }
    // A document is the opener's to start: what runs then is not ours to watch.
    return Spawn(FromUtf8(opener_), {target}, folder, nullptr, std::move(onEarlyEnd), std::nullopt);
}

StartResult LinuxShellService::OpenFolder(const std::string& folder, EarlyEndHandler onEarlyEnd) {
    using Status = StartResult::Status;
    // A relative text would be taken from wherever our current folder happens to be.
    if (!pathtext::IsAbsolute(folder)) {
        return Result(Status::FolderMissing);
    }
    auto host = HostPath(folder);
    if (!host) {
        return Result(pathtext::IsDosForm(folder) ? Status::FolderMissing : Status::Unconvertible);
    }
    QString path = FromUtf8(*host);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    if (!info.exists()) {
        return Result(Status::FolderMissing);
    }
    if (!info.isDir()) {
        // Never the file itself: handed to the opener, an executable file could be run.
        info = QFileInfo(info.absolutePath());
        if (!info.isDir()) {
            return Result(Status::FolderMissing);
        }
    }
    return Spawn(FromUtf8(opener_), {info.absoluteFilePath()}, {}, nullptr, std::move(onEarlyEnd),
                 std::nullopt);
}

StartResult LinuxShellService::Spawn(const QString& program, const QStringList& arguments,
                                     const QString& workingFolder, const QStringList* environment,
                                     EarlyEndHandler onEarlyEnd,
                                     const std::optional<ProjectRun>& run) {
    const QString path = FindProgram(program);
    if (path.isEmpty()) {
        return Result(StartResult::Status::CommandMissing, ToUtf8(program));
    }
    SpawnRequest request;
    request.program = ToUtf8(path);
    for (const QString& argument : arguments) {
        request.arguments.push_back(ToUtf8(argument));
    }
    request.workingFolder = ToUtf8(workingFolder);
    std::vector<std::string> entries;
    if (environment != nullptr) {
        for (const QString& entry : *environment) {
            entries.push_back(ToUtf8(entry));
        }
        request.environment = &entries;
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

StartResult LinuxShellService::StartProgram(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::string& workingFolder,
                                            EarlyEndHandler onEarlyEnd,
                                            const std::optional<ProjectRun>& run) {
    const QString folder = FromUtf8(workingFolder);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        return Result(StartResult::Status::FolderMissing);
    }
    QStringList list;
    for (const std::string& argument : arguments) {
        list << FromUtf8(argument);
    }
    return Spawn(FromUtf8(program), list, folder, nullptr, std::move(onEarlyEnd), run);
}

} // namespace velmora
