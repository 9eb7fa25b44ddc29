#include "platform/LinuxShellService.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cctype>

#include "common/AsciiCase.h"
#include "common/CodePage.h"
#include "common/PathText.h"
#include "launch/CommandLine.h"
#include "platform/HostPaths.h"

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

bool StartDetached(const QString& program, const QStringList& arguments,
                   const QString& workingFolder, const QProcessEnvironment* environment) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    if (environment != nullptr) {
        process.setProcessEnvironment(*environment);
    }
    // Nothing of the child may block on us: it gets no terminal input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

LinuxShellService::LinuxShellService(std::shared_ptr<const WineEnvironment> wine)
    : wine_(std::move(wine)) {}

std::optional<std::string> LinuxShellService::HostPath(const std::string& path) const {
    return HostPathOf(path, wine_.get());
}

bool LinuxShellService::Execute(const std::string& file, const std::string& parameters,
                                const std::string& workingFolder) {
    QString folder;
    if (!workingFolder.empty()) {
        auto hostFolder = HostPath(workingFolder);
        if (!hostFolder) {
            return false;
        }
        folder = FromUtf8(*hostFolder);
    }
    QStringList arguments;
    for (const auto& argument : commandline::SplitWindowsParameters(parameters)) {
        auto utf8 = codepage::Cp932ToUtf8(argument);
        if (!utf8) {
            return false;
        }
        arguments << FromUtf8(*utf8);
    }

    if (IsWebAddress(file)) {
        auto address = codepage::Cp932ToUtf8(file);
        return address && StartDetached(FromUtf8(opener_), {FromUtf8(*address)}, folder, nullptr);
    }
    auto hostFile = HostPath(file);
    if (!hostFile || hostFile->empty()) {
        return false;
    }
    QString target = FromUtf8(*hostFile);
    if (QFileInfo(target).isRelative() && !folder.isEmpty()) {
        target = folder + QLatin1Char('/') + target;
    }
    QFileInfo info(ResolveLetterCase(QFileInfo(target).absoluteFilePath()));
    if (!info.exists()) {
        return false; // as the Windows shell reports a missing file
    }
    target = info.absoluteFilePath();
    if (info.isDir()) {
        return StartDetached(FromUtf8(opener_), {target}, folder, nullptr);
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
        return StartDetached(FromUtf8(wine_->Command()), QStringList{target} + arguments, folder,
                             &environment);
    }
    if (info.isExecutable()) {
        return StartDetached(target, arguments, folder, nullptr);
    }
    return StartDetached(FromUtf8(opener_), {target}, folder, nullptr);
}

ProgramStartResult LinuxShellService::StartProgram(const std::string& program,
                                                   const std::vector<std::string>& arguments,
                                                   const std::string& workingFolder) {
    const QString name = FromUtf8(program);
    QString path;
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        if (info.isFile() && info.isExecutable()) {
            path = info.absoluteFilePath();
        }
    } else if (!name.isEmpty()) {
        path = QStandardPaths::findExecutable(name);
    }
    if (path.isEmpty()) {
        return ProgramStartResult::NotFound;
    }
    QStringList list;
    for (const std::string& argument : arguments) {
        list << FromUtf8(argument);
    }
    return StartDetached(path, list, FromUtf8(workingFolder), nullptr) ? ProgramStartResult::Started
                                                                       : ProgramStartResult::Failed;
}

} // namespace velmora
