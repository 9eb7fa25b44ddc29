#include "platform/LinuxShellService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

#include "launch/FakeWinePrefix.h"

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
