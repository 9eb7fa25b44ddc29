// The launch commands through the real Wine: stand-ins for the runtime and the editor, built
// with mingw-w64, are started by the real shell backend in a fresh prefix and record what
// they received. Skipped only when wine or mingw-w64 is missing.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "fakes/FakeDialogService.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/LinuxShellService.h"
#include "platform/WineRegistryService.h"
#include "support/TestText.h"

using namespace velmora;
using velmora::testing::Cp932Text;

namespace {

const char* kCompiler = "x86_64-w64-mingw32-gcc";
const QString kProjectName = QStringLiteral("勇者の物語");

// Runs a helper to its end; false when it failed or took longer than the time-out.
bool RunToEnd(const QString& program, const QStringList& arguments, int timeoutMs,
              QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (output != nullptr) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The record a stand-in wrote, once it is there; empty after two minutes.
std::string WaitForRecord(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000) {
        std::string content;
        if (ReadWholeFile(path.toStdString(), content)) {
            QFile::remove(path);
            return content;
        }
        QThread::msleep(100);
    }
    return {};
}

class WineLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        wineProgram = QStandardPaths::findExecutable(QStringLiteral("wine"));
        wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        const QString compiler = QStandardPaths::findExecutable(QString::fromLatin1(kCompiler));
        if (wineProgram.isEmpty() || wineserver.isEmpty() || compiler.isEmpty()) {
            GTEST_SKIP() << "wine, wineserver or " << kCompiler
                         << " is not installed (scripts/install-deps.sh test installs them)";
        }
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        prefix = root + QStringLiteral("/prefix");
        // Inherited by everything started below, through the shell backend too: no display
        // (console programs need none, and nothing may pop up), no Mono or Gecko installer.
        setenv("WINEPREFIX", prefix.toLocal8Bit().constData(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");

        const QString source = QStringLiteral(VELMORA_WINE_RECORDER_SOURCE);
        QString output;
        ASSERT_TRUE(RunToEnd(compiler,
                             {QStringLiteral("-O2"), QStringLiteral("-o"),
                              root + QStringLiteral("/runtime.exe"), source},
                             120000, &output))
            << output.toStdString();
        ASSERT_TRUE(RunToEnd(compiler,
                             {QStringLiteral("-O2"), QStringLiteral("-DRECORD_EDITOR_SETTINGS"),
                              QStringLiteral("-o"), root + QStringLiteral("/editor.exe"), source},
                             120000, &output))
            << output.toStdString();

        // The first wine run makes the prefix; the editor announces itself in its registry.
        ASSERT_TRUE(RunToEnd(wineProgram,
                             {QStringLiteral("reg"), QStringLiteral("add"),
                              QStringLiteral("HKCU\\Software\\ASCII\\RPG2000"),
                              QStringLiteral("/v"), QStringLiteral("ApplicationPath"),
                              QStringLiteral("/t"), QStringLiteral("REG_SZ"), QStringLiteral("/d"),
                              QStringLiteral("C:\\Tool\\RPG2000\\"), QStringLiteral("/f")},
                             180000, &output))
            << output.toStdString();
        // The registry reaches user.reg when the server ends.
        ASSERT_TRUE(RunToEnd(wineserver, {QStringLiteral("-w")}, 60000, &output))
            << output.toStdString();

        editorFolder = prefix + QStringLiteral("/drive_c/Tool/RPG2000/");
        projectFolder = root + QStringLiteral("/games/") + kProjectName + QStringLiteral("/");
        ASSERT_TRUE(QDir().mkpath(editorFolder));
        ASSERT_TRUE(QDir().mkpath(projectFolder));
        ASSERT_TRUE(QFile::copy(root + QStringLiteral("/editor.exe"),
                                editorFolder + QStringLiteral("RPG2000.exe")));
        ASSERT_TRUE(QFile::copy(root + QStringLiteral("/runtime.exe"),
                                projectFolder + QStringLiteral("RPG_RT.exe")));

        wine = std::make_shared<WineEnvironment>(prefix.toStdString());
        auto dialogService = std::make_unique<FakeDialogService>();
        dialogs = dialogService.get();
        services.dialogs = std::move(dialogService);
        services.shell = std::make_unique<LinuxShellService>(wine);
        services.registry = std::make_unique<WineRegistryService>(wine);
        services.wine = wine;
        launcher = std::make_unique<ProjectLauncher>(
            services, [this] { return settings; }, writer);
    }

    void TearDown() override {
        if (!wineserver.isEmpty() && !prefix.isEmpty()) {
            RunToEnd(wineserver, {QStringLiteral("-k")}, 30000);
        }
    }

    std::string DosForm(const QString& hostPath) {
        auto dos = wine->DosPathOf(Cp932Text(hostPath.toStdString()));
        EXPECT_TRUE(dos.has_value()) << hostPath.toStdString();
        return dos.value_or(std::string());
    }

    QTemporaryDir temp;
    QString root, prefix, wineProgram, wineserver, editorFolder, projectFolder;
    std::shared_ptr<WineEnvironment> wine;
    Services services;
    FakeDialogService* dialogs = nullptr;
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    std::unique_ptr<ProjectLauncher> launcher;
};

} // namespace

TEST_F(WineLaunchTest, RuntimeAndEditorReceiveWhatTheCommandsPass) {
    const LaunchTarget target{true, true, Cp932Text(projectFolder.toStdString())};
    const std::string runtime = DosForm(projectFolder) + "RPG_RT.exe";
    const std::string workingFolder = DosForm(QDir::currentPath());
    const QString runtimeRecord = projectFolder + QStringLiteral("record.txt");

    settings.startSize = 1;
    launcher->GameStart(target);
    EXPECT_EQ(WaitForRecord(runtimeRecord),
              "cmd=\"" + runtime + "\" GamePlay ShowTitle Window\ncwd=" + workingFolder +
                  "\nacp=932\n")
        << "code page 932 needs the ja_JP.UTF-8 locale (scripts/install-deps.sh test)";

    settings.startSize = 0;
    launcher->TestPlay(target);
    EXPECT_EQ(WaitForRecord(runtimeRecord),
              "cmd=\"" + runtime + "\" TestPlay ShowTitle FullScreen\ncwd=" + workingFolder +
                  "\nacp=932\n");

    launcher->TukuruExecute(target);
    EXPECT_EQ(WaitForRecord(editorFolder + QStringLiteral("record.txt")),
              "cmd=\"C:\\Tool\\RPG2000\\RPG2000.exe\"\ncwd=" + workingFolder +
                  "\nacp=932\nbase=" + DosForm(root + QStringLiteral("/games/")) +
                  "\nfolder=" + Cp932Text(kProjectName.toStdString()) + "\n");
    EXPECT_TRUE(dialogs->messages.empty());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
