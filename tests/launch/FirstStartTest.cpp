// The first start in a prefix that does not exist yet: the prefix is made first, with the
// progress dialog, so that the program's first seconds are its own and an early end is told.
#include <QDir>
#include <gtest/gtest.h>

#include "fakes/FakeServices.h"
#include "fakes/FakeWineTools.h"
#include "launch/IniEditorSettingsWriter.h"
#include "launch/RecordedStarts.h"
#include "launch/ui/ProjectLauncher.h"
#include "support/TempFolder.h"
#include "support/TestText.h"
#include "wine/PrefixState.h"

using namespace velmora;
using velmora::testing::WriteFile;

namespace {

class FirstStartTest : public ::testing::Test {
protected:
    FirstStartTest()
        : fakes(QString::fromStdString(folder.Path().string())),
          launcher(
              fakes.services, [this] { return settings; }, writer) {
        fakes.services.wine = std::make_shared<WineEnvironment>(prefix);
        fakes.services.wineTools = tools;
        WriteFile(project + "RPG_RT.exe", "MZ");
    }

    velmora::testing::TempFolder folder;
    std::string prefix = folder.Path().string() + "/new-prefix";
    std::string project = folder.Path().string() + "/勇者/";
    FakeServices fakes;
    std::shared_ptr<FakeWineTools> tools = std::make_shared<FakeWineTools>();
    IniEditorSettingsWriter writer;
    LaunchSettings settings;
    ProjectLauncher launcher;
};

} // namespace

TEST_F(FirstStartTest, TheMissingPrefixIsMadeBeforeTheGameStarts) {
    const LaunchTarget target{true, true, velmora::testing::Cp932Text(project)};
    launcher.GameStart(target);
    ASSERT_EQ(tools->Operations(), std::vector<std::string>{"makePrefix"});
    EXPECT_EQ(tools->Calls()[0].prefix, prefix);
    EXPECT_FALSE(tools->Calls()[0].win32); // the user's prefix is made as Wine makes it
    EXPECT_TRUE(wine::PrefixExists(prefix));
    ASSERT_EQ(fakes.shell->calls.size(), 1u);
    EXPECT_TRUE(fakes.dialogs->messages.empty());

    // Once it is there, a start is only a start.
    launcher.TestPlay(target);
    EXPECT_EQ(tools->Operations().size(), 1u);
    EXPECT_EQ(fakes.shell->calls.size(), 2u);
}

TEST_F(FirstStartTest, AStartThatCannotBeginIsToldWithoutMakingAPrefix) {
    // A missing RPG_RT.exe, and a DOS path, which no drive of a missing prefix holds.
    for (const std::string caption :
         {velmora::testing::Cp932Text(folder.Path().string() + "/gone/"),
          std::string("C:\\Games\\Hero\\")}) {
        SCOPED_TRACE(caption);
        launcher.GameStart({true, true, caption});
    }
    EXPECT_TRUE(tools->Operations().empty());
    EXPECT_EQ(fakes.shell->calls.size(), 2u);
}

TEST_F(FirstStartTest, APrefixThatCannotBeMadeIsToldAndNothingStarts) {
    ToolRun failed;
    failed.status = ToolRun::Status::Finished;
    failed.exitCode = 1;
    failed.errorOutput = "wine: '" + prefix + "' is not owned by you\n";
    tools->scripted["makePrefix"] = failed;
    launcher.GameStart({true, true, velmora::testing::Cp932Text(project)});
    EXPECT_TRUE(fakes.shell->calls.empty());
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("ゲーム実行"));
    EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(fakes.dialogs->messages[0].text,
              QStringLiteral("Wine のプレフィックス %1 を作れなかったため、起動しませんでした。\n\n"
                             "終了コード 1\nwine: '%1' is not owned by you")
                  .arg(QString::fromStdString(prefix)));
}
