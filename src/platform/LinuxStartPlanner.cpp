#include "platform/LinuxStartPlanner.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/HostPath.h"
#include "common/PathText.h"
#include "launch/CommandLine.h"
#include "platform/HostPaths.h"
#include "wine/VirtualDesktop.h"

namespace velmora {
namespace {

using Status = StartResult::Status;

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

std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

// The program as a path: a name is looked up in PATH; empty when there is no such program.
QString FindProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

void Refuse(StartPlan& plan, Status status, std::string detail = {}) {
    plan.result = {status, std::move(detail)};
}

// The plan runs `program` (a path or a name in PATH) when it is found.
void Run(StartPlan& plan, const QString& program, const QStringList& arguments,
         const QString& workingFolder) {
    const QString path = FindProgram(program);
    if (path.isEmpty()) {
        Refuse(plan, Status::CommandMissing, ToUtf8(program));
        return;
    }
    plan.program = ToUtf8(path);
    for (const QString& argument : arguments) {
        plan.arguments.push_back(ToUtf8(argument));
    }
    plan.workingFolder = ToUtf8(workingFolder);
}

} // namespace

StartPlan LinuxStartPlanner::PlanFile(const std::string& file, const std::string& parameters,
                                      const std::string& workingFolder,
                                      const std::optional<WindowsStartOptions>& options) const {
    StartPlan plan = StartPlan::AskedStart(file, parameters, workingFolder, options);
    QString folder;
    if (!workingFolder.empty()) {
        auto hostFolder = HostPathOf(workingFolder, &wine_);
        if (!hostFolder) {
            Refuse(plan, pathtext::IsDosForm(workingFolder) ? Status::FolderMissing
                                                            : Status::Unconvertible);
            return plan;
        }
        folder = FromUtf8(*hostFolder);
    }
    QStringList arguments;
    for (const auto& argument : commandline::SplitWindowsParameters(parameters)) {
        auto utf8 = codepage::Cp932ToUtf8(argument);
        if (!utf8) {
            Refuse(plan, Status::Unconvertible);
            return plan;
        }
        arguments << FromUtf8(*utf8);
    }

    if (IsWebAddress(file)) {
        auto address = codepage::Cp932ToUtf8(file);
        if (!address) {
            Refuse(plan, Status::Unconvertible);
            return plan;
        }
        plan.ownProgram = false;
        Run(plan, FromUtf8(opener_), {FromUtf8(*address)}, folder);
        return plan;
    }
    const bool relative = !pathtext::IsDosForm(file) && !pathtext::IsPosixForm(file);
    auto hostFile = relative && !folder.isEmpty()
                        ? hostpath::HostPathBelow(folder.toStdString(), file, false)
                        : HostPathOf(file, &wine_);
    if (!hostFile) {
        // A DOS path on a drive the prefix has no link for names no folder of ours.
        Refuse(plan, pathtext::IsDosForm(file) ? Status::FolderMissing : Status::Unconvertible);
        return plan;
    }
    if (hostFile->empty()) {
        Refuse(plan, Status::FileMissing);
        return plan;
    }
    QString target = FromUtf8(*hostFile);
    QFileInfo info(QFileInfo(target).absoluteFilePath());
    if (!info.exists()) {
        // As the Windows shell reports a missing file; a missing folder is told apart, since
        // it usually means the project was moved.
        // The folders on the way are found as far as they exist (HostPath.h).
        const QFileInfo holder(QFileInfo(target).absolutePath());
        Refuse(plan, holder.isDir() ? Status::FileMissing : Status::FolderMissing);
        return plan;
    }
    target = info.absoluteFilePath();
    if (info.isDir()) {
        plan.ownProgram = false;
        Run(plan, FromUtf8(opener_), {target}, folder);
        return plan;
    }
    if (IsWindowsProgram(target)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!wine_.Locale().empty()) {
            environment.insert(QStringLiteral("LANG"), FromUtf8(wine_.Locale()));
            environment.insert(QStringLiteral("LC_ALL"), FromUtf8(wine_.Locale()));
        }
        if (wine_.PrefixOverridden()) {
            environment.insert(QStringLiteral("WINEPREFIX"), FromUtf8(wine_.Prefix()));
        }
        QStringList wineArguments{target};
        if (options) {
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
                const auto dos = cp932 ? wine_.DosPathOf(*cp932) : std::nullopt;
                const auto dosUtf8 = dos ? codepage::Cp932ToUtf8(*dos) : std::nullopt;
                wineArguments << (dosUtf8 ? FromUtf8(*dosUtf8) : target);
            }
        }
        std::vector<std::string> entries;
        for (const QString& entry : environment.toStringList()) {
            entries.push_back(ToUtf8(entry));
        }
        plan.environment = std::move(entries);
        Run(plan, FromUtf8(wine_.Command()), wineArguments + arguments, folder);
        return plan;
    }
    if (info.isExecutable()) {
        Run(plan, target, arguments, folder);
        return plan;
    }
    // A document is the opener's to start: what runs then is not ours to watch.
    plan.ownProgram = false;
    Run(plan, FromUtf8(opener_), {target}, folder);
    return plan;
}

StartPlan LinuxStartPlanner::PlanFolder(const std::string& folder) const {
    StartPlan plan = StartPlan::AskedOpenFolder(folder);
    // A relative text would be taken from wherever our current folder happens to be.
    if (!pathtext::IsAbsolute(folder)) {
        Refuse(plan, Status::FolderMissing);
        return plan;
    }
    auto host = HostPathOf(folder, &wine_);
    if (!host) {
        Refuse(plan, pathtext::IsDosForm(folder) ? Status::FolderMissing : Status::Unconvertible);
        return plan;
    }
    QString path = FromUtf8(*host);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    if (!info.exists()) {
        Refuse(plan, Status::FolderMissing);
        return plan;
    }
    if (!info.isDir()) {
        // Never the file itself: handed to the opener, an executable file could be run.
        info = QFileInfo(info.absolutePath());
        if (!info.isDir()) {
            Refuse(plan, Status::FolderMissing);
            return plan;
        }
    }
    Run(plan, FromUtf8(opener_), {info.absoluteFilePath()}, {});
    return plan;
}

StartPlan LinuxStartPlanner::PlanProgram(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         const std::string& workingFolder) const {
    StartPlan plan = StartPlan::AskedProgram(program, arguments, workingFolder);
    const QString folder = FromUtf8(workingFolder);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        Refuse(plan, Status::FolderMissing);
        return plan;
    }
    QStringList list;
    for (const std::string& argument : arguments) {
        list << FromUtf8(argument);
    }
    Run(plan, FromUtf8(program), list, folder);
    return plan;
}

} // namespace velmora
