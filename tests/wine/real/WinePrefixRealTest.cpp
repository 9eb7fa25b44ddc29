// The Wine subsystem through the real Wine and fontconfig, in one fresh prefix that the cases
// share in their order: the probe's report on the prefix unprepared, its preparation (each
// game face then drawn with the installed Japanese font it was given, pixel for pixel as that
// font named directly), and a second preparation that leaves the registry as it was. Skipped
// only when wine or the probe is missing; the 32-bit Wine is required.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "launch/UserRegistry.h"
#include "platform/FontconfigCatalog.h"
#include "platform/LinuxWineTools.h"
#include "support/Waiting.h"
#include "wine/JapaneseFaces.h"
#include "wine/PrefixState.h"
#include "wine/ProbeReport.h"
#include "wine/ui/PrefixPreparation.h"

using namespace velmora;
using velmora::testing::RunToEnd;

namespace {

const char* kProbe = VELMORA_WINPROBE;

class WinePrefixRealTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        wineProgram = QStandardPaths::findExecutable(QStringLiteral("wine"));
        wineserver = QStandardPaths::findExecutable(QStringLiteral("wineserver"));
        if (wineProgram.isEmpty() || wineserver.isEmpty() || !QFile::exists(kProbe)) {
            return;
        }
        temp = new QTemporaryDir;
        prefix = temp->path() + QStringLiteral("/prefix");
        // Inherited by every Wine started below. No Mono or Gecko installer.
        setenv("WINEPREFIX", prefix.toLocal8Bit().constData(), 1);
        setenv("WINEDEBUG", "-all", 1);
        setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
        ready = true;
    }

    static void TearDownTestSuite() {
        if (ready) {
            RunToEnd(wineserver, {QStringLiteral("-k")}, 30000);
        }
        delete temp;
        temp = nullptr;
    }

    void SetUp() override {
        if (!ready) {
            GTEST_SKIP() << "wine, wineserver or the probe " << kProbe
                         << " is missing (scripts/install-deps.sh test installs Wine)";
        }
        wine.SetPrefix(prefix.toStdString());
    }

    // The prefix, made by the cases before or here.
    void MakePrefix() {
        if (wine::PrefixExists(prefix.toStdString())) {
            return;
        }
        const ToolRun made = tools.MakePrefix(wine, false, {});
        ASSERT_TRUE(made.Succeeded()) << ToolFailureText(made);
    }

    // The probe's report, asked also about each installed Japanese font by name.
    wine::ProbeReport Probe() {
        const ToolRun run = tools.RunProbe(wine, kProbe, FamilyNames(), {});
        EXPECT_TRUE(run.Succeeded()) << ToolFailureText(run) << "\n" << run.output;
        return wine::ParseProbeReport(run.output);
    }

    static std::vector<std::string> FamilyNames() {
        std::vector<std::string> names;
        for (const auto& family : FontconfigCatalog().JapaneseFamilies()) {
            names.push_back(family.front());
        }
        return names;
    }

    // The font replacements as Wine keeps them in user.reg, once its server has ended and
    // written them: the key's lines with its time stamps, which change whenever it is written.
    std::string ReplacementsInUserReg() {
        EXPECT_TRUE(RunToEnd(wineserver, {QStringLiteral("-w")}, 60000));
        std::string userReg;
        EXPECT_TRUE(ReadWholeFile(prefix.toStdString() + "/user.reg", userReg));
        const std::size_t start = userReg.find("\n[Software\\\\Wine\\\\Fonts\\\\Replacements]");
        if (start == std::string::npos) {
            return {};
        }
        const std::size_t end = userReg.find("\n\n", start + 1);
        return userReg.substr(start, end == std::string::npos ? end : end - start);
    }

    static inline QTemporaryDir* temp = nullptr;
    static inline QString prefix, wineProgram, wineserver;
    static inline bool ready = false;

    WineEnvironment wine;
    LinuxWineTools tools;
};

} // namespace

TEST_F(WinePrefixRealTest, UnpreparedPrefixLacksTheGamesFaces) {
    MakePrefix();
    const wine::ProbeReport report = Probe();
    ASSERT_TRUE(report.complete);
    EXPECT_EQ(report.codePage, 932) << "code page 932 needs the ja_JP.UTF-8 locale";
    for (const wine::GameFace& face : wine::GameFaces()) {
        SCOPED_TRACE(std::string(face.name));
        const wine::ProbedFace* probed = report.Face(face.name);
        ASSERT_NE(probed, nullptr);
        EXPECT_FALSE(probed->Exists()) << "drawn as " << probed->textFace;
    }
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
        EXPECT_EQ(face->pixels, direct->pixels);
        EXPECT_EQ(face->fullName, direct->fullName);
    }

    const std::string written = ReplacementsInUserReg();
    ASSERT_NE(written, "");
    for (const auto& [face, family] : first.plan.ToWrite()) {
        const RegistryValue value =
            FindUserRegistryValue(written, "Software\\Wine\\Fonts\\Replacements", Cp932(face));
        EXPECT_EQ(value.text, family) << face << "\n" << written;
    }

    const PreparationOutcome second =
        PreparePrefix(tools, fonts, wine, {}, [](const std::string&) {}, {});
    ASSERT_TRUE(second.succeeded) << second.failedStep << ": " << second.reason;
    EXPECT_FALSE(second.prefixMade);
    EXPECT_FALSE(second.replacementsWritten);
    EXPECT_EQ(ReplacementsInUserReg(), written);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
