// A prefix's preparation with a fake Wine and fake fonts: the steps it runs and what it writes,
// a second run that changes nothing, a replacement the user set, a failure at each step, the
// progress dialog's stop, and the Wine page's buttons that start it.
#include "wine/ui/PrefixPreparation.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "about/ModalRunner.h"
#include "common/ui/Cp932LineEdit.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeWineTools.h"
#include "settings/ui/TSettingForm.h"
#include "support/ScopedEnvironment.h"
#include "support/Waiting.h"
#include "wine/PrefixState.h"
#include "wine/ui/PrefixPreparer.h"
#include "wine/ui/WineProgressDialog.h"

namespace velmora {
namespace {

using Operations = std::vector<std::string>;

// Members are built in the order they are declared, whatever the initialiser list says, so temp
// must stay ahead of prefix and fakes, which both take its path.
class PrefixPreparationTest : public ::testing::Test {
protected:
    PrefixPreparationTest() : fakes(temp.path()) {
        wine.SetPrefix(prefix);
        // The services share these two objects with the fixture. Once a test puts another object
        // into tools, Prepare() uses the new one while code reached through the services still
        // holds the old one.
        fakes.services.wineTools = tools;
        fakes.services.fonts = fonts;
    }

    // Calls PreparePrefix directly, with no dialog in between. The steps reported by each run are
    // appended and never cleared, so steps[0] belongs to the first run of a test.
    PreparationOutcome Prepare(PreparationRequest request = {}) {
        return PreparePrefix(*tools, *fonts, wine, request,
                             [this](const std::string& step) { steps.push_back(step); }, {});
    }

    QTemporaryDir temp;
    std::string prefix = temp.path().toStdString() + "/prefix";
    WineEnvironment wine;
    FakeServices fakes;
    std::shared_ptr<FakeWineTools> tools = std::make_shared<FakeWineTools>();
    std::shared_ptr<FakeFontCatalog> fonts = std::make_shared<FakeFontCatalog>();
    std::vector<std::string> steps;
};

// The progress dialog that is open now, once it is.
WineProgressDialog* OpenProgress() {
    WineProgressDialog* found = nullptr;
    // qobject_cast gives null both when no modal window is open and when the open one is of
    // another type, so the wait goes on in either case. If it ends without a dialog, found is
    // still null and the caller has to check.
    testing::WaitUntil([&] {
        found = qobject_cast<WineProgressDialog*>(QApplication::activeModalWidget());
        return found != nullptr;
    });
    return found;
}

} // namespace

// The temporary folder exists but the "prefix" folder inside it does not, which is what sends the
// first run through makePrefix.
TEST_F(PrefixPreparationTest, MakesTheMissingPrefixAndMapsEveryFaceThenChangesNothing) {
    const PreparationOutcome first = Prepare();
    EXPECT_TRUE(first.succeeded) << first.reason;
    EXPECT_TRUE(first.prefixMade);
    EXPECT_TRUE(first.replacementsWritten);
    // The order counts: the replacements the prefix already has are exported before anything is
    // imported, so that the import can leave out what is there.
    EXPECT_EQ(tools->Operations(), (Operations{"makePrefix", "export", "import"}));
    EXPECT_TRUE(wine::PrefixExists(prefix));
    EXPECT_EQ(tools->Calls()[0].prefix, prefix);
    EXPECT_FALSE(tools->Calls()[0].win32);
    // The full-width and the ASCII spellings are separate entries, so ＭＳ ゴシック and MS Gothic each
    // need their own. The P faces go to the proportional IPAP fonts, and MS UI Gothic goes with
    // them.
    const std::map<std::string, std::string> mapped = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
        {"MS UI Gothic", "IPAPGothic"}, {"MS Gothic", "IPAGothic"},
        {"MS PGothic", "IPAPGothic"},   {"MS Mincho", "IPAMincho"},
        {"MS PMincho", "IPAPMincho"}};
    EXPECT_EQ(tools->Replacements(), mapped);
    ASSERT_FALSE(steps.empty());
    EXPECT_NE(steps[0].find("を作っています"), std::string::npos) << steps[0];
    const QString told = PrefixPreparer::OutcomeText(wine, first);
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("Wine のプレフィックス %1 をゲーム向けに整えました。\n"
                                       "プレフィックスを作りました。")
                            .arg(QString::fromStdString(prefix))))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("ＭＳ Ｐ明朝 → IPAPMincho\n")));

    // The second time: the prefix is there and every face has its font.
    const PreparationOutcome second = Prepare();
    EXPECT_TRUE(second.succeeded);
    EXPECT_FALSE(second.prefixMade);
    EXPECT_FALSE(second.replacementsWritten);
    // The fake's list runs on from the first run, so the second adds just one export. It has to
    // read the replacements to learn that none is missing, and then no import follows.
    EXPECT_EQ(tools->Operations(), (Operations{"makePrefix", "export", "import", "export"}));
    EXPECT_EQ(tools->Replacements(), mapped);
    EXPECT_TRUE(PrefixPreparer::OutcomeText(wine, second)
                    .contains(QStringLiteral("変更したものはありません")));
}

TEST_F(PrefixPreparationTest, AReplacementThePrefixHasIsKept) {
    tools->MakePrefix(wine, false, {});
    // The key is in lower case while the face is called MS Gothic, so this also checks that names
    // are matched without regard to case. The eight other faces are added to this entry, which
    // makes 9; a match by exact case would add MS Gothic again and give 10.
    tools->replacements = {{"ms gothic", "TakaoGothic"}};
    const PreparationOutcome outcome = Prepare();
    ASSERT_TRUE(outcome.succeeded);
    const auto now = tools->Replacements();
    EXPECT_EQ(now.at("ms gothic"), "TakaoGothic");
    EXPECT_EQ(now.count("MS Gothic"), 0u);
    EXPECT_EQ(now.size(), 9u);
    EXPECT_TRUE(PrefixPreparer::OutcomeText(wine, outcome)
                    .contains(QStringLiteral("MS Gothic → TakaoGothic (前からの設定のまま)")));
}

TEST_F(PrefixPreparationTest, AFailureSaysWhichStepAndWhy) {
    ToolRun timedOut;
    timedOut.status = ToolRun::Status::TimedOut;
    timedOut.detail = "240";
    ToolRun failed;
    failed.status = ToolRun::Status::Finished;
    failed.exitCode = 1;
    failed.errorOutput = "fixme:reg:something\nerr:reg:RegCreateKeyEx failed\n";
    ToolRun missing;
    missing.status = ToolRun::Status::CommandMissing;
    missing.detail = "wine-staging";
    struct Case {
        const char* operation;
        ToolRun run;
        bool prefixThere;
        std::string step;
        std::string reason;
        // The whole list of operations for the case, ending with the one that fails. It proves
        // that nothing is tried after a failure: a failed export must not lead to an import that
        // could overwrite unread settings.
        Operations ran;
    };
    const Case cases[] = {
        {"makePrefix",
         timedOut,
         false,
         "プレフィックスの作成",
         "240 秒たっても終わらないため、打ち切りました",
         {"makePrefix"}},
        {"export",
         failed,
         true,
         "フォントの置き換えの読み取り",
         "終了コード 1\nerr:reg:RegCreateKeyEx failed\nfixme:reg:something",
         {"export"}},
        {"import",
         missing,
         true,
         "フォントの置き換えの書き込み",
         "コマンド wine-staging が見つかりません",
         {"export", "import"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        QTemporaryDir folder;
        wine.SetPrefix(folder.path().toStdString() + "/prefix");
        // A new fake for each case, so that neither scripted results nor recorded calls carry over
        // from the one before.
        tools = std::make_shared<FakeWineTools>();
        if (c.prefixThere) {
            tools->MakePrefix(wine, false, {});
            // The prefix made by the first fake stays on disk, while the record of making it goes
            // away with that object. Without this swap the operations would begin with makePrefix
            // and not match the expected list.
            tools = std::make_shared<FakeWineTools>();
        }
        tools->scripted[c.operation] = c.run;
        const PreparationOutcome outcome = Prepare();
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.failedStep, c.step);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(tools->Operations(), c.ran);
        EXPECT_TRUE(PrefixPreparer::OutcomeText(wine, outcome)
                        .contains(QString::fromStdString("「" + c.step + "」に失敗しました:\n" +
                                                         c.reason)));
    }

    // No Japanese font at all: nothing is read or written.
    tools = std::make_shared<FakeWineTools>();
    tools->MakePrefix(wine, false, {});
    tools = std::make_shared<FakeWineTools>();
    fonts->families.clear();
    const PreparationOutcome outcome = Prepare();
    EXPECT_EQ(outcome.failedStep, "日本語のフォントの検索");
    EXPECT_NE(outcome.reason.find("fonts-ipafont-mincho"), std::string::npos);
    // The search for fonts comes before the export, so no tool runs although the prefix is there.
    EXPECT_TRUE(tools->Operations().empty());
}

TEST_F(PrefixPreparationTest, PreparerTellsTheOutcome) {
    PrefixPreparer preparer(fakes.services);
    ASSERT_TRUE(preparer.Available());
    // The last argument asks for a 32-bit prefix; it is checked further down as win32 in the first
    // recorded call.
    EXPECT_TRUE(preparer.Prepare(nullptr, wine, true));
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("ゲーム向けに整える"));
    EXPECT_EQ(fakes.dialogs->messages[0].icon, MessageIcon::Information);
    // The expected text comes from an outcome put together by hand. Its plan starts from an empty
    // list of replacements because the prefix has just been made and has none of its own.
    EXPECT_EQ(fakes.dialogs->messages[0].text, PrefixPreparer::OutcomeText(wine, [&] {
                  PreparationOutcome o;
                  o.succeeded = true;
                  o.prefixMade = true;
                  o.replacementsWritten = true;
                  o.plan = wine::PlanFontReplacements(fonts->families, {});
                  return o;
              }()));
    EXPECT_TRUE(tools->Calls()[0].win32);

    // Without Wine's tools there is nothing to offer.
    fakes.services.wineTools.reset();
    EXPECT_FALSE(PrefixPreparer(fakes.services).Available());
    // True lets the caller go on when there are no tools to prepare with. The prefix made above is
    // also on disk at this point.
    EXPECT_TRUE(PrefixPreparer(fakes.services).EnsurePrefix(nullptr, wine, QStringLiteral("x")));
}

TEST_F(PrefixPreparationTest, AHangingWineIsStoppedFromTheProgressDialog) {
    tools->hanging = {"makePrefix"};
    PrefixPreparer preparer(fakes.services);
    QString shownStep;
    // Queued before EnsurePrefix blocks, this runs in the event loop that turns during the call. A
    // failing ASSERT_NE leaves the lambda, not the test.
    QTimer::singleShot(0, [&] {
        WineProgressDialog* dialog = OpenProgress();
        ASSERT_NE(dialog, nullptr);
        // The dialog can be open before the first step is reported, so the text is waited for. It
        // is copied out because the dialog is not there to ask once EnsurePrefix has returned.
        testing::WaitUntil([&] { return !dialog->Lb_Step->text().isEmpty(); });
        shownStep = dialog->Lb_Step->text();
        dialog->Bt_Cancel->click();
    });
    EXPECT_FALSE(preparer.EnsurePrefix(nullptr, wine, QStringLiteral("ゲーム実行")));
    EXPECT_TRUE(shownStep.contains(QStringLiteral("を作っています"))) << shownStep.toStdString();
    ASSERT_EQ(fakes.dialogs->messages.size(), 1u);
    // The caption is the text given to EnsurePrefix, so the user sees which command was stopped.
    EXPECT_EQ(fakes.dialogs->messages[0].caption, QStringLiteral("ゲーム実行"));
    EXPECT_TRUE(fakes.dialogs->messages[0].text.contains(QStringLiteral("中止しました")));
    EXPECT_FALSE(wine::PrefixExists(prefix));
}

TEST_F(PrefixPreparationTest, WinePageButtonsPrepareThePrefixItShows) {
    testing::ScopedEnvironment environment;
    // Set before the form is used, so that Velmora's own prefix is made under the temporary folder
    // and not in the data folder of whoever runs the test.
    environment.Set("XDG_DATA_HOME", temp.path().toStdString() + "/data");
    // An environment without the test's prefix: the path seen in the recorded call can then come
    // from the page's field alone.
    fakes.services.wine = std::make_shared<WineEnvironment>();
    TSettingForm form(fakes.services);
    ASSERT_TRUE(form.Bt_PreparePrefix->isEnabled());

    // The prefix typed on the page, before OK.
    form.Ed_WinePrefix->setText(QString::fromStdString(prefix));
    // The click returns when the preparation is over, so its calls can be read at once.
    form.Bt_PreparePrefix->click();
    ASSERT_FALSE(tools->Calls().empty());
    EXPECT_EQ(tools->Calls()[0].prefix, prefix);
    EXPECT_FALSE(tools->Calls()[0].win32);

    // Velmora's own: a 32-bit prefix under the data folder, selected on the page.
    const std::string own = temp.path().toStdString() + "/data/velmora/wine";
    form.Bt_OwnPrefix->click();
    const auto calls = tools->Calls();
    // The first click left makePrefix, export and import at 0 to 2, so the second click's first
    // call is calls[3].
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[3].operation, "makePrefix");
    EXPECT_EQ(calls[3].prefix, own);
    EXPECT_TRUE(calls[3].win32);
    EXPECT_EQ(form.Ed_WinePrefix->text(), QString::fromStdString(own));
    // One message for each of the two clicks.
    EXPECT_EQ(fakes.dialogs->messages.size(), 2u);
}

} // namespace velmora
