// A main window with an application-bar path, a companion folder or the focused project on a
// mount that never answers: the window comes up and answers keys promptly throughout, F5
// and F9 on such a project freeze nothing, and what does not answer is told as such and not
// started.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "common/ui/Cp932LineEdit.h"
#include "common/ui/TitleCheckBox.h"
#include "launch/FakeWinePrefix.h"
#include "launch/RecordedStarts.h"
#include "platform/LinuxMountTable.h"
#include "platform/LinuxShellService.h"
#include "platform/PathWork.h"
#include "settings/ui/TSettingForm.h"
#include "support/BlockingMount.h"
#include "support/LoopWatch.h"
#include "support/MainFormHarness.h"

using namespace velmora;
using velmora::testing::BlockingMount;
using velmora::testing::LoopWatch;
using velmora::testing::WriteFile;

namespace {

// Longer than the window is ever busy on a loaded machine, shorter than the path work's time-out
// of 500 ms set below: waiting out that time-out on the window's thread still fails.
constexpr qint64 kHeldMs = 400;

// Lets the mount answer after a while, so that a window stuck in it (as it was before the
// window stopped touching users' paths) comes back and the test can tell how long it was gone.
class Rescue {
public:
    explicit Rescue(const BlockingMount& mount)
        : thread_([this, &mount] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::seconds(4), [this] { return over_; })) {
                  mount.Release();
              }
          }) {}
    ~Rescue() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            over_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool over_ = false;
    std::thread thread_;
};

} // namespace

TEST(HungMountWindow, NothingOnAHungMountHoldsUpTheWindow) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    FakeWinePrefix prefix;
    const std::string tools = prefix.Root() + "/tools";
    // Stand-ins that tell when they were started.
    WriteFile(tools + "/wine", "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    WriteFile(tools + "/opener", "#!/bin/sh\ntouch \"$0.ran\"\n", true);
    struct Case {
        const char* name;
        std::string settings; // Velmora.ini, with @ for the hung folder
        const char* button;   // a tool button that shows it does not answer; null for none
        const char* command;  // then triggered, on the focused project there
        const char* caption;  // of the message that tells the path does not answer
    };
    const std::vector<Case> cases = {
        {"an application-bar path",
         "[ToolBar]\r\nApl=1\r\n[AplBar]\r\nAplButton1=@/tool.exe\r\nAplChk1=1\r\n", "AplButton1",
         "AplButton1", "Error"},
        {"a companion folder", "[ToolBar]\r\nKem=1\r\n[KemBar]\r\npon_Path=@/kem\r\n", "Bt_pondrel",
         "Bt_pondrel", "Error"},
        {"F5 on a project there", "", nullptr, "MainMenu_GameStart", "ゲーム実行"},
        {"F9 on a project there", "", nullptr, "MainMenu_OpenProjectFolder",
         "プロジェクトのフォルダを開く"},
        // The editor's folder on drive E:, which the prefix links to the hung folder.
        {"the editor's settings file there", "", nullptr, "MainMenu_ThukuruExecute",
         "RPGツクールで編集"},
    };
    QFile::link(QString::fromStdString(prefix.Root() + "/hung"),
                QString::fromStdString(prefix.Prefix() + "/dosdevices/e:"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockingMount mount({"net"});
        ASSERT_TRUE(mount.Mounted()) << mount.Error();
        mount.File("net/Hero/RPG_RT.exe", "MZ");
        mount.File("net/tool.exe", "MZ");
        mount.File("net/kem/pondrel.exe", "MZ");
        const std::string hung = mount.Path("net");
        mount.File("net/Tool/RPG2000.exe", "MZ");
        QFile::remove(QString::fromStdString(prefix.Root() + "/hung"));
        QFile::link(QString::fromStdString(hung), QString::fromStdString(prefix.Root() + "/hung"));
        QFile::remove(QString::fromStdString(tools + "/wine.ran"));
        QFile::remove(QString::fromStdString(tools + "/opener.ran"));

        Rescue rescue(mount);
        LoopWatch loop;
        QElapsedTimer shown;
        shown.start();
        MainFormHarness h([&](MainFormHarness& harness) {
            // The settings name the stand-ins, as the user's name the real programs.
            std::string ini = c.settings + "[Wine]\r\nCommand=" + tools + "/wine\r\n";
            for (std::size_t at = ini.find('@'); at != std::string::npos; at = ini.find('@')) {
                ini.replace(at, 1, hung);
            }
            WriteFile(harness.fakes->services.locations.SettingsFile().toStdString(), ini);
            auto wine = std::make_shared<WineEnvironment>(prefix.Prefix());
            harness.fakes->services.wine = wine;
            harness.fakes->registry->values["Software\\ASCII\\RPG2000\\ApplicationPath"] = {
                RegistryValue::Status::Text, "E:\\Tool\\"};
            auto shell = std::make_unique<LinuxShellService>(wine);
            shell->SetOpener(tools + "/opener");
            harness.fakes->services.shell = std::move(shell);
            auto work = std::make_shared<PathWork>(std::make_shared<LinuxMountTable>());
            work->SetTimeout(std::chrono::milliseconds(500));
            harness.fakes->services.pathWork = work;
        });
        h.form->show();
        EXPECT_LT(shown.elapsed(), 1000) << "the window took that long to come up";

        h.AddEntries({{(hung + "/Hero/").c_str(), "Hero"}});
        h.SelectRows({0});
        h.SetFocusedRow(0);
        h.List().setFocus();
        qint64 slowestKey = 0;
        auto press = [&](Qt::Key key) {
            QElapsedTimer answered;
            answered.start();
            QTest::keyClick(&h.List(), key);
            slowestKey = std::max(slowestKey, answered.elapsed());
        };
        QElapsedTimer total;
        total.start();
        if (c.button != nullptr) {
            // Shown, marked as not answering, once the look at its path has been given up.
            QAction* button = FindAction(*h.form, c.button);
            ASSERT_NE(button, nullptr);
            while (!button->toolTip().contains(QStringLiteral("応答しません")) &&
                   total.elapsed() < 8000) {
                press(total.elapsed() / 50 % 2 == 0 ? Qt::Key_Home : Qt::Key_End);
                QTest::qWait(50);
            }
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(button->toolTip().contains(QStringLiteral("応答しません")))
                << button->toolTip().toStdString();
        }
        if (c.command != nullptr) {
            QElapsedTimer command;
            command.start();
            TriggerAction(*h.form, c.command);
            EXPECT_LT(command.elapsed(), kHeldMs) << c.command << " held the window";
        }
        // Keys answered, each within kHeldMs, until what does not answer has been told.
        total.restart();
        const auto told = [&] {
            return c.caption == nullptr || !h.fakes->dialogs->messages.empty();
        };
        while ((!told() || total.elapsed() < 1000) && total.elapsed() < 8000) {
            press(total.elapsed() / 50 % 2 == 0 ? Qt::Key_Home : Qt::Key_End);
            QTest::qWait(50);
        }
        EXPECT_LT(slowestKey, kHeldMs);
        EXPECT_LT(loop.Longest(), kHeldMs);
        if (c.caption != nullptr) {
            EXPECT_EQ(h.fakes->dialogs->messages.size(), 1u);
        }
        if (c.caption != nullptr && !h.fakes->dialogs->messages.empty()) {
            EXPECT_TRUE(h.fakes->dialogs->messages[0].text.contains(QStringLiteral("応答しません")))
                << h.fakes->dialogs->messages[0].text.toStdString();
            EXPECT_EQ(h.fakes->dialogs->messages[0].caption, QString::fromUtf8(c.caption));
        }
        mount.Release(); // a start that was wrongly left waiting would now go ahead
        QTest::qWait(300);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/wine.ran")));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(tools + "/opener.ran")));
        if (std::string(c.name).rfind("F5", 0) == 0) {
            // The mount hangs again: a project elsewhere starts all the same, through the
            // same way.
            mount.Block();
            const std::string local = prefix.DriveC() + "/Games/Local/";
            WriteFile(local + "RPG_RT.exe", "MZ");
            h.AddEntries({{local.c_str(), "Local"}});
            h.SelectRows({1});
            h.SetFocusedRow(1);
            TriggerAction(*h.form, c.command);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QFile::exists(QString::fromStdString(tools + "/wine.ran")); }, 5000));
            EXPECT_EQ(h.fakes->dialogs->messages.size(), 1u);
        }
        h.form->close();
    }
}

TEST(HungMountWindow, FileDialogStartFolderThatDoesNotAnswer) {
    SKIP_WITHOUT_BLOCKING_MOUNT();
    BlockingMount mount({"net"});
    ASSERT_TRUE(mount.Mounted()) << mount.Error();
    mount.Folder("net/RPG2000T");
    Rescue rescue(mount);
    QTemporaryDir folder;
    FakeServices fakes(folder.path());
    auto work = std::make_shared<PathWork>(std::make_shared<LinuxMountTable>());
    work->SetTimeout(std::chrono::milliseconds(500));
    fakes.services.pathWork = work;
    TSettingForm form(fakes.services);
    form.Chk_UseTry->setChecked(true);
    form.Ed_TryPath->setText(QString::fromStdString(mount.Path("net/RPG2000T/")));
    LoopWatch loop;
    form.Bt_Ref->click();
    // The dialog opened where it would without a start folder, and the window went on.
    ASSERT_EQ(fakes.dialogs->openFileRequests.size(), 1u);
    EXPECT_TRUE(fakes.dialogs->openFileRequests[0].initialFolder.isEmpty());
    EXPECT_LT(loop.Longest(), kHeldMs);

    // A folder that answers is where it opens.
    mount.Release();
    form.Bt_Ref->click();
    ASSERT_EQ(fakes.dialogs->openFileRequests.size(), 2u);
    EXPECT_EQ(fakes.dialogs->openFileRequests[1].initialFolder,
              QString::fromStdString(mount.Path("net/RPG2000T/")));
}
