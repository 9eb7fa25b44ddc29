/*
 * Drives Wine's command-line tools and other helper programs as child processes and returns what
 * each run gave as a ToolRun. The public methods build the argument list and environment and pass
 * them to Run, which blocks the calling thread until the process ends, its time limit passes or
 * the stop token is set. The registry methods exchange text with Wine through a temporary file
 * that RegistryFolder names in both host and Windows form. Methods that need a finished prefix
 * check for it first and refuse without starting anything.
 */
#include "platform/LinuxWineTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "wine/PrefixState.h"
#include "wine/RegistryFileText.h"

namespace velmora {
namespace {

// A tool that writes without end is not waited on for its output: what goes beyond is dropped.
constexpr qsizetype kOutputCap = qsizetype{8} << 20;
constexpr qsizetype kErrorOutputCap = 64 << 10;
// How often a run looks at its stop request.
constexpr int kSliceMs = 50;

// The size is passed along, so a text holding a zero byte is not cut short there.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A name with a '/' is checked as that very file and made absolute; a bare name is looked up in
// PATH. An empty result means nothing executable was found, which Run reports as CommandMissing.
QString FindProgram(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// Keeps the front of the output: with a cap of 10 and 8 bytes held, 5 new bytes add only 2, and
// later ones add nothing.
void AppendCapped(std::string& to, const QByteArray& bytes, qsizetype cap) {
    const auto room = cap - static_cast<qsizetype>(to.size());
    if (room > 0) {
        to.append(bytes.constData(), static_cast<std::size_t>(std::min(room, bytes.size())));
    }
}

// Failure to find, start or normally end the process is told by the status, with the reason in
// detail. A non-zero exit code still counts as Finished here and is left in exitCode for the
// caller.
ToolRun Run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment, int timeoutMs, const std::stop_token& stop) {
    ToolRun run;
    const QString path = FindProgram(program);
    if (path.isEmpty()) {
        run.status = ToolRun::Status::CommandMissing;
        run.detail = program.toStdString();
        return run;
    }
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // A tool that asks a question reads end of file at once instead of waiting for an answer
    // nobody can give.
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own: a time-out ends the tool together with what it started itself
    // (the wineserver makes itself a session of its own and is left alone).
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(10000)) {
        run.status = ToolRun::Status::Failed;
        run.detail = process.errorString().toStdString();
        return run;
    }
    // Taken while the process runs, since QProcess forgets the id once it has ended. It is also
    // the group's id, because the child made itself the group's leader.
    const qint64 pid = process.processId();
    QElapsedTimer timer;
    timer.start();
    bool ended = false;
    while (!ended) {
        // False here mostly means the slice is over. Both channels are read after each slice and
        // once more after the end, so QProcess's buffers are emptied even when the cap drops the
        // bytes.
        ended = process.waitForFinished(kSliceMs);
        AppendCapped(run.output, process.readAllStandardOutput(), kOutputCap);
        AppendCapped(run.errorOutput, process.readAllStandardError(), kErrorOutputCap);
        if (ended) {
            break;
        }
        const bool stopped = stop.stop_requested();
        // A stop is noticed within about one slice. The negative id in the kill below addresses
        // the whole group rather than the tool alone.
        if (stopped || timer.elapsed() > timeoutMs) {
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
            // Collects the killed child, but with a bound, so that a process stuck in the kernel
            // cannot hold this wait for ever.
            process.waitForFinished(5000);
            run.status = stopped ? ToolRun::Status::Stopped : ToolRun::Status::TimedOut;
            // The limit in whole seconds, rounded up: 20000 ms gives 20 and 20500 ms gives 21.
            run.detail = std::to_string((timeoutMs + 999) / 1000);
            return run;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        run.status = ToolRun::Status::Failed;
        run.detail = process.errorString().toStdString();
        return run;
    }
    run.status = ToolRun::Status::Finished;
    run.exitCode = process.exitCode();
    return run;
}

// Starts from our own environment and replaces only what the chosen Wine setup decides.
QProcessEnvironment ToolEnvironment(const WineEnvironment& wine) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WINEPREFIX"), FromUtf8(wine.Prefix()));
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // LC_ALL outranks LANG and the single LC_ variables, so setting LANG alone could be undone by
    // an inherited value. An empty locale leaves the inherited ones in force.
    if (!wine.Locale().empty()) {
        environment.insert(QStringLiteral("LANG"), FromUtf8(wine.Locale()));
        environment.insert(QStringLiteral("LC_ALL"), FromUtf8(wine.Locale()));
    }
    return environment;
}

// Gives a reason found outside the process the same form as a failed run, so callers handle one
// kind of result.
ToolRun Refused(std::string why) {
    ToolRun run;
    run.status = ToolRun::Status::Failed;
    run.detail = std::move(why);
    return run;
}

const char* const kNoPrefix = "プレフィックスがまだありません";

// A folder of our own for a registry file, inside the prefix's C: drive so that Wine's tools
// can always name it; removed with the object.
class RegistryFolder {
public:
    // Both names are set together or stay empty. The folder is made at once; the file itself is
    // left for the caller or Wine to create.
    explicit RegistryFolder(const WineEnvironment& wine)
        : folder_(FromUtf8(wine.Prefix()) +
                  QStringLiteral("/drive_c/windows/temp/velmora-XXXXXX")) {
        if (!folder_.isValid()) {
            return;
        }
        const std::string host = folder_.path().toStdString() + "/registry.reg";
        // DosPathOf takes and gives CP932, while the process arguments are built from UTF-8, hence
        // the way there and back. A path that CP932 cannot express ends the chain and leaves the
        // object not valid.
        auto cp932 = codepage::Utf8ToCp932(host);
        auto dos = cp932 ? wine.DosPathOf(*cp932) : std::nullopt;
        auto utf8 = dos ? codepage::Cp932ToUtf8(*dos) : std::nullopt;
        if (utf8) {
            hostFile_ = host;
            windowsFile_ = *utf8;
        }
    }
    bool Valid() const { return !windowsFile_.empty(); }
    const std::string& HostFile() const { return hostFile_; }
    const std::string& WindowsFile() const { return windowsFile_; }

private:
    QTemporaryDir folder_;
    std::string hostFile_;
    std::string windowsFile_;
};

} // namespace

// Does not look for the prefix first, unlike ExportKey, Import and RunProbe.
ToolRun LinuxWineTools::Version(const WineEnvironment& wine, std::stop_token stop) {
    return Run(FromUtf8(wine.Command()), {QStringLiteral("--version")}, ToolEnvironment(wine),
               limits_.version, stop);
}

ToolRun LinuxWineTools::MakePrefix(const WineEnvironment& wine, bool win32, std::stop_token stop) {
    QProcessEnvironment environment = ToolEnvironment(wine);
    // Mono and Gecko would be offered for download in dialogs of their own.
    const QString overrides = environment.value(QStringLiteral("WINEDLLOVERRIDES"));
    // An empty value after '=' disables both libraries. Overrides already set are kept behind a
    // ';': "dxgi=n" becomes "mscoree,mshtml=;dxgi=n".
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                       QStringLiteral("mscoree,mshtml=") +
                           (overrides.isEmpty() ? QString() : QStringLiteral(";") + overrides));
    if (win32) {
        environment.insert(QStringLiteral("WINEARCH"), QStringLiteral("win32"));
    }
    // Started before wineboot, so one limit covers both phases: with 240 s allowed and 200 s spent
    // in wineboot, the wait for the files has 40 s left.
    QElapsedTimer timer;
    timer.start();
    ToolRun run =
        Run(FromUtf8(wine.Command()), {QStringLiteral("wineboot"), QStringLiteral("--init")},
            environment, limits_.makePrefix, stop);
    if (!run.Succeeded()) {
        return run;
    }
    // Wine writes the registry files when its server ends, a few seconds after the last
    // program; until then the prefix is not all there.
    while (!wine::PrefixExists(wine.Prefix())) {
        if (stop.stop_requested()) {
            run.status = ToolRun::Status::Stopped;
            return run;
        }
        if (timer.elapsed() > limits_.makePrefix) {
            run.status = ToolRun::Status::TimedOut;
            run.detail = std::to_string((limits_.makePrefix + 999) / 1000);
            return run;
        }
        QThread::msleep(100);
    }
    return run;
}

ToolRun LinuxWineTools::ExportKey(const WineEnvironment& wine, const std::string& key,
                                  std::stop_token stop) {
    if (!wine::PrefixExists(wine.Prefix())) {
        return Refused(kNoPrefix);
    }
    // Must live until the file has been read, as its destructor removes the folder.
    RegistryFolder file(wine);
    if (!file.Valid()) {
        return Refused("プレフィックスの C: ドライブに一時ファイルを作れません");
    }
    // With /y, reg overwrites an existing file without asking.
    ToolRun run = Run(FromUtf8(wine.Command()),
                      {QStringLiteral("reg"), QStringLiteral("export"), FromUtf8(key),
                       FromUtf8(file.WindowsFile()), QStringLiteral("/y")},
                      ToolEnvironment(wine), limits_.registry, stop);
    if (!run.Succeeded()) {
        return run;
    }
    std::string bytes;
    std::optional<std::string> text;
    // A successful exit is not enough: a file that cannot be read or converted turns the run into
    // a failure.
    if (ReadWholeFile(file.HostFile(), bytes)) {
        text = wine::RegistryFileToUtf8(bytes);
    }
    if (!text) {
        return Refused("書き出されたレジストリのファイルを読めません");
    }
    // The caller gets the exported registry text in UTF-8 in place of what reg printed.
    run.output = std::move(*text);
    return run;
}

ToolRun LinuxWineTools::Import(const WineEnvironment& wine, const std::string& text,
                               std::stop_token stop) {
    if (!wine::PrefixExists(wine.Prefix())) {
        return Refused(kNoPrefix);
    }
    RegistryFolder file(wine);
    std::optional<std::string> bytes = wine::Utf8ToRegistryFile(text);
    if (!file.Valid() || !bytes) {
        return Refused("プレフィックスの C: ドライブに一時ファイルを作れません");
    }
    QFile out(FromUtf8(file.HostFile()));
    // NewOnly refuses a file that already exists, and a short write counts as a failure, so reg is
    // not handed part of the text.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        out.write(bytes->data(), static_cast<qint64>(bytes->size())) !=
            static_cast<qint64>(bytes->size())) {
        return Refused(out.errorString().toStdString());
    }
    // Flushes QFile's buffer; without it reg could read an incomplete file.
    out.close();
    return Run(FromUtf8(wine.Command()),
               {QStringLiteral("reg"), QStringLiteral("import"), FromUtf8(file.WindowsFile())},
               ToolEnvironment(wine), limits_.registry, stop);
}

ToolRun LinuxWineTools::RunProbe(const WineEnvironment& wine, const std::string& probe,
                                 const std::vector<std::string>& arguments, std::stop_token stop) {
    // Wine would make a missing prefix first, without a word, for a minute.
    if (!wine::PrefixExists(wine.Prefix())) {
        return Refused(kNoPrefix);
    }
    // Wine takes the program to run as its first argument and passes the rest on to it.
    QStringList list{FromUtf8(probe)};
    for (const std::string& argument : arguments) {
        list << FromUtf8(argument);
    }
    return Run(FromUtf8(wine.Command()), list, ToolEnvironment(wine), limits_.probe, stop);
}

// Runs a program without Wine, in our unchanged environment, with no prefix, locale or WINEDEBUG
// set for it.
ToolRun LinuxWineTools::RunProgram(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::stop_token stop) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << FromUtf8(argument);
    }
    return Run(FromUtf8(program), list, QProcessEnvironment::systemEnvironment(), limits_.program,
               stop);
}

} // namespace velmora
