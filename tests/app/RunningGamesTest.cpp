// A game that is running shows so in its row, from the start the process watcher tells to its
// end; ゲーム実行 on it asks before a second copy starts.
#include <QFont>
#include <gtest/gtest.h>

#include "catalogue/ProjectOrder.h"
#include "fakes/FakeProcessWatcher.h"
#include "support/MainFormHarness.h"

using namespace velmora;

namespace {

struct RunningGamesFixture : ::testing::Test {
    MainFormHarness h;
    void SetUp() override {
        h.AddEntries({{"/g/Hero/", "勇者"}, {"/g/Other/", "Other"}});
        h.SelectRows({0});
        h.SetFocusedRow(0);
    }
    QVariant Data(int row, int role) {
        return h.List().model()->data(h.List().model()->index(row, TitleColumn), role);
    }
    bool ShownRunning(int row) {
        return Data(row, Qt::FontRole).value<QFont>().bold() &&
               Data(row, Qt::ToolTipRole).toString().contains(QStringLiteral("実行中"));
    }
    FakeProcessWatcher& Watcher() { return *h.fakes->processes; }
};

} // namespace

TEST_F(RunningGamesFixture, TheRowOfARunningGameShowsItUntilItEnds) {
    EXPECT_FALSE(ShownRunning(0));
    const std::uint64_t run = Watcher().Begin({"/g/Hero/", RunKind::Play, RunRuntime::Wine});
    EXPECT_TRUE(ShownRunning(0));
    EXPECT_FALSE(ShownRunning(1));
    EXPECT_TRUE(Data(0, Qt::BackgroundRole).isValid());
    Watcher().End(run);
    EXPECT_FALSE(ShownRunning(0));
    // The editor open on a project is no game running.
    Watcher().Begin({"/g/Hero/", RunKind::Editor, RunRuntime::Wine});
    EXPECT_FALSE(ShownRunning(0));
}

TEST_F(RunningGamesFixture, StartingARunningGameAsksFirst) {
    TriggerAction(*h.form, "MainMenu_GameStart");
    ASSERT_EQ(Watcher().begun.size(), 1u); // not running: started without a question
    EXPECT_TRUE(h.fakes->dialogs->messages.empty());

    h.fakes->dialogs->messageAnswers.push_back(MessageResult::No);
    TriggerAction(*h.form, "MainMenu_GameStart");
    ASSERT_EQ(h.fakes->dialogs->messages.size(), 1u);
    const RecordedMessage& asked = h.fakes->dialogs->messages[0];
    EXPECT_EQ(asked.text, QStringLiteral("「勇者」は実行中です。\nもう一つ起動しますか？"));
    EXPECT_EQ(asked.caption, QStringLiteral("ゲーム実行"));
    EXPECT_EQ(asked.buttons, MessageButtons::YesNoDefaultNo);
    EXPECT_EQ(Watcher().begun.size(), 1u);

    h.fakes->dialogs->messageAnswers.push_back(MessageResult::Yes);
    TriggerAction(*h.form, "MainMenu_GameStart");
    EXPECT_EQ(Watcher().begun.size(), 2u);

    // Another project starts without a question.
    h.SelectRows({1});
    h.SetFocusedRow(1);
    TriggerAction(*h.form, "MainMenu_GameStart");
    EXPECT_EQ(Watcher().begun.size(), 3u);
    EXPECT_EQ(h.fakes->dialogs->messages.size(), 2u);
}
