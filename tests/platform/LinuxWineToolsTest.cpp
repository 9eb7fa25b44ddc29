// Wine's tools as the Linux backend runs them, with a stand-in for wine: the arguments and
// environment each tool gets, the registry files handed over in UTF-16 through the prefix's C:
// drive, a tool that hangs (given up with what it started) or is stopped, a missing command,
// and a probe that is never run in a prefix Wine would first have to make.
#include "platform/LinuxWineTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "launch/FakeWinePrefix.h"
#include "launch/RecordedStarts.h"
#include "support/TestText.h"
#include "support/Waiting.h"
#include "wine/PrefixState.h"

namespace velmora {
namespace {

using testing::WaitForRecord;
using testing::WriteFile;

// A process that has not ended (one that has ended but is not reaped yet is a zombie).
bool Running(const std::string& pid) {
    QFile stat(QString::fromStdString("/proc/" + pid + "/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || close + 2 >= text.size() || text[close + 2] != 'Z';
}

class LinuxWineToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        wineCommand = prefix.Root() + "/tools/wine";
        wine.SetPrefix(prefix.Prefix());
        wine.SetCommand(wineCommand);
        wine.SetLocale("ja_JP.UTF-8");
    }
    // A stand-in for wine running this shell text ($0 its own path, "$@" what wine got).
    void WineDoes(const std::string& script) {
        WriteFile(wineCommand, "#!/bin/sh\n" + script, true);
    }
    void MakeRegistryFiles() {
        WriteFile(prefix.Prefix() + "/system.reg", "WINE REGISTRY Version 2\n\n#arch=win32\n");
        WriteFile(prefix.Prefix() + "/user.reg", "WINE REGISTRY Version 2\n");
    }
    std::string Record() { return WaitForRecord(prefix.Root() + "/record.txt"); }

    FakeWinePrefix prefix;
    std::string wineCommand;
    WineEnvironment wine;
    LinuxWineTools::TimeLimits limits;
};

// Records its arguments and the variables that matter, then does what it was asked as the
// registry tool would, mapping C:\... onto the prefix's drive_c.
const char* kRegistryTool = R"sh(
record="$(dirname "$0")/../record.txt"
{
  for a in "$@"; do printf 'arg=%s\n' "$a"; done
  printf 'WINEPREFIX=%s\nWINEDEBUG=%s\nLC_ALL=%s\n' "$WINEPREFIX" "$WINEDEBUG" "$LC_ALL"
} > "$record.tmp"
host() { printf '%s' "$1" | sed -e "s|^C:|$WINEPREFIX/drive_c|" -e 's|\\|/|g'; }
case "$1 $2" in
  "reg export") printf '\377\376W\000\r\000\n\000"\000\016\146"\000=\000"\000x\000"\000' > "$(host "$4")" ;;
  "reg import") cp "$(host "$3")" "$record.reg" ;;
esac
mv "$record.tmp" "$record"
)sh";

} // namespace

TEST_F(LinuxWineToolsTest, RegistryFilesGoThroughTheDriveCInUtf16) {
    MakeRegistryFiles();
    QDir().mkpath(QString::fromStdString(prefix.DriveC() + "/windows/temp"));
    WineDoes(kRegistryTool);
    LinuxWineTools tools;

    const ToolRun exported = tools.ExportKey(wine, "HKEY_CURRENT_USER\\Software\\Wine\\Fonts", {});
    ASSERT_TRUE(exported.Succeeded()) << exported.detail;
    EXPECT_EQ(exported.output, "W\r\n\"明\"=\"x\"");
    std::string record = Record();
    EXPECT_NE(record.find("arg=reg\narg=export\narg=HKEY_CURRENT_USER\\Software\\Wine\\Fonts\n"
                          "arg=C:\\windows\\temp\\velmora-"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("\\registry.reg\narg=/y\nWINEPREFIX=" + prefix.Prefix() +
                          "\nWINEDEBUG=-all\nLC_ALL=ja_JP.UTF-8\n"),
              std::string::npos)
        << record;

    const ToolRun imported = tools.Import(wine, "[明]\r\n", {});
    ASSERT_TRUE(imported.Succeeded()) << imported.detail;
    record = Record();
    EXPECT_NE(record.find("arg=reg\narg=import\narg=C:\\windows\\temp\\velmora-"),
              std::string::npos)
        << record;
    EXPECT_EQ(WaitForRecord(prefix.Root() + "/record.txt.reg"),
              std::string("\xFF\xFE[\0\x0E\x66]\0\r\0\n\0", 12));
    // The folders of our own are gone again.
    EXPECT_TRUE(QDir(QString::fromStdString(prefix.DriveC() + "/windows/temp"))
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                    .isEmpty());
}

TEST_F(LinuxWineToolsTest, MakingAPrefixWaitsForItsRegistryFiles) {
    // wineboot ends before the server has written the registry, as Wine's does.
    WineDoes(R"sh(
printf '%s %s %s %s %s\n' "$1" "$2" "$WINEARCH" "$WINEDLLOVERRIDES" "$WINEPREFIX" > "$(dirname "$0")/../record.txt"
( sleep 0.5; : > "$WINEPREFIX/system.reg"; : > "$WINEPREFIX/user.reg" ) &
)sh");
    LinuxWineTools tools;
    const ToolRun made = tools.MakePrefix(wine, true, {});
    ASSERT_TRUE(made.Succeeded()) << made.detail;
    EXPECT_TRUE(wine::PrefixExists(prefix.Prefix()));
    EXPECT_EQ(Record(), "wineboot --init win32 mscoree,mshtml= " + prefix.Prefix() + "\n");
}

TEST_F(LinuxWineToolsTest, AHangingToolIsGivenUpWithWhatItStarted) {
    WineDoes(R"sh(
sleep 60 &
echo $! > "$(dirname "$0")/../helper.pid"
wait
)sh");
    limits.version = 500;
    LinuxWineTools tools(limits);
    QElapsedTimer timer;
    timer.start();
    const ToolRun run = tools.Version(wine, {});
    EXPECT_EQ(run.status, ToolRun::Status::TimedOut);
    EXPECT_EQ(run.detail, "1");
    EXPECT_LT(timer.elapsed(), 5000);
    const std::string pid = WaitForRecord(prefix.Root() + "/helper.pid");
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(testing::WaitUntil([&] { return !Running(pid); }, 2000))
        << "the tool's helper was left running";

    // Stopped from another thread, long before its time is up.
    WineDoes("exec sleep 60\n");
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    timer.restart();
    const ToolRun stopped = LinuxWineTools().Version(wine, stop.get_token());
    stopper.join();
    EXPECT_EQ(stopped.status, ToolRun::Status::Stopped);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(LinuxWineToolsTest, MissingCommandAndMissingPrefix) {
    wine.SetCommand(prefix.Root() + "/no-such-wine");
    const ToolRun missing = LinuxWineTools().Version(wine, {});
    EXPECT_EQ(missing.status, ToolRun::Status::CommandMissing);
    EXPECT_EQ(missing.detail, prefix.Root() + "/no-such-wine");

    // Wine would make the prefix first, for a minute, without a word.
    wine.SetCommand(wineCommand);
    WineDoes("echo ran > \"$(dirname \"$0\")/../record.txt\"\n");
    LinuxWineTools tools;
    for (const ToolRun& run :
         {tools.RunProbe(wine, "/probe.exe", {}, {}),
          tools.ExportKey(wine, "HKEY_CURRENT_USER", {}), tools.Import(wine, "x", {})}) {
        EXPECT_EQ(run.status, ToolRun::Status::Failed);
        EXPECT_EQ(run.detail, "プレフィックスがまだありません");
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(prefix.Root() + "/record.txt")));

    MakeRegistryFiles();
    WineDoes("printf '%s|' \"$@\"; echo 'err:something' >&2; exit 3\n");
    const ToolRun probe = tools.RunProbe(wine, "/p/velmora-winprobe.exe", {"IPAGothic"}, {});
    EXPECT_EQ(probe.status, ToolRun::Status::Finished);
    EXPECT_EQ(probe.exitCode, 3);
    EXPECT_EQ(probe.output, "/p/velmora-winprobe.exe|IPAGothic|");
    EXPECT_EQ(probe.errorOutput, "err:something\n");
}

} // namespace velmora
