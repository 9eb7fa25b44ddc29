/*
 * Starts real processes through the shell service, with small scripts in the place of wine and the
 * document opener. A script notes its working folder, locale and arguments in a file beside
 * itself, and the test waits for that file, since a start returns before the program has finished.
 * WaitForRecord takes a record away once it is read, so one found at the end of a test means a
 * start too many. Paths go in as DOS or POSIX text in CP932 bytes and must come out as UTF-8 host
 * paths. Later tests replace the wine script to watch failures, error output and programs that
 * outlive the service.
 */
#include "platform/LinuxShellService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "catalogue/CatalogueFile.h"
#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "search/FoundProjectAdder.h"
#include "search/ItemsFoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"

using namespace velmora;

using velmora::testing::WaitForRecord;
using velmora::testing::WriteFile;

namespace {

// A stand-in for wine and xdg-open that writes what it was started with to <name>.txt beside
// itself.
const char* kRecorder = R"sh(#!/bin/sh
out="$(dirname "$0")/$(basename "$0").txt"
{
  printf 'pwd=%s\n' "$(pwd)"
  printf 'LANG=%s\n' "$LANG"
  printf 'LC_ALL=%s\n' "$LC_ALL"
  printf 'WINEPREFIX=%s\n' "$WINEPREFIX"
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
} > "$out.tmp" && mv "$out.tmp" "$out"
)sh";

class LinuxShellServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        tools = prefix.Root() + "/tools";
        WriteFile(tools + "/wine", kRecorder, true);
        WriteFile(tools + "/opener", kRecorder, true);
        wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        // A full path, so that a wine installed on the machine is not the one that runs.
        wine->SetCommand(tools + "/wine");
        shell = std::make_unique<LinuxShellService>(wine);
        shell->SetOpener(tools + "/opener");
        // A known value to compare with: starts that leave the locale alone must show C.UTF-8.
        setenv("LANG", "C.UTF-8", 1);
        // What the started programs write to their error output is passed on to ours: kept
        // out of the test's report.
        savedError = ::dup(2);
        // The original descriptor 2 has been duplicated by now. TearDown puts that copy back, so
        // the redirection lasts for one test.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::close(null);
    }
    void TearDown() override {
        ::dup2(savedError, 2);
        ::close(savedError);
    }
    // The script writes a .tmp file and renames it, so a record that can be seen is complete.
    std::string WineRecord() { return WaitForRecord(tools + "/wine.txt"); }
    // A stand-in for wine that runs this shell text (with $0 its own path).
    void WineDoes(const std::string& script) {
        // Takes the place of the recorder, so wine.txt is no longer written unless the new script
        // does it.
        WriteFile(tools + "/wine", "#!/bin/sh\n" + script, true);
    }
    std::string OpenerRecord() { return WaitForRecord(tools + "/opener.txt"); }

    FakeWinePrefix prefix;
    std::string tools;
    std::shared_ptr<WineEnvironment> wine;
    // Held by pointer so that a test can destroy the service while a program is running, or move
    // it into other services.
    std::unique_ptr<LinuxShellService> shell;
    int savedError = -1;
};

} // namespace

// The DOS path becomes a host path below the prefix's drive C, and the parameters are split at
// blanks. An empty working folder leaves the program in ours, and the Japanese locale is set
// without being asked for.
TEST_F(LinuxShellServiceTest, WindowsProgramThroughWine) {
    const std::string program = prefix.DriveC() + "/Games/Hero/RPG_RT.exe";
    WriteFile(program, "MZ");
    ASSERT_TRUE(shell->Execute("C:\\Games\\Hero\\RPG_RT.exe", "GamePlay ShowTitle Window", ""));
    EXPECT_EQ(WineRecord(),
              "pwd=" + QDir::currentPath().toStdString() +
                  "\nLANG=ja_JP.UTF-8\nLC_ALL=ja_JP.UTF-8\nWINEPREFIX=" + prefix.Prefix() +
                  "\narg=" + program + "\narg=GamePlay\narg=ShowTitle\narg=Window\n");
}

TEST_F(LinuxShellServiceTest, ArgumentsWorkingFolderAndLocale) {
    // A POSIX path with a Japanese folder, an upper-case suffix, quoted arguments.
    const std::string program = prefix.DriveD() + "/ゲーム/GAME.EXE";
    WriteFile(program, "MZ");
    // An empty locale leaves LANG and LC_ALL as the test has them.
    wine->SetLocale("");
    ASSERT_TRUE(shell->Execute(prefix.DriveD() + "/\x83\x51\x81\x5b\x83\x80/GAME.EXE",
                               "\"a b\" \\\"c \x95\x5c", "D:\\"));
    EXPECT_EQ(WineRecord(), "pwd=" + prefix.DriveD() + "\nLANG=C.UTF-8\nLC_ALL=" +
                                (std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "") +
                                "\nWINEPREFIX=" + prefix.Prefix() + "\narg=" + program +
                                "\narg=a b\narg=\"c\narg=表\n");
}

TEST_F(LinuxShellServiceTest, FindsFilesInAnotherLetterCase) {
    // A catalogue made on Windows may spell the folders and the runtime in any case.
    const std::string program = prefix.DriveC() + "/Games/HERO/RPG_RT.EXE";
    WriteFile(program, "MZ");
    // Both spellings differ from the disk in folder and file name, one in DOS form and one in
    // POSIX form. The program must be passed on as the disk spells it, .EXE included.
    for (const std::string file :
         {std::string("C:\\games\\hero\\RPG_RT.exe"), prefix.DriveC() + "/games/Hero/rpg_rt.exe"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(shell->Execute(file, "", ""));
        const std::string record = WineRecord();
        EXPECT_NE(record.find("\narg=" + program + "\n"), std::string::npos) << record;
    }
    // Ignoring case does not stretch to a similar name: hero2 is refused although HERO is there.
    EXPECT_FALSE(shell->Execute("C:\\games\\hero2\\RPG_RT.exe", "", ""));
}

TEST_F(LinuxShellServiceTest, FoldersDocumentsAndAddressesGoToTheOpener) {
    WriteFile(prefix.DriveC() + "/Games/readme.txt", "hello");
    // Paths are turned into host paths with a final separator kept, while web and mail addresses
    // pass through untouched, blank and question mark included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Games\\", prefix.DriveC() + "/Games/"},
        {prefix.DriveC() + "/Games", prefix.DriveC() + "/Games"},
        {"C:\\Games\\readme.txt", prefix.DriveC() + "/Games/readme.txt"},
        {"https://example.org/a?b=c d", "https://example.org/a?b=c d"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
    };
    for (const auto& [file, opened] : cases) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(shell->Execute(file, "", ""));
        const std::string record = OpenerRecord();
        EXPECT_NE(record.find("\narg=" + opened + "\n"), std::string::npos) << record;
        // The Japanese locale is meant for programs under Wine, and the opener must run in the
        // user's own.
        EXPECT_EQ(record.find("LANG=ja_JP"), std::string::npos) << record;
    }
}

// A host file with execute permission and no Windows suffix runs directly, with its parameters
// split by the same quoting rules. Its record is tool.txt, after its own name.
TEST_F(LinuxShellServiceTest, ExecutableFileRunsItself) {
    const std::string tool = prefix.DriveD() + "/tool";
    WriteFile(tool, kRecorder, true);
    ASSERT_TRUE(shell->Execute(tool, "one \"two three\"", ""));
    const std::string record = WaitForRecord(tool + ".txt");
    EXPECT_NE(record.find("\narg=one\narg=two three\n"), std::string::npos) << record;
}

TEST_F(LinuxShellServiceTest, NothingToStartIsRefused) {
    // In turn: a folder that does not exist, a drive the prefix has no link for, a network path, a
    // missing POSIX folder and an empty text.
    for (const std::string file : {"C:\\Games\\Missing\\RPG_RT.exe", "E:\\Hero\\RPG_RT.exe",
                                   "\\\\server\\share\\RPG_RT.exe", "/no/such/folder/", ""}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(shell->Execute(file, "GamePlay", ""));
    }
    // A program started by mistake would run on its own, so it gets time to leave its record
    // before the files are looked for.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/wine.txt")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/opener.txt")));
}

// Folders whose names CP932 holds only in a one-way form (夢〜物語 is stored with the bytes of
// 夢～物語) are found among their siblings, in DOS form and in POSIX form.
TEST_F(LinuxShellServiceTest, FindsFoldersStoredInTheirOneWayForm) {
    const std::string program = prefix.DriveC() + "/Games/夢〜物語/RPG_RT.exe";
    WriteFile(program, "MZ");
    // Converting these bytes gives ～ where the disk has 〜, so the converted path names nothing.
    // The service has to find the folder whose own name converts to the same bytes.
    const std::string stored = "\x96\xb2\x81\x60\x95\xa8\x8c\xea"; // the bytes of 夢～物語
    for (const std::string file : {"C:\\Games\\" + stored + "\\RPG_RT.exe",
                                   prefix.DriveC() + "/Games/" + stored + "/RPG_RT.exe"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(shell->Execute(file, "", ""));
        const std::string record = WineRecord();
        EXPECT_NE(record.find("\narg=" + program + "\n"), std::string::npos) << record;
    }
}

// A project in such a folder from the search to the catalogue file and back, to the runtime,
// the folder opener and the editor's settings file.
TEST_F(LinuxShellServiceTest, OneWayFolderFromTheSearchToTheLaunch) {
    // Uses one folder name throughout, so a step that changed its bytes would make a later one
    // fail.
    const std::string games = prefix.DriveC() + "/Games";
    const std::string project = games + "/夢〜物語";
    WriteFile(project + "/RPG_RT.lmt", "");
    WriteFile(project + "/RPG_RT.exe", "MZ");
    WriteFile(project + "/RPG_RT.ini", "[RPG_RT]\r\nGameTitle=\x96\xb2\r\n");
    const std::string editorIni = prefix.DriveC() + "/Tool/RPG2000/RPG2000.ini";
    WriteFile(prefix.DriveC() + "/Tool/RPG2000/RPG2000.exe", "MZ");
    WriteFile(editorIni, "[RPG2000]\r\nOther=kept\r\n");

    FolderTree tree;
    Folder* folder = AddFolder(tree, nullptr, "RPG");
    ItemsFoundProjectTarget target(*folder->Items());
    FoundProjectAdder adder(target, true);
    SearchWalk walk;
    // A found project has two paths: `path` is the text the catalogue stores, and `hostPath` is
    // the one on disk, needed to read the title.
    walk.onFound = [&](const FoundProject& found) {
        adder.AddFoundProject(found.path, ReadProjectTitle(found.hostPath));
    };
    ASSERT_EQ(walk.Run(games), SearchEnd::Completed);
    ASSERT_EQ(folder->Items()->Count, 1);
    const std::string stored = games + "/\x96\xb2\x81\x60\x95\xa8\x8c\xea/";
    // Field 0 holds the path in CP932 bytes with a final slash, and field 1 the title from
    // RPG_RT.ini.
    EXPECT_EQ(folder->Items()->GetItem(0)->GetField(0), stored);
    EXPECT_EQ(folder->Items()->GetItem(0)->GetField(1), "\x96\xb2");

    // Writes the catalogue to bytes and reads it into a second tree. The launches below use the
    // path from that tree, not the one the search delivered.
    std::optional<std::string> bytes = CatalogueToBytes(tree);
    ASSERT_TRUE(bytes);
    FolderTree reread;
    ASSERT_EQ(ReadCatalogueBytes(*bytes, reread).status, CatalogueReadStatus::Read);
    const std::string path = reread.First()->Items()->GetItem(0)->GetField(0);
    EXPECT_EQ(path, stored);

    FakeServices fakes(QString::fromStdString(prefix.Root()));
    fakes.services.wine = wine;
    fakes.services.shell = std::move(shell);
    fakes.registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
        RegistryValue::Status::Text, "C:\\Tool\\RPG2000\\"};
    IniEditorSettingsWriter editorSettings;
    ProjectLauncher launcher(
        fakes.services, [] { return LaunchSettings{}; }, editorSettings);
    const LaunchTarget focused{true, true, path};

    launcher.GameStart(focused);
    std::string record = WineRecord();
    EXPECT_NE(record.find("\narg=" + project + "/RPG_RT.exe\narg=GamePlay\n"), std::string::npos)
        << record;
    // The stored path ends in a slash, but the opener receives the folder without it.
    launcher.OpenProjectFolder(focused);
    record = OpenerRecord();
    EXPECT_NE(record.find("\narg=" + project + "\n"), std::string::npos) << record;
    launcher.TukuruExecute(focused);
    record = WineRecord();
    EXPECT_NE(record.find("\narg=" + prefix.DriveC() + "/Tool/RPG2000/RPG2000.exe\n"),
              std::string::npos)
        << record;
    // The editor gets the folder in the form a Windows program sees its name in.
    QFile ini(QString::fromStdString(editorIni));
    // The host path has been turned back into DOS form, with drive_c as C:, and split into base
    // path and folder name. Both keys follow the one that was there.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll().toStdString(),
              "[RPG2000]\r\nOther=kept\r\nProjectBasePath=C:\\Games\\\r\n"
              "OpenedProjectFolder=\x96\xb2\x81\x60\x95\xa8\x8c\xea\r\n");
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}

TEST_F(LinuxShellServiceTest, WhyAStartCannotBegin) {
    using Status = StartResult::Status;
    // Creates the Hero folder without a runtime in it, so that a missing file can be told from a
    // missing folder.
    WriteFile(prefix.DriveC() + "/Games/Hero/RPG_RT.ini", "");
    struct Case {
        std::string file, command;
        Status status;
        std::string detail;
    };
    // FileMissing needs the folder to exist. If the folder is gone too, the result is
    // FolderMissing, in DOS and POSIX form alike.
    const std::vector<Case> cases = {
        {"C:\\Games\\Hero\\RPG_RT.exe", "", Status::FileMissing, ""},
        {"C:\\Games\\Moved\\RPG_RT.exe", "", Status::FolderMissing, ""},
        {prefix.DriveC() + "/Games/Moved/RPG_RT.exe", "", Status::FolderMissing, ""},
        // A drive the prefix has no link for.
        {"E:\\Hero\\RPG_RT.exe", "", Status::FolderMissing, ""},
        {"C:\\Games\\Hero\\RPG_RT.ini", "", Status::Started, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const StartResult result = shell->Start(c.file, "", "", {}, std::nullopt);
        EXPECT_EQ(result.status, c.status);
    }
    (void)OpenerRecord(); // the document went to the opener
    // With the runtime in place, the one thing still lacking is the command that should run it.
    WriteFile(prefix.DriveC() + "/Games/Hero/RPG_RT.exe", "MZ");
    // One command is a full path and the other a bare name to be looked up. In both cases the
    // result's detail is the command as it was set.
    for (const std::string command :
         {tools + "/no-such-wine", std::string("velmora-no-such-wine")}) {
        SCOPED_TRACE(command);
        wine->SetCommand(command);
        const StartResult result =
            shell->Start("C:\\Games\\Hero\\RPG_RT.exe", "", "", {}, std::nullopt);
        EXPECT_EQ(result.status, Status::CommandMissing);
        EXPECT_EQ(result.detail, command);
    }
    shell->SetOpener("velmora-no-such-opener");
    EXPECT_EQ(shell->OpenFolder(prefix.DriveC() + "/Games/", {}).status, Status::CommandMissing);
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/wine.txt")));
}

TEST_F(LinuxShellServiceTest, EarlyFailureOfAStartOfNoProjectIsReportedFromItsErrorOutput) {
    WriteFile(prefix.DriveC() + "/Games/Hero/RPG_RT.exe", "MZ");
    // Sets the time in which an end counts as early to one second. The scripts and waits below are
    // measured against it.
    shell->SetEarlyEndWindow(1000);
    struct Case {
        const char* name;
        std::string script;
        bool reported;
        // One of the two is zero in every case: a program ended by signal 11 has exit code 0, and
        // one that exits has signal 0.
        int exitCode, signal;
        std::string errorOutput;
    };
    // The reported text is tidied. In the first case the carriage return and the empty line go,
    // the tab becomes a blank, the escape sequence ESC[1m disappears, and the final line end is
    // dropped. Of the 4000 lines in the flood the last ten are kept, 3990 to 3999. A successful
    // end is not reported, whatever was written.
    const std::vector<Case> cases = {
        {"ends at once with an error message",
         "echo 'wine: could not load kernel32.dll, status c0000135' >&2\n"
         "printf 'second line\\r\\n\\n\\tthird\\033[1m line\\n' >&2\nexit 1\n",
         true, 1, 0,
         "wine: could not load kernel32.dll, status c0000135\nsecond line\n third line"},
        {"ends by a signal", "echo dying >&2\nkill -SEGV $$\n", true, 0, 11, "dying"},
        {"ends at once, successfully", "echo 'fixme: something' >&2\nexit 0\n", false, 0, 0, ""},
        {"ends with a failure after the first seconds", "sleep 1.5\nexit 3\n", false, 0, 0, ""},
        // Far more than is kept; it must never block on a full pipe either.
        {"floods its error output",
         "i=0; while [ $i -lt 4000 ]; do echo \"line $i of the flood\" >&2; i=$((i+1)); done\n"
         "exit 2\n",
         true, 2, 0,
         "line 3990 of the flood\nline 3991 of the flood\nline 3992 of the flood\n"
         "line 3993 of the flood\nline 3994 of the flood\nline 3995 of the flood\n"
         "line 3996 of the flood\nline 3997 of the flood\nline 3998 of the flood\n"
         "line 3999 of the flood"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WineDoes(c.script);
        // The callback refers to this list, so each case has to wait until its program is done
        // before the list goes.
        std::vector<EarlyEnd> reports;
        ASSERT_TRUE(shell
                        ->Start(
                            "C:\\Games\\Hero\\RPG_RT.exe", "", "",
                            [&reports](const EarlyEnd& end) { reports.push_back(end); },
                            std::nullopt)
                        .Started());
        if (c.reported) {
            (void)QTest::qWaitFor([&] { return !reports.empty(); }, 5000);
        } else {
            // Two seconds also outlast the script that fails after 1.5, so a report that came late
            // would still be caught.
            QTest::qWait(2000); // past the first second
        }
        // Must stop here on a wrong count, since the first report is read next.
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(reports[0].exitCode, c.exitCode);
            EXPECT_EQ(reports[0].signal, c.signal);
            EXPECT_EQ(reports[0].errorOutput, c.errorOutput);
        }
    }
}

TEST_F(LinuxShellServiceTest, StartedProgramOutlivesUsUndisturbed) {
    WriteFile(prefix.DriveC() + "/Games/Hero/RPG_RT.exe", "MZ");
    // A descriptor of ours that is not closed on exec, as a lock file might be.
    const int ours = ::open("/dev/null", O_RDONLY);
    // Numbers 0 to 2 are the standard streams, which the program has in any case. Only a higher
    // one shows whether our descriptors were passed on.
    ASSERT_GE(ours, 3);
    // Writes to its error output before and long after we are gone, then tells how it went:
    // its session, the descriptors it holds and whether every write succeeded.
    WineDoes("out=\"$(dirname \"$0\")\"\n"
             "ok=yes\n"
             "i=0; while [ $i -lt 40 ]; do\n"
             "  echo \"tick $i\" >&2 || ok=no\n"
             "  sleep 0.05; i=$((i+1))\n"
             "done\n"
             "{ echo \"sid=$(cut -d' ' -f6 /proc/$$/stat)\"; echo \"writes=$ok\";\n"
             "  ls /proc/$$/fd | tr '\\n' ' '; echo; } > \"$out/late.tmp\"\n"
             "mv \"$out/late.tmp\" \"$out/late.txt\"\n");
    // The script writes for about 2 s, 40 rounds of 0.05 s. A window of 300 ms and a wait of 600
    // put the service's end after the watching and well inside the writing.
    shell->SetEarlyEndWindow(300);
    ASSERT_TRUE(shell->Start("C:\\Games\\Hero\\RPG_RT.exe", "", "", {}, std::nullopt).Started());
    QTest::qWait(600); // past the first seconds: the error output has gone to the relay
    shell.reset();     // we end; the program goes on for another 1.5 s
    const std::string record = WaitForRecord(tools + "/late.txt");
    ::close(ours);
    EXPECT_NE(record.find("sid=" + std::to_string(::getsid(0)) + "\n"), 0u);
    // The program must be in a session other than ours, so that the end of our session does not
    // take it along.
    EXPECT_EQ(record.find("sid=" + std::to_string(::getsid(0)) + "\n"), std::string::npos)
        << record;
    // Once the last reader of a pipe is gone, writing to it fails. Something must therefore go on
    // reading the error output after the service has ended.
    EXPECT_NE(record.find("\nwrites=yes\n"), std::string::npos) << record;
    // The script lists its open descriptors separated by blanks, so the number is looked for with
    // a blank on either side; 3 is then not found in 13.
    EXPECT_EQ(record.find(" " + std::to_string(ours) + " "), std::string::npos) << record;
}

// Here the service goes while it is still watching for an early end. The script needs about 1 s
// for its 20 rounds, and the service is destroyed after 100 ms.
TEST_F(LinuxShellServiceTest, GoingFirstWhileWatchingLeavesTheProgramUndisturbed) {
    WriteFile(prefix.DriveC() + "/Games/Hero/RPG_RT.exe", "MZ");
    WineDoes("out=\"$(dirname \"$0\")\"\nok=yes\n"
             "i=0; while [ $i -lt 20 ]; do echo \"tick $i\" >&2 || ok=no; sleep 0.05; "
             "i=$((i+1)); done\n"
             "echo \"writes=$ok\" > \"$out/late.tmp\"; mv \"$out/late.tmp\" \"$out/late.txt\"\n");
    std::vector<EarlyEnd> reports;
    ASSERT_TRUE(shell
                    ->Start(
                        "C:\\Games\\Hero\\RPG_RT.exe", "", "",
                        [&reports](const EarlyEnd& end) { reports.push_back(end); }, std::nullopt)
                    .Started());
    QTest::qWait(100);
    shell.reset(); // still inside the first seconds
    EXPECT_EQ(WaitForRecord(tools + "/late.txt"), "writes=yes\n");
    // Lets the event loop run once more after the program's end, so that a report still under way
    // would arrive before the check.
    QTest::qWait(100);
    EXPECT_TRUE(reports.empty());
}

// Opening a folder must not turn into a start. Whatever the entry names, the opener gets a folder
// or the result is FolderMissing.
TEST_F(LinuxShellServiceTest, OpenFolderOpensOnlyFolders) {
    using Status = StartResult::Status;
    const std::string folder = prefix.DriveD() + "/Games/Hero";
    const std::string program = folder + "/evil";
    // A file that Execute would run. If it were started, evil.txt would appear beside it.
    WriteFile(program, kRecorder, true);
    WriteFile(folder + "/RPG_RT.exe", "MZ");
    struct Case {
        std::string entry;
        Status status;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {folder + "/", Status::Started, folder},
        {"D:\\games\\hero\\", Status::Started, folder},
        // An entry that names a file opens the folder that holds it; nothing is run.
        {program, Status::Started, folder},
        {program + "/", Status::Started, folder},
        {"D:\\Games\\Hero\\RPG_RT.exe", Status::Started, folder},
        {"D:\\Games\\Moved\\", Status::FolderMissing, ""},
        {"E:\\Hero\\", Status::FolderMissing, ""},
        {"Games\\Hero\\", Status::FolderMissing, ""},
        {"C:Games\\", Status::FolderMissing, ""},
        {"", Status::FolderMissing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(shell->OpenFolder(c.entry, {}).status, c.status);
        // A refused entry starts nothing, so there is no record to wait for.
        if (c.status == Status::Started) {
            const std::string record = OpenerRecord();
            EXPECT_NE(record.find("\narg=" + c.opened + "\n"), std::string::npos) << record;
        }
    }
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(program + ".txt")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/wine.txt")));
    // The records of the accepted entries have been read and taken away, so a file here would come
    // from an entry that should have been refused.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/opener.txt")));
}
