// The launch commands through the real Wine: stand-ins for the runtime and the editor, built
// with mingw-w64 as 32-bit programs (as the real ones are) and as 64-bit ones, are started by
// the real shell backend in a fresh prefix and record what they received. Skipped only when
// wine or mingw-w64 is missing; the 32-bit Wine is required (the test command installs it).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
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
#include "support/LogRelay.h"
#include "support/TestText.h"
#include "support/Waiting.h"

using namespace velmora;
using velmora::testing::Cp932Text;
using velmora::testing::RunToEnd;

namespace {

const char* kCompiler64 = "x86_64-w64-mingw32-gcc";
const char* kCompiler32 = "i686-w64-mingw32-gcc";
const QString kProjectName = QStringLiteral("勇者の物語");

// The record a stand-in wrote, once it is there; empty after two minutes.
std::string WaitForRecord(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000) {
        std::string content;
        if (ReadWholeFile(path.toStdString(), content)) {
            // Removed once read, so that the next wait on the same path can only see the record of
            // the next program. The runtime's record is awaited twice in each round of the first
            // test.
            QFile::remove(path);
            return content;
        }
        // Events are processed while waiting, as the shell backend may depend on them. The call
        // returns early when nothing is pending, so the sleep after it keeps the loop from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(50);
    }
    return {};
}

bool CopyOver(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite an existing file. The result of the removal does not
    // matter: a missing target is fine, and one that could not be removed makes the copy fail.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The prefix and the stand-ins are made once for every test here: a fresh prefix takes most
// of the time.
class WineLaunchTest : public ::testing::Test {
protected:
    // Has three outcomes, which SetUp tells apart: a missing tool returns early and leads to a
    // skip, a failed step leaves its reason in setUpError and leads to a failure, and only a full
    // run sets ready.
    static void SetUpTestSuite() {
        wineProgram = QStandardPaths::findExecutable(QStringLiteral("wine"));
        wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        compiler64 = QStandardPaths::findExecutable(QString::fromLatin1(kCompiler64));
        compiler32 = QStandardPaths::findExecutable(QString::fromLatin1(kCompiler32));
        if (wineProgram.isEmpty() || wineserver.isEmpty() || compiler64.isEmpty() ||
            compiler32.isEmpty()) {
            return;
        }
        temp = new QTemporaryDir;
        root = temp->path();
        prefix = root + QStringLiteral("/prefix");
        // Inherited by everything started below, through the shell backend too: no display
        // (console programs need none, and nothing may pop up), no Mono or Gecko installer.
        setenv("WINEPREFIX", prefix.toLocal8Bit().constData(), 1);
        // Turns off Wine's own debug messages, which would otherwise mix with the error output of
        // the started programs.
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");

        const QString source = QStringLiteral(VELMORA_WINE_RECORDER_SOURCE);
        struct Build {
            const QString* compiler;
            const char* define;
            const char* name;
        };
        for (const Build& build : {Build{&compiler64, nullptr, "runtime64.exe"},
                                   Build{&compiler64, "-DRECORD_EDITOR_SETTINGS", "editor64.exe"},
                                   Build{&compiler32, nullptr, "runtime32.exe"},
                                   Build{&compiler32, "-DRECORD_EDITOR_SETTINGS", "editor32.exe"},
                                   Build{&compiler32, "-DFAIL_AT_ONCE", "failing32.exe"}}) {
            QStringList arguments{QStringLiteral("-O2"), QStringLiteral("-o"),
                                  root + QLatin1Char('/') + QString::fromLatin1(build.name),
                                  source};
            if (build.define != nullptr) {
                arguments.prepend(QString::fromLatin1(build.define));
            }
            QString output;
            if (!RunToEnd(*build.compiler, arguments, 120000, &output)) {
                setUpError = "building " + std::string(build.name) + ": " + output.toStdString();
                return;
            }
        }
        // The first wine run makes the prefix; the editor announces itself in its registry.
        QString output;
        // The order matters: wineserver -w runs only when the value was added, and it waits until
        // the server has ended. Without that wait the registry service, which reads the file,
        // might not find ApplicationPath yet. The time limit is the longest here because this run
        // also creates the prefix.
        if (!RunToEnd(wineProgram,
                      {QStringLiteral("reg"), QStringLiteral("add"),
                       QStringLiteral("HKCU\\Software\\ASCII\\RPG2000"), QStringLiteral("/v"),
                       QStringLiteral("ApplicationPath"), QStringLiteral("/t"),
                       QStringLiteral("REG_SZ"), QStringLiteral("/d"),
                       QStringLiteral("C:\\Tool\\RPG2000\\"), QStringLiteral("/f")},
                      180000, &output) ||
            // The registry reaches user.reg when the server ends.
            !RunToEnd(wineserver, {QStringLiteral("-w")}, 60000, &output)) {
            setUpError = "making the prefix: " + output.toStdString();
            return;
        }
        editorFolder = prefix + QStringLiteral("/drive_c/Tool/RPG2000/");
        // The Japanese folder name makes the paths go through CP932 on their way to the programs
        // and back into the record.
        projectFolder = root + QStringLiteral("/games/") + kProjectName + QStringLiteral("/");
        QDir().mkpath(editorFolder);
        QDir().mkpath(projectFolder);
        ready = true;
    }

    static void TearDownTestSuite() {
        if (ready) {
            // Ends the Wine server of this prefix before its folder is deleted, so that nothing
            // keeps writing there.
            RunToEnd(wineserver, {QStringLiteral("-k")}, 30000);
        }
        delete temp;
        temp = nullptr;
    }

    void SetUp() override {
        if (wineProgram.isEmpty() || wineserver.isEmpty() || compiler64.isEmpty() ||
            compiler32.isEmpty()) {
            GTEST_SKIP() << "wine, wineserver, " << kCompiler64 << " or " << kCompiler32
                         << " is not installed (scripts/install-deps.sh test installs them)";
        }
        // Fails each test with the reason kept from the shared set-up, instead of letting it run
        // against a half-made prefix.
        ASSERT_TRUE(ready) << setUpError;
        wine = std::make_shared<WineEnvironment>(prefix.toStdString());
        auto dialogService = std::make_unique<FakeDialogService>();
        // The plain pointer is taken before services becomes the owner, so that tests can read the
        // recorded messages. It stays valid as long as services keeps the dialog service.
        dialogs = dialogService.get();
        services.dialogs = std::move(dialogService);
        auto shell = std::make_unique<LinuxShellService>(wine);
        shell->SetLogRelay(velmora::testing::kLogRelay);
        services.shell = std::move(shell);
        services.registry = std::make_unique<WineRegistryService>(wine);
        services.wine = wine;
        // The settings are fetched through the lambda rather than passed once, so a test can
        // change startSize between two commands on the same launcher.
        launcher = std::make_unique<ProjectLauncher>(
            services, [this] { return settings; }, writer);
    }

    // The DOS path a program should see for a host path, in CP932 like the records. Folders under
    // root but outside the prefix's drive_c come out on Z:, which a fresh prefix maps to the
    // host's root. A path without a DOS form fails the test and gives an empty text.
    std::string DosForm(const QString& hostPath) {
        auto dos = wine->DosPathOf(Cp932Text(hostPath.toStdString()));
        EXPECT_TRUE(dos.has_value()) << hostPath.toStdString();
        return dos.value_or(std::string());
    }

    static inline QTemporaryDir* temp = nullptr;
    static inline QString root, prefix, wineProgram, wineserver, compiler64, compiler32,
        editorFolder, projectFolder;
    static inline bool ready = false;
    static inline std::string setUpError;

    std::shared_ptr<WineEnvironment> wine;
    Services services;
    FakeDialogService* dialogs = nullptr;
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    // Declared last and so destroyed first, while the settings its lambda reads still exist.
    std::unique_ptr<ProjectLauncher> launcher;
};

} // namespace

TEST_F(WineLaunchTest, RuntimeAndEditorReceiveWhatTheCommandsPass) {
    const LaunchTarget target{true, true, Cp932Text(projectFolder.toStdString())};
    const std::string runtime = DosForm(projectFolder) + "RPG_RT.exe";
    // No working folder is set for the programs here, so they are expected to report the one of
    // the test process, in DOS form.
    const std::string workingFolder = DosForm(QDir::currentPath());
    const QString runtimeRecord = projectFolder + QStringLiteral("record.txt");
    const std::string editorProject =
        "\nacp=932\nbase=" + DosForm(root + QStringLiteral("/games/")) +
        "\nfolder=" + Cp932Text(kProjectName.toStdString()) + "\n";
    // The 32-bit kind first: the real programs are 32-bit. A 64-bit program started through
    // the 32-bit loader (there whenever the 32-bit Wine is) gets a blank after its name when
    // it has no arguments; one with arguments and a 32-bit program get the exact text.
    for (const int bits : {32, 64}) {
        SCOPED_TRACE(std::to_string(bits) + "-bit stand-ins");
        const QString kind = QString::number(bits);
        ASSERT_TRUE(CopyOver(root + QStringLiteral("/editor") + kind + QStringLiteral(".exe"),
                             editorFolder + QStringLiteral("RPG2000.exe")));
        ASSERT_TRUE(CopyOver(root + QStringLiteral("/runtime") + kind + QStringLiteral(".exe"),
                             projectFolder + QStringLiteral("RPG_RT.exe")));

        // The start size decides the last argument: 1 gives Window here, and 0 gives FullScreen
        // for the test play below.
        settings.startSize = 1;
        launcher->GameStart(target);
        EXPECT_EQ(WaitForRecord(runtimeRecord),
                  "cmd=\"" + runtime + "\" GamePlay ShowTitle Window\ncwd=" + workingFolder +
                      "\nacp=932\n")
            << "code page 932 needs the ja_JP.UTF-8 locale, a 32-bit program the 32-bit Wine "
               "(scripts/install-deps.sh test)";

        settings.startSize = 0;
        launcher->TestPlay(target);
        EXPECT_EQ(WaitForRecord(runtimeRecord),
                  "cmd=\"" + runtime + "\" TestPlay ShowTitle FullScreen\ncwd=" + workingFolder +
                      "\nacp=932\n");

        // The editor gets no arguments; its project reaches it through the ini file alone.
        launcher->TukuruExecute(target);
        const std::string editorCommand = bits == 32 ? "\"C:\\Tool\\RPG2000\\RPG2000.exe\""
                                                     : "\"C:\\Tool\\RPG2000\\RPG2000.exe\" ";
        EXPECT_EQ(WaitForRecord(editorFolder + QStringLiteral("record.txt")),
                  "cmd=" + editorCommand + "\ncwd=" + workingFolder + editorProject);
        EXPECT_TRUE(dialogs->messages.empty());
    }
}

TEST_F(WineLaunchTest, RuntimeThatEndsAtOnceIsTold) {
    ASSERT_TRUE(CopyOver(root + QStringLiteral("/failing32.exe"),
                         projectFolder + QStringLiteral("RPG_RT.exe")));
    launcher->GameStart({true, true, Cp932Text(projectFolder.toStdString())});
    QElapsedTimer timer;
    timer.start();
    while (dialogs->messages.empty() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    // ASSERT, since the lines below read the first message and there must be one.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const QString text = dialogs->messages[0].text;
    EXPECT_EQ(text, projectFolder + QStringLiteral("RPG_RT.exe は起動してすぐに終了しました"
                                                   "（終了コード 3）。"));
    // Only checks that the program's error output is contained, so further lines beside it do no
    // harm.
    EXPECT_TRUE(dialogs->messages[0].lines.contains(
        QStringLiteral("RPG_RT: the run-time package was not found")))
        << dialogs->messages[0].lines.toStdString();
    EXPECT_EQ(dialogs->messages[0].caption, QStringLiteral("ゲーム実行"));
}

int main(int argc, char** argv) {
    // The tests need a main of their own: the Qt application object must exist before them,
    // because they process events while they wait for the programs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
