#include "platform/LinuxShellService.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <cctype>

#include "common/CodePage.h"
#include "common/PathText.h"
#include "launch/CommandLine.h"

namespace velmora {
namespace {

bool HasPrefixIgnoringCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool IsWebAddress(const std::string& file) {
    return HasPrefixIgnoringCase(file, "http:") || HasPrefixIgnoringCase(file, "https:") ||
           HasPrefixIgnoringCase(file, "mailto:");
}

bool IsWindowsProgram(const QString& hostPath) {
    const QString suffix = QFileInfo(hostPath).suffix().toLower();
    return suffix == QLatin1String("exe") || suffix == QLatin1String("com") ||
           suffix == QLatin1String("bat");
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
    if (pathtext::IsDosForm(path)) {
        return wine_->HostPathOf(path);
    }
    return codepage::Cp932ToUtf8(path);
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
    QFileInfo info(target);
    if (info.isRelative() && !folder.isEmpty()) {
        info = QFileInfo(folder + QLatin1Char('/') + target);
    }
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

} // namespace velmora
