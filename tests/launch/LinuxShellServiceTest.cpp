#include "platform/LinuxShellService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

#include "catalogue/CatalogueFile.h"
#include "fakes/FakeServices.h"
#include "launch/FakeWinePrefix.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/ui/ProjectLauncher.h"
#include "search/FoundProjectAdder.h"
#include "search/ItemsFoundProjectTarget.h"
#include "search/ProjectTitle.h"
#include "search/SearchWalk.h"

using namespace velmora;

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

void WriteFile(const std::string& path, const std::string& content, bool executable = false) {
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    file.close();
    if (executable) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// What the recorder wrote, once it has; empty after the time-out.
std::string WaitForRecord(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QFile file(QString::fromStdString(path));
        if (file.open(QIODevice::ReadOnly)) {
            std::string content = file.readAll().toStdString();
            file.close();
            file.remove();
            return content;
        }
        QThread::msleep(20);
    }
    return {};
}

class LinuxShellServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        tools = prefix.Root() + "/tools";
        WriteFile(tools + "/wine", kRecorder, true);
        WriteFile(tools + "/opener", kRecorder, true);
        wine = std::make_shared<WineEnvironment>(prefix.Prefix());
        wine->SetCommand(tools + "/wine");
        shell = std::make_unique<LinuxShellService>(wine);
        shell->SetOpener(tools + "/opener");
        setenv("LANG", "C.UTF-8", 1);
    }
    std::string WineRecord() { return WaitForRecord(tools + "/wine.txt"); }
    std::string OpenerRecord() { return WaitForRecord(tools + "/opener.txt"); }

    FakeWinePrefix prefix;
    std::string tools;
    std::shared_ptr<WineEnvironment> wine;
    std::unique_ptr<LinuxShellService> shell;
};

} // namespace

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
    for (const std::string file :
         {std::string("C:\\games\\hero\\RPG_RT.exe"), prefix.DriveC() + "/games/Hero/rpg_rt.exe"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(shell->Execute(file, "", ""));
        const std::string record = WineRecord();
        EXPECT_NE(record.find("\narg=" + program + "\n"), std::string::npos) << record;
    }
    EXPECT_FALSE(shell->Execute("C:\\games\\hero2\\RPG_RT.exe", "", ""));
}

TEST_F(LinuxShellServiceTest, FoldersDocumentsAndAddressesGoToTheOpener) {
    WriteFile(prefix.DriveC() + "/Games/readme.txt", "hello");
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
        EXPECT_EQ(record.find("LANG=ja_JP"), std::string::npos) << record;
    }
}

TEST_F(LinuxShellServiceTest, ExecutableFileRunsItself) {
    const std::string tool = prefix.DriveD() + "/tool";
    WriteFile(tool, kRecorder, true);
    ASSERT_TRUE(shell->Execute(tool, "one \"two three\"", ""));
    const std::string record = WaitForRecord(tool + ".txt");
    EXPECT_NE(record.find("\narg=one\narg=two three\n"), std::string::npos) << record;
}

TEST_F(LinuxShellServiceTest, NothingToStartIsRefused) {
    for (const std::string file : {"C:\\Games\\Missing\\RPG_RT.exe", "E:\\Hero\\RPG_RT.exe",
                                   "\\\\server\\share\\RPG_RT.exe", "/no/such/folder/", ""}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(shell->Execute(file, "GamePlay", ""));
    }
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/wine.txt")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/opener.txt")));
}

// Folders whose names CP932 holds only in a one-way form (夢〜物語 is stored with the bytes of
// 夢～物語) are found among their siblings, in DOS form and in POSIX form.
TEST_F(LinuxShellServiceTest, FindsFoldersStoredInTheirOneWayForm) {
    const std::string program = prefix.DriveC() + "/Games/夢〜物語/RPG_RT.exe";
    WriteFile(program, "MZ");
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
    walk.onFound = [&](const FoundProject& found) {
        adder.AddFoundProject(found.path, ReadProjectTitle(found.hostPath));
    };
    ASSERT_EQ(walk.Run(games), SearchEnd::Completed);
    ASSERT_EQ(folder->Items()->Count, 1);
    const std::string stored = games + "/\x96\xb2\x81\x60\x95\xa8\x8c\xea/";
    EXPECT_EQ(folder->Items()->GetItem(0)->GetField(0), stored);
    EXPECT_EQ(folder->Items()->GetItem(0)->GetField(1), "\x96\xb2");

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
    launcher.OpenProjectFolder(focused);
    record = OpenerRecord();
    EXPECT_NE(record.find("\narg=" + project + "/\n"), std::string::npos) << record;
    launcher.TukuruExecute(focused);
    record = WineRecord();
    EXPECT_NE(record.find("\narg=" + prefix.DriveC() + "/Tool/RPG2000/RPG2000.exe\n"),
              std::string::npos)
        << record;
    // The editor gets the folder in the form a Windows program sees its name in.
    QFile ini(QString::fromStdString(editorIni));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll().toStdString(),
              "[RPG2000]\r\nOther=kept\r\nProjectBasePath=C:\\Games\\\r\n"
              "OpenedProjectFolder=\x96\xb2\x81\x60\x95\xa8\x8c\xea\r\n");
    EXPECT_TRUE(fakes.dialogs->messages.empty());
}
