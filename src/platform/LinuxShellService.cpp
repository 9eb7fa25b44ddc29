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

LinuxShellService::LinuxShellService(std::shared_ptr<const WineEnvironment> wine,
                                     std::shared_ptr<LinuxProcessWatcher> processes)
    : wine_(std::move(wine)),
      processes_(processes ? std::move(processes) : std::make_shared<LinuxProcessWatcher>()) {}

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
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        return Result(StartResult::Status::Failed, std::strerror(errno));
    }
    // Started with a standard descriptor closed, we could get the pipe there, where the
    // child's own standard input or error output would overwrite it.
    for (int& end : errorPipe) {
        if (end < 3) {
            const int moved = ::fcntl(end, F_DUPFD_CLOEXEC, 3);
            ::close(end);
            end = moved;
        }
    }
    if (errorPipe[0] < 0 || errorPipe[1] < 0) {
        for (int end : errorPipe) {
            if (end >= 0) {
                ::close(end);
            }
        }
        return Result(StartResult::Status::Failed, std::strerror(EMFILE));
    }
    request.standardError = errorPipe[1];
    pid_t pid = -1;
    const int error = SpawnProcess(request, &pid);
    ::close(errorPipe[1]);
    if (error != 0) {
        ::close(errorPipe[0]);
        return Result(StartResult::Status::Failed, std::strerror(error));
    }

    const QString relay = FindProgram(FromUtf8(relay_));
    processes_->Watch(pid, errorPipe[0], earlyEndWindowMs_, ToUtf8(relay), std::move(onEarlyEnd),
                      run);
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
