// 環境チェック with a fake Wine: the rows it shows from what the probe reports, the probe never
// run in a prefix that is not there, a Wine that hangs (the window goes on, closing ends the
// check at once), preparing from the dialog, and the two ways to open it.
#include "wine/ui/TEnvironmentCheckForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "common/ui/Cp932LineEdit.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeWineTools.h"
#include "settings/ui/TSettingForm.h"
#include "support/Actions.h"
#include "support/MainFormHarness.h"
#include "support/Waiting.h"
#include "wine/JapaneseFaces.h"

namespace velmora {
namespace {

// What the probe prints in a prepared prefix: every face is there and drawn with IPA Gothic.
std::string PreparedReport() {
    std::string report = "velmora-winprobe\t1\nacp\t932\noemcp\t932\nwow64\t0\nscreen\t1024\t768\n";
    for (const wine::GameFace& face : wine::GameFaces()) {
        report += "face\t" + std::string(face.name) + "\t" + std::string(face.name) +
                  "\tIPAゴシック\tIPAGothic Version 003.03\t1\t1111\n";
    }
    return report + "face\tIPAGothic\tIPAGothic\tIPAゴシック\tIPAGothic\t1\t1111\nmidi\t0\nend\n";
}

class EnvironmentCheckFormTest : public ::testing::Test {
protected:
    EnvironmentCheckFormTest() : fakes(temp.path()) {
        fakes.services.wineTools = tools;
        fakes.services.fonts = fonts;
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix);
        fakes.services.locations.winProbe = QStringLiteral("/opt/velmora/velmora-winprobe.exe");
        fakes.locales->installed = {"ja_JP.UTF-8"};
        tools->probeReport = PreparedReport();
        FakeWineTools().MakePrefix(*fakes.services.wine, true, {}); // a prefix of ours
        // with the RTP registered for the current user, in a folder of its drive C:.
        fakes.services.runtimePackages = std::make_shared<LinuxRuntimePackageLocator>();
        QDir().mkpath(QString::fromStdString(prefix + "/drive_c/RTP"));
        QDir().mkpath(QString::fromStdString(prefix + "/dosdevices"));
        QFile::link(QStringLiteral("../drive_c"),
                    QString::fromStdString(prefix + "/dosdevices/c:"));
        QFile user(QString::fromStdString(prefix + "/user.reg"));
        user.open(QIODevice::WriteOnly);
        user.write("WINE REGISTRY Version 2\n\n[Software\\\\ASCII\\\\RPG2000] 1\n"
                   "\"RuntimePackagePath\"=\"C:\\\\RTP\\\\\"\n");
    }
    CheckRequest Request() {
        return MakeCheckRequest(fakes.services, *fakes.services.wine, false, "");
    }
    // The check's state column, row by row.
    static std::vector<QString> States(const TEnvironmentCheckForm& form) {
        std::vector<QString> states;
        for (int row = 0; row < form.Grid_Check->rowCount(); ++row) {
            states.push_back(form.Grid_Check->item(row, 1)->text());
        }
        return states;
    }

    QTemporaryDir temp;
    std::string prefix = temp.path().toStdString() + "/prefix";
    FakeServices fakes;
    std::shared_ptr<FakeWineTools> tools = std::make_shared<FakeWineTools>();
    std::shared_ptr<FakeFontCatalog> fonts = std::make_shared<FakeFontCatalog>();
};

} // namespace

TEST_F(EnvironmentCheckFormTest, ShowsWhatTheProbeReportsRowByRow) {
    fakes.services.wineTools = tools;
    TEnvironmentCheckForm form(fakes.services, Request());
    form.show();
    ASSERT_TRUE(testing::WaitUntil([&] { return !form.Checking() && !form.Rows().empty(); }));
    ASSERT_EQ(form.Grid_Check->rowCount(), 17);
    EXPECT_EQ(form.Grid_Check->item(0, 0)->text(), QStringLiteral("Wine"));
    EXPECT_EQ(form.Grid_Check->item(0, 2)->text(),
              QStringLiteral("wine-8.0 (Debian 8.0~repack-4)"));
    std::vector<QString> expected(17, QStringLiteral("OK"));
    expected[15] = QStringLiteral("注意"); // MIDI: no device
    EXPECT_EQ(States(form), expected);
    EXPECT_EQ(form.Grid_Check->item(15, 0)->text(), QStringLiteral("MIDI 出力"));
    EXPECT_FALSE(form.Grid_Check->item(15, 3)->text().isEmpty());
    EXPECT_FALSE(form.ProgressBar->isVisible());
    EXPECT_TRUE(form.Lb_Status->text().contains(QStringLiteral("NG 0 件、注意 1 件")));
    // The probe is asked about the installed Japanese fonts too, to tell which one draws.
    const auto calls = tools->Calls();
    const auto probe = std::find_if(calls.begin(), calls.end(),
                                    [](const WineToolCall& c) { return c.operation == "probe"; });
    ASSERT_NE(probe, calls.end());
    EXPECT_EQ(probe->arguments,
              (std::vector<std::string>{"/opt/velmora/velmora-winprobe.exe", "IPAGothic",
                                        "IPAPGothic", "IPAMincho", "IPAPMincho"}));
    EXPECT_EQ(probe->prefix, prefix);
}

TEST_F(EnvironmentCheckFormTest, APrefixThatIsNotThereIsNeitherProbedNorMade) {
    fakes.services.wineTools = tools;
    fakes.services.wine->SetPrefix(temp.path().toStdString() + "/none");
    TEnvironmentCheckForm form(fakes.services, Request());
    form.show();
    ASSERT_TRUE(testing::WaitUntil([&] { return !form.Checking() && !form.Rows().empty(); }));
    EXPECT_EQ(tools->Operations(), std::vector<std::string>{"version"});
    EXPECT_EQ(form.Grid_Check->item(2, 1)->text(), QStringLiteral("NG"));
    EXPECT_EQ(form.Grid_Check->item(4, 2)->text(),
              QStringLiteral("未確認 (プレフィックスがありません)"));

    // 「ゲーム向けに整える」 makes and prepares it, then checks again.
    form.Bt_Prepare->click();
    ASSERT_TRUE(testing::WaitUntil([&] { return !form.Checking(); }));
    const auto operations = tools->Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "makePrefix"), 1);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "probe"), 1);
    EXPECT_EQ(form.Grid_Check->item(2, 1)->text(), QStringLiteral("OK"));
}

TEST_F(EnvironmentCheckFormTest, AWineThatHangsHoldsUpNeitherTheWindowNorItsClosing) {
    tools->hanging = {"probe"};
    fakes.services.wineTools = tools;
    auto form = std::make_unique<TEnvironmentCheckForm>(fakes.services, Request());
    form->show();
    ASSERT_TRUE(testing::WaitUntil([&] {
        const auto operations = tools->Operations();
        return std::find(operations.begin(), operations.end(), "probe") != operations.end();
    }));
    // The window answers meanwhile: events are handled and the busy bar shows.
    QElapsedTimer timer;
    timer.start();
    QApplication::processEvents();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(form->Checking());
    EXPECT_TRUE(form->ProgressBar->isVisible());
    EXPECT_FALSE(form->Bt_Recheck->isEnabled());
    EXPECT_TRUE(form->Lb_Status->text().contains(QStringLiteral("プレフィックスの中")));
    timer.restart();
    form.reset(); // closing stops the check and its Wine
    EXPECT_LT(timer.elapsed(), 2000);

    // A time-out is told as one.
    ToolRun timedOut;
    timedOut.status = ToolRun::Status::TimedOut;
    timedOut.detail = "90";
    tools->hanging.clear();
    tools->scripted["probe"] = timedOut;
    TEnvironmentCheckForm again(fakes.services, Request());
    again.show();
    ASSERT_TRUE(testing::WaitUntil([&] { return !again.Checking() && !again.Rows().empty(); }));
    EXPECT_EQ(again.Grid_Check->item(1, 1)->text(), QStringLiteral("NG"));
    EXPECT_EQ(again.Grid_Check->item(1, 2)->text(),
              QStringLiteral("動きません: 90 秒たっても応答がないため、打ち切りました"));
}

TEST_F(EnvironmentCheckFormTest, OpensFromTheHelpMenuAndFromTheWinePage) {
    fakes.services.wineTools = tools;
    // From the page: the prefix typed there, before OK.
    const std::string typed = temp.path().toStdString() + "/typed";
    TSettingForm settings(fakes.services);
    settings.Ed_WinePrefix->setText(QString::fromStdString(typed));
    RunModal(
        [&] {
            settings.Bt_EnvironmentCheck->click();
            return 0;
        },
        [&] {
            auto* form = qobject_cast<TEnvironmentCheckForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(testing::WaitUntil([&] { return !form->Checking(); }));
            EXPECT_TRUE(form->Lb_Status->text().contains(QString::fromStdString(typed)));
            form->Bt_Help->click();
            form->Bt_Close->click();
        });
    ASSERT_FALSE(fakes.help->calls.empty());
    EXPECT_EQ(fakes.help->calls.back().topic, 63);

    // From the help menu: the settings in effect.
    MainFormHarness h([&](MainFormHarness& harness) {
        harness.fakes->services.wineTools = tools;
        harness.fakes->services.fonts = fonts;
        harness.fakes->services.wine = fakes.services.wine;
    });
    RunModal(
        [&] {
            TriggerAction(*h.form, "MainMenu_EnvironmentCheck");
            return 0;
        },
        [&] {
            auto* form = qobject_cast<TEnvironmentCheckForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("環境チェック"));
            ASSERT_TRUE(testing::WaitUntil([&] { return !form->Checking(); }));
            form->Bt_Close->click();
        });
}

} // namespace velmora
