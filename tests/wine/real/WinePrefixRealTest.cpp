// The Wine subsystem through the real Wine and fontconfig, in one fresh prefix that the cases
// share in their order: the first start, which makes the prefix (a runtime that ends at once
// is still told, however long Wine took), the probe's report on the prefix unprepared, its
// preparation (each game face then drawn with the installed Japanese font it was given, pixel for
// pixel as that font named directly), a second preparation that leaves the registry as it was, and
// what a game gets at its start (no input method; a virtual desktop, whose size the probe reports).
// Skipped only when wine, mingw-w64 or the probe is missing; the 32-bit Wine is required.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "fakes/FakeDialogService.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/UserRegistry.h"
#include "launch/ui/ProjectLauncher.h"
#include "platform/FontconfigCatalog.h"
#include "platform/LinuxShellService.h"
#include "platform/LinuxWineTools.h"
#include "platform/WineRegistryService.h"
#include "support/Waiting.h"
#include "wine/JapaneseFaces.h"
#include "wine/PrefixState.h"
#include "wine/ProbeReport.h"
#include "wine/ui/PrefixPreparation.h"

using namespace velmora;
using velmora::testing::RunToEnd;

namespace {

// The path is fixed when the tests are built; if no file is there, the cases are skipped.
const char* kProbe = VELMORA_WINPROBE;
const char* kCompiler32 = "i686-w64-mingw32-gcc";

// What a stand-in or the probe wrote, once it is there (the file is removed); empty after two
// minutes.
std::string WaitForFile(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000) {
        std::string content;
        if (ReadWholeFile(path.toStdString(), content)) {
            // Several starts write their record to the same path, so an old one left here would be
            // taken for the next.
            QFile::remove(path);
            return content;
        }
        // Events are handled between two tries so that the Qt timers and process signals of the
        // code under test go on working; sleeping alone would hold them up.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(50);
    }
    return {};
}

// Gives the value of one key=value line. The key is searched together with the line break before
// it, so a longer key with the same ending does not match, and a key on the very first line is not
// found.
std::string Line(const std::string& record, const std::string& key) {
    const std::size_t start = record.find("\n" + key + "=");
    if (start == std::string::npos) {
        // Differs from an empty value on purpose of the checks that expect "": a record that never
        // came must not pass as a variable that was not set.
        return "(no line)";
    }
    // The 2 stands for the line break before the key and the equals sign after it.
    const std::size_t value = start + key.size() + 2;
    // If no line break follows, the count comes out far too large and substr stops at the end of
    // the record.
    return record.substr(value, record.find('\n', value) - value);
}

class WinePrefixRealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wineProgram = QStandardPaths::findExecutable(QStringLiteral("wine"));
        wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        // Returning without a message leaves ready false; SetUp repeats these checks and turns the
        // missing tool into a skip.
        if (wineProgram.isEmpty() || wineserver.isEmpty() || !QFile::exists(kProbe)) {
            return;
        }
        const QString compiler32 = QStandardPaths::findExecutable(QString::fromLatin1(kCompiler32));
        if (compiler32.isEmpty()) {
            return;
        }
        temp = new QTemporaryDir;
        root = temp->path();
        prefix = root + QStringLiteral("/prefix");
        // Stand-ins for the runtime and the editor that record what they got.
        struct Build {
            QStringList defines;
            const char* name;
        };
        // One source gives three programs, and the defines decide what each of them does.
        for (const Build& build : {Build{{QStringLiteral("-DFAIL_AT_ONCE")}, "failing.exe"},
                                   Build{{QStringLiteral("-DRECORD_ENVIRONMENT")}, "runtime.exe"},
                                   Build{{QStringLiteral("-DRECORD_ENVIRONMENT"),
                                          QStringLiteral("-DRECORD_EDITOR_SETTINGS")},
                                         "editor.exe"}}) {
            QString output;
            if (!RunToEnd(compiler32,
                          build.defines +
                              QStringList{QStringLiteral("-O2"), QStringLiteral("-o"),
                                          root + QLatin1Char('/') + QString::fromLatin1(build.name),
                                          QStringLiteral(VELMORA_WINE_RECORDER_SOURCE)},
                          120000, &output)) {
                // Kept for SetUp, which reports it in each case: a compiler that is there but
                // fails is an error, not a reason to skip.
                setUpError = "building " + std::string(build.name) + ": " + output.toStdString();
                return;
            }
        }
        // Inherited by every Wine started below. No Mono or Gecko installer.
        setenv("WINEPREFIX", prefix.toLocal8Bit().constData(), 1);
        // Turns off Wine's debug messages, which would otherwise mix with the output of the tools.
        setenv("WINEDEBUG", "-all", 1);
        // With nothing after the equals sign Wine loads neither library, so making the prefix does
        // not stop at an installer's dialog.
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        // Set last, once WINEPREFIX names the test's own prefix. TearDownTestSuite relies on this:
        // without that variable, ending the server would hit the user's default prefix.
        ready = true;
    }

    static void TearDownTestSuite() {
        if (ready) {
            // Ends whatever still runs in the prefix before its folder goes, as those programs
            // could otherwise write into it during the removal.
            RunToEnd(wineserver, {QStringLiteral("-k")}, 30000);
        }
        delete temp;
        temp = nullptr;
    }

    void SetUp() override {
        if (wineProgram.isEmpty() || wineserver.isEmpty() || !QFile::exists(kProbe) ||
            QStandardPaths::findExecutable(QString::fromLatin1(kCompiler32)).isEmpty()) {
            GTEST_SKIP() << "wine, wineserver, " << kCompiler32 << " or the probe " << kProbe
                         << " is missing (scripts/install-deps.sh test installs them)";
        }
        ASSERT_TRUE(ready) << setUpError;
        // The environment variable reaches programs started directly, such as wineserver; this
        // object carries the same prefix to the tools.
        wine.SetPrefix(prefix.toStdString());
    }

    // The prefix, made by the cases before or here.
    void MakePrefix() {
        // Lets a case run alone under a test filter as well as after the others.
        if (wine::PrefixExists(prefix.toStdString())) {
            return;
        }
        const ToolRun made = tools.MakePrefix(wine, false, {});
        ASSERT_TRUE(made.Succeeded()) << ToolFailureText(made);
    }

    // The probe's report, asked also about each installed Japanese font by name.
    wine::ProbeReport Probe() {
        const ToolRun run = tools.RunProbe(wine, kProbe, FamilyNames(), {});
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value. The output
        // is parsed even after a failed run, so callers check that the report is complete.
        EXPECT_TRUE(run.Succeeded()) << ToolFailureText(run) << "\n" << run.output;
        return wine::ParseProbeReport(run.output);
    }

    static std::vector<std::string> FamilyNames() {
        std::vector<std::string> names;
        for (const auto& family : FontconfigCatalog().JapaneseFamilies()) {
            // The first name of a family is also the one a plan chooses, so a chosen font can be
            // looked up in the report by that name.
            names.push_back(family.front());
        }
        return names;
    }

    // The font replacements as Wine keeps them in user.reg, once its server has ended and
    // written them: the key's lines with its time stamps, which change whenever it is written.
    std::string ReplacementsInUserReg() {
        // With -w wineserver waits for the running server to end by itself and does not stop it,
        // so programs left open in the prefix would hold this up.
        EXPECT_TRUE(RunToEnd(wineserver, {QStringLiteral("-w")}, 60000));
        std::string userReg;
        EXPECT_TRUE(ReadWholeFile(prefix.toStdString() + "/user.reg", userReg));
        // Wine doubles the backslashes of key names in this file. The closing bracket keeps
        // subkeys from matching, and the line break ties the match to the start of a line.
        const std::size_t start = userReg.find("\n[Software\\\\Wine\\\\Fonts\\\\Replacements]");
        if (start == std::string::npos) {
            return {};
        }
        const std::size_t end = userReg.find("\n\n", start + 1);
        // The section ends at the next blank line. If it is the last one, npos is passed as the
        // length and the rest of the file is taken.
        return userReg.substr(start, end == std::string::npos ? end : end - start);
    }

    // A pointer, so that the folder can be removed at the end of the suite and not only when
    // static objects are destroyed.
    static inline QTemporaryDir* temp = nullptr;
    static inline QString root, prefix, wineProgram, wineserver;
    static inline bool ready = false;
    static inline std::string setUpError;

    WineEnvironment wine;
    LinuxWineTools tools;
};

} // namespace

TEST_F(WinePrefixRealTest, FirstStartInANewPrefixTellsARuntimeThatEndsAtOnce) {
    if (wine::PrefixExists(prefix.toStdString())) {
        GTEST_SKIP() << "only the first case finds the prefix not made yet";
    }
    // The folder's name is Japanese, so the path has to survive the way into code page 932 and
    // back into the message.
    const QString project = root + QStringLiteral("/games/失敗/");
    QDir().mkpath(project);
    ASSERT_TRUE(
        QFile::copy(root + QStringLiteral("/failing.exe"), project + QStringLiteral("RPG_RT.exe")));
    auto environment = std::make_shared<WineEnvironment>(prefix.toStdString());
    Services services;
    auto dialogs = std::make_unique<FakeDialogService>();
    // Taken before the move, because services owns the dialogs afterwards; the pointer is good as
    // long as services lives.
    FakeDialogService* shown = dialogs.get();
    services.dialogs = std::move(dialogs);
    services.shell = std::make_unique<LinuxShellService>(environment);
    services.registry = std::make_unique<WineRegistryService>(environment);
    services.wine = environment;
    services.wineTools = std::make_shared<LinuxWineTools>();
    IniEditorSettingsWriter writer;
    // Declared after services and writer, so it is destroyed before them.
    ProjectLauncher launcher(
        services, [] { return LaunchSettings{}; }, writer);

    launcher.GameStart({true, true, Cp932(project.toStdString())});
    // Checked without waiting: the prefix has to be there by the time GameStart returns.
    EXPECT_TRUE(wine::PrefixExists(prefix.toStdString()));
    // The message about the ended runtime may come later, from the event loop, so it is waited
    // for.
    ASSERT_TRUE(velmora::testing::WaitUntil([&] { return !shown->messages.empty(); }, 30000));
    ASSERT_EQ(shown->messages.size(), 1u);
    EXPECT_TRUE(shown->messages[0].text.startsWith(
        project + QStringLiteral("RPG_RT.exe は起動してすぐに終了しました（終了コード 3）。")))
        << shown->messages[0].text.toStdString();
    EXPECT_EQ(shown->messages[0].caption, QStringLiteral("ゲーム実行"));
}

TEST_F(WinePrefixRealTest, UnpreparedPrefixLacksTheGamesFaces) {
    MakePrefix();
    const wine::ProbeReport report = Probe();
    ASSERT_TRUE(report.complete);
    EXPECT_EQ(report.codePage, 932) << "code page 932 needs the ja_JP.UTF-8 locale";
    for (const wine::GameFace& face : wine::GameFaces()) {
        SCOPED_TRACE(std::string(face.name));
        const wine::ProbedFace* probed = report.Face(face.name);
        ASSERT_NE(probed, nullptr);
        // The probe lists a face it was asked about even when Wine lacks it, so the entry is there
        // but Exists is false.
        EXPECT_FALSE(probed->Exists()) << "drawn as " << probed->textFace;
    }
    // Shows that the prefix holds no replacements yet; the next case needs that for its first
    // preparation to write them.
    EXPECT_EQ(ReplacementsInUserReg(), "");
}

TEST_F(WinePrefixRealTest, PreparedPrefixDrawsEveryFaceInItsFontAndASecondRunChangesNothing) {
    MakePrefix();
    FontconfigCatalog fonts;
    const PreparationOutcome first =
        PreparePrefix(tools, fonts, wine, {}, [](const std::string&) {}, {});
    ASSERT_TRUE(first.succeeded) << first.failedStep << ": " << first.reason;
    EXPECT_TRUE(first.replacementsWritten);

    const wine::ProbeReport report = Probe();
    ASSERT_TRUE(report.complete);
    EXPECT_EQ(report.codePage, 932);
    const std::vector<std::string> families = FamilyNames();
    for (const wine::PlannedReplacement& planned : first.plan.faces) {
        SCOPED_TRACE(planned.face);
        ASSERT_FALSE(planned.chosen.empty());
        const wine::ProbedFace* face = report.Face(planned.face);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(face->Exists()) << "drawn as " << face->textFace;
        EXPECT_TRUE(face->japanese);
        // "あ" in the game's face is "あ" in the font it was given, named directly.
        const wine::ProbedFace* direct = report.Face(planned.chosen);
        ASSERT_NE(direct, nullptr) << "the probe was not asked about " << planned.chosen;
        // The same pixels alone could come from two fonts that share this glyph, so the full name
        // is compared as well.
        EXPECT_EQ(face->pixels, direct->pixels);
        EXPECT_EQ(face->fullName, direct->fullName);
    }

    const std::string written = ReplacementsInUserReg();
    ASSERT_NE(written, "");
    for (const auto& [face, family] : first.plan.ToWrite()) {
        // The names in the registry text are looked up as code page 932 bytes, while the plan
        // holds them in UTF-8.
        const RegistryValue value =
            FindUserRegistryValue(written, "Software\\Wine\\Fonts\\Replacements", Cp932(face));
        EXPECT_EQ(value.text, family) << face << "\n" << written;
    }

    const PreparationOutcome second =
        PreparePrefix(tools, fonts, wine, {}, [](const std::string&) {}, {});
    ASSERT_TRUE(second.succeeded) << second.failedStep << ": " << second.reason;
    EXPECT_FALSE(second.prefixMade);
    EXPECT_FALSE(second.replacementsWritten);
    // The text includes the key's time stamps, so rewriting even the same values would be noticed.
    EXPECT_EQ(ReplacementsInUserReg(), written);
}

TEST_F(WinePrefixRealTest, GamesStartWithoutTheInputMethodTheEditorWithIt) {
    MakePrefix();
    // Programs started from here inherit this variable unless the launcher takes it out, which is
    // what the records show.
    setenv("XMODIFIERS", "@im=velmora-test", 1);
    const QString project = root + QStringLiteral("/games/勇者の物語/");
    const QString editorFolder = prefix + QStringLiteral("/drive_c/Tool/RPG2000T/");
    QDir().mkpath(project);
    QDir().mkpath(editorFolder);
    ASSERT_TRUE(
        QFile::copy(root + QStringLiteral("/runtime.exe"), project + QStringLiteral("RPG_RT.exe")));
    ASSERT_TRUE(QFile::copy(root + QStringLiteral("/editor.exe"),
                            editorFolder + QStringLiteral("RPG2000T.exe")));

    auto environment = std::make_shared<WineEnvironment>(prefix.toStdString());
    Services services;
    auto dialogs = std::make_unique<FakeDialogService>();
    FakeDialogService* shown = dialogs.get();
    services.dialogs = std::move(dialogs);
    services.shell = std::make_unique<LinuxShellService>(environment);
    services.registry = std::make_unique<WineRegistryService>(environment);
    services.wine = environment;
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    settings.startSize = 1;
    settings.useTrial = true; // the editor's folder without its registry value
    // The same folder as editorFolder, seen from Windows: drive_c in the prefix is drive C.
    settings.trialPath = "C:\\Tool\\RPG2000T\\";
    // The settings are handed over by a function that reads the local variable, so a change made
    // further down applies to the next start without a new launcher.
    ProjectLauncher launcher(
        services, [&] { return settings; }, writer);
    const LaunchTarget target{true, true, Cp932(project.toStdString())};
    const QString record = project + QStringLiteral("record.txt");

    settings.noInputMethod = true;
    launcher.GameStart(target);
    std::string got = WaitForFile(record);
    EXPECT_EQ(Line(got, "xmodifiers"), "") << got;
    // The quote closes the program's path, so these three arguments follow it directly and nothing
    // comes after them.
    EXPECT_NE(got.find("\" GamePlay ShowTitle Window\n"), std::string::npos) << got;
    launcher.TestPlay(target);
    EXPECT_EQ(Line(WaitForFile(record), "xmodifiers"), "");
    launcher.TukuruExecute(target);
    got = WaitForFile(editorFolder + QStringLiteral("record.txt"));
    // The setting that takes the input method away is still on here, and the editor must keep it
    // all the same.
    EXPECT_EQ(Line(got, "xmodifiers"), "@im=velmora-test") << got;

    settings.noInputMethod = false;
    launcher.GameStart(target);
    EXPECT_EQ(Line(WaitForFile(record), "xmodifiers"), "@im=velmora-test");
    // None of the four starts above may have raised a message.
    EXPECT_TRUE(shown->messages.empty());
    unsetenv("XMODIFIERS");
}

TEST_F(WinePrefixRealTest, AVirtualDesktopIsWhatTheGameSeesAsItsScreen) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs an X display (run on tests/support/run_on_display.sh)";
    }
    MakePrefix();
    auto environment = std::make_shared<WineEnvironment>(prefix.toStdString());
    LinuxShellService shell(environment);
    const QString report = root + QStringLiteral("/screen.txt");
    // The probe is a Windows program and needs a DOS path. A failed conversion becomes an empty
    // string, which the assertion below catches.
    const std::string dosReport =
        environment->DosPathOf(Cp932(report.toStdString())).value_or(std::string());
    ASSERT_FALSE(dosReport.empty());
    struct Case {
        std::string desktop;
        int width;
        int height;
    };
    // The screen of the test's display is 1280x1024 (tests/wine/real/CMakeLists.txt). The
    // desktop last: for a few seconds after it, Wine shows any new program inside it.
    for (const Case& c : {Case{"", 1280, 1024}, Case{"640x480", 640, 480}}) {
        SCOPED_TRACE(c.desktop);
        ASSERT_TRUE(shell
                        .StartWindowsProgram(kProbe, "--out \"" + dosReport + "\"", {{}, c.desktop},
                                             {}, std::nullopt)
                        .Started());
        // The start does not hand back the probe's output, so the report comes through the file.
        // It is removed when read, and the second pass cannot pick up the report of the first.
        const wine::ProbeReport probed = wine::ParseProbeReport(WaitForFile(report));
        // An empty text after the time limit parses as an incomplete report, so a probe that never
        // wrote fails here and not at the sizes.
        ASSERT_TRUE(probed.complete);
        EXPECT_EQ(probed.screenWidth, c.width);
        EXPECT_EQ(probed.screenHeight, c.height);
    }
}

int main(int argc, char** argv) {
    // Made before the tests run, because their processes, timers and event handling need an
    // application object. It takes Qt's own options out of argv before GoogleTest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
