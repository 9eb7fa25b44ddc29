// The main window's start-up and close around its files: what it does with files it cannot
// take, where it saves when it cannot save where it should, and how it ends when the desktop
// ends it. The real window on fake services, with real files in a temporary folder.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "app/SessionEnd.h"
#include "app/TMainForm.h"
#include "catalogue/CatalogueDescription.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/ui/FolderEditing.h"
#include "catalogue/ui/ProjectListController.h"
#include "common/AtomicFile.h"
#include "common/CodePage.h"
#include "fakes/FakeServices.h"
#include "settings/IniFile.h"
#include "support/Actions.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

using namespace velmora;
using velmora::catalogue_test::DescribeCatalogue;
using velmora::testing::TempFolder;

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// The default tree "Velmora" > "RPG" as the catalogue file stores it.
const std::string
    kDefaultCatalogue("UxU\x08\x0f\0\0\0Velmora\x0a\x0d\x0bRPG\x0a\x0d\x02\0\0\0\x1e\x1e", 29);
// "Games" holding one entry, as the catalogue file stores it.
const std::string
    kGamesCatalogue("UxU\x08\x07\0\0\0Games\x0a\x0d\x0f\0\0\0/g/Hero/\x1cHero\x1d\x1e", 34);
const Lines kGamesTree = {"0:Games", " [/g/Hero/][Hero]"};
const Lines kDefaultTree = {"0:Velmora", "1:RPG"};

std::string Bytes(const std::string& path) {
    std::string content;
    EXPECT_TRUE(ReadWholeFile(path, content)) << path;
    return content;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

struct StartupFiles : ::testing::Test {
    TempFolder folder{"velmora-files"};
    std::unique_ptr<FakeServices> fakes = std::make_unique<FakeServices>(Q(folder.Root()));
    std::string Catalogue() const { return folder.Path("data.uxu"); }
    std::string Settings() const { return folder.Path("Velmora.ini"); }
    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const RecordedMessage& m : fakes->dialogs->messages) {
            texts.push_back(m.text);
        }
        return texts;
    }
};

} // namespace

TEST_F(StartupFiles, EmptyTreeHasNoSelectedFolderForAnyCommandToUse) {
    // A valid catalogue with no folders (the twelve bytes of an empty tree).
    velmora::testing::WritePlainFile(Catalogue(), std::string("UxU\x08\0\0\0\0\0\0\0\0", 12));
    folder.Project("games/Hero", "[RPG_RT]\r\nGameTitle=Hero\r\n");
    TMainForm form(fakes->services);
    form.show();
    ASSERT_EQ(form.Tree().FolderCount(), 0);
    ASSERT_EQ(form.Tree().Selected(), nullptr);

    // F3 opens nothing, and a dropped folder with a project in it adds nothing: both used to
    // end the program with SIGSEGV once a project was found.
    bool dialogOpened = false;
    QTimer::singleShot(0, [&dialogOpened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialogOpened = true;
            modal->close();
        }
    });
    TriggerAction(form, "MainMenu_RPG2000Search");
    form.WMDropFiles({Q(folder.Path("games"))});
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogOpened);
    fakes->clipboard->SetFromOutside({{form.ItemDataFormat(), QByteArray("/p/\x1Cp\n", 7)}});
    form.ListView_Paste();
    EXPECT_EQ(form.Tree().FolderCount(), 0);

    // 新規作成 gives the tree its top folder back and makes the new folder below it, where it
    // can be renamed and deleted like any other.
    form.FolderEditor().TreePop_NewClick();
    EXPECT_EQ(DescribeCatalogue(form.Tree()), (Lines{"0:Velmora", "1:" + Cp932("新しいフォルダ")}));
    Folder* top = form.Tree().First();
    Folder* made = form.Tree().Selected();
    ASSERT_NE(made, top);
    EXPECT_EQ(top->ImageIndex, 0);
    EXPECT_EQ(made->ImageIndex, 1);
    EXPECT_TRUE(form.FolderEditor().TreeViewEditing(made));
    EXPECT_FALSE(form.FolderEditor().TreeViewEditing(top));
    // And the search has a folder to fill now.
    form.WMDropFiles({Q(folder.Path("games"))});
    EXPECT_EQ(form.ProjectRows().RowCount(), 1);
}

TEST_F(StartupFiles, DamagedCatalogueKeepsWhatWasReadAndTheFileAside) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines tree;
    } cases[] = {
        {"cut short", kGamesCatalogue.substr(0, 27), {"0:Games", " [/g/Hero/]"}},
        {"bytes after the catalogue", kGamesCatalogue + "\x13garbage", kGamesTree},
    };
    for (const Case& c : cases) {
        TempFolder data("velmora-files");
        FakeServices services(Q(data.Root()));
        const std::string path = data.Path("data.uxu");
        velmora::testing::WritePlainFile(path, c.bytes);
        TMainForm form(services.services);
        EXPECT_EQ(DescribeCatalogue(form.Tree()), c.tree) << c.what;
        ASSERT_EQ(services.dialogs->messages.size(), 1u) << c.what;
        EXPECT_EQ(services.dialogs->messages[0].text,
                  QStringLiteral("カタログファイル %1 は壊れています (途中で切れているか、余分な"
                                 "データがあります)。\n読み込めた分だけを表示します。元のファイル"
                                 "は次の名前で残しました。\n%2")
                      .arg(Q(path), Q(path + ".rejected")))
            << c.what;
        EXPECT_EQ(Bytes(path + ".rejected"), c.bytes) << c.what;
        form.show();
        ASSERT_TRUE(form.close()) << c.what;
        // The save holds what was read; the damaged file is the backup as well as kept aside.
        FolderTree saved;
        ASSERT_EQ(ReadCatalogueFile(path, saved).status, CatalogueReadStatus::Read);
        EXPECT_EQ(DescribeCatalogue(saved), c.tree) << c.what;
        EXPECT_EQ(Bytes(path + ".bak"), c.bytes) << c.what;
    }
}

TEST_F(StartupFiles, CatalogueThatCannotBeReadIsMovedAsideBeforeAnySave) {
    RUN_AS_ORDINARY_USER();
    velmora::testing::WritePlainFile(Catalogue(), kGamesCatalogue);
    ::chmod(Catalogue().c_str(), 0);
    {
        TMainForm form(fakes->services);
        EXPECT_EQ(Texts(), (std::vector<QString>{
                               QStringLiteral("ファイル %1 を読み込めません").arg(Q(Catalogue())),
                               QStringLiteral("読み込めなかったカタログファイルを次の名前で"
                                              "残しました。\n%1\n最初のフォルダ (Velmora と "
                                              "RPG) から始めます。")
                                   .arg(Q(Catalogue() + ".rejected")),
                           }));
        EXPECT_EQ(DescribeCatalogue(form.Tree()), kDefaultTree);
        form.show();
        ASSERT_TRUE(form.close());
    }
    EXPECT_EQ(Bytes(Catalogue()), kDefaultCatalogue);
    ::chmod((Catalogue() + ".rejected").c_str(), 0600);
    EXPECT_EQ(Bytes(Catalogue() + ".rejected"), kGamesCatalogue);
}

TEST_F(StartupFiles, CatalogueThatCanBeNeitherReadNorMovedIsNeverReplaced) {
    RUN_AS_ORDINARY_USER();
    // A link to a synced folder the user may not change, holding a file the user may not read.
    folder.File("synced/data.uxu", kGamesCatalogue);
    ::chmod(folder.Path("synced/data.uxu").c_str(), 0);
    ::chmod(folder.Path("synced").c_str(), 0555);
    fs::create_symlink(folder.Path("synced/data.uxu"), Catalogue());
    fakes->dialogs->messageAnswers = {MessageResult::Ok, MessageResult::Ok, MessageResult::Ok,
                                      MessageResult::Yes};
    TMainForm form(fakes->services);
    ASSERT_EQ(fakes->dialogs->messages.size(), 2u);
    EXPECT_EQ(fakes->dialogs->messages[1].text,
              QStringLiteral("カタログファイル %1 を別の名前で残せませんでした。\n"
                             "終了するときも、このファイルは上書きしません。")
                  .arg(Q(Catalogue())));
    form.show();
    // The close refuses, says why, and lets the user quit without saving.
    EXPECT_TRUE(form.close());
    ASSERT_EQ(fakes->dialogs->messages.size(), 4u);
    EXPECT_EQ(fakes->dialogs->messages[2].text,
              QStringLiteral("カタログファイル %1 は起動時に読み込めなかったため、上書きしません.")
                  .arg(Q(Catalogue())));
    EXPECT_EQ(fakes->dialogs->messages[3].buttons, MessageButtons::YesNoDefaultNo);
    ::chmod(folder.Path("synced").c_str(), 0755);
    ::chmod(folder.Path("synced/data.uxu").c_str(), 0600);
    EXPECT_EQ(Bytes(folder.Path("synced/data.uxu")), kGamesCatalogue);
    EXPECT_FALSE(fakes->instanceLock->held);
}

TEST_F(StartupFiles, SettingsFileThatCannotBeReadIsKeptAsideNotReplaced) {
    RUN_AS_ORDINARY_USER();
    const std::string mine = "[B_Setting]\r\nstartsize=1\r\n; my own notes\r\n[Mine]\r\nkey=1\r\n";
    velmora::testing::WritePlainFile(Settings(), mine);
    ::chmod(Settings().c_str(), 0);
    {
        TMainForm form(fakes->services);
        EXPECT_EQ(Texts(), (std::vector<QString>{
                               QStringLiteral("設定ファイル %1 を読み込めません。\n最初の設定で"
                                              "始めます。\n元のファイルは次の名前で残しました。"
                                              "\n%2")
                                   .arg(Q(Settings()), Q(Settings() + ".rejected")),
                           }));
        EXPECT_EQ(form.Settings().Setting.StartSize, 0);
        form.show();
        ASSERT_TRUE(form.close());
    }
    EXPECT_TRUE(IniFile(Settings()).SectionExists("B_Setting"));
    ::chmod((Settings() + ".rejected").c_str(), 0600);
    EXPECT_EQ(Bytes(Settings() + ".rejected"), mine);
}

TEST_F(StartupFiles, SettingsFileThatIsAPipeOrADeviceNeitherHangsNorIsReplaced) {
    // Velmora.ini as a FIFO blocked the start for ever; as /dev/zero it was read until memory
    // ran out.
    for (const char* kind : {"fifo", "device"}) {
        TempFolder data("velmora-files");
        FakeServices services(Q(data.Root()));
        const std::string path = data.Path("Velmora.ini");
        if (std::string(kind) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            fs::create_symlink("/dev/zero", path);
        }
        ::alarm(20); // a read that waits ends the test program here instead of hanging it
        TMainForm form(services.services);
        ::alarm(0);
        ASSERT_EQ(services.dialogs->messages.size(), 1u) << kind;
        EXPECT_TRUE(services.dialogs->messages[0].text.contains(Q(path + ".rejected"))) << kind;
        form.show();
        ASSERT_TRUE(form.close()) << kind;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << kind;
        EXPECT_TRUE(IniFile(path).SectionExists("B_Setting")) << kind;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(StartupFiles, FolderInPlaceOfTheSettingsFileIsToldOfAtStart) {
    fs::create_directory(Settings());
    TMainForm form(fakes->services);
    EXPECT_EQ(Texts(),
              (std::vector<QString>{
                  QStringLiteral("設定ファイル %1 を読み込めません。\n最初の設定で始めます。")
                      .arg(Q(Settings())),
              }));
    EXPECT_TRUE(fs::is_directory(Settings()));
}

TEST_F(StartupFiles, FailedCloseAsksToQuitWithoutSavingOrToSaveElsewhere) {
    // Neither folder can take the files, or a folder stands where a file should: every close
    // showed its error and the window could never be closed.
    for (const char* obstacle : {"data.uxu", "Velmora.ini"}) {
        TempFolder data("velmora-files");
        TempFolder elsewhere("velmora-elsewhere");
        FakeServices services(Q(data.Root()));
        TMainForm saving(services.services);
        TMainForm quitting(services.services);
        saving.show();
        quitting.show();
        fs::create_directory(data.Path(obstacle));

        // Yes: the window closes without saving and the lock is given up.
        services.dialogs->messageAnswers = {MessageResult::Ok, MessageResult::Yes};
        EXPECT_TRUE(quitting.close()) << obstacle;
        EXPECT_EQ(services.instanceLock->releaseCount, 1) << obstacle;
        EXPECT_TRUE(fs::is_directory(data.Path(obstacle))) << obstacle;

        // No, then a folder: both files go there, and the user is told how to use them.
        services.dialogs->messages.clear();
        services.dialogs->messageAnswers = {MessageResult::Ok, MessageResult::No};
        services.dialogs->folderAnswers = {Q(elsewhere.Root())};
        EXPECT_TRUE(saving.close()) << obstacle;
        ASSERT_EQ(services.dialogs->messages.size(), 3u) << obstacle;
        const RecordedMessage& question = services.dialogs->messages[1];
        EXPECT_EQ(question.text,
                  QStringLiteral("カタログと設定を保存できませんでした。\n保存せずに終了しますか？"
                                 "\n\n「いいえ」を選ぶと、保存先のフォルダを選べます。"));
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(question.buttons, MessageButtons::YesNoDefaultNo);
        EXPECT_EQ(services.dialogs->messages[2].text,
                  QStringLiteral("カタログと設定を次のフォルダに保存しました。\n%1/\n次に起動した"
                                 "ときに使うには、data.uxu と Velmora.ini を %2/ に移してくだ"
                                 "さい。")
                      .arg(Q(elsewhere.Root()), Q(data.Root())));
        EXPECT_EQ(Bytes(elsewhere.Path("data.uxu")), kDefaultCatalogue) << obstacle;
        EXPECT_TRUE(IniFile(elsewhere.Path("Velmora.ini")).SectionExists("B_Setting"));
        EXPECT_EQ(services.instanceLock->releaseCount, 2) << obstacle;
    }
}

TEST_F(StartupFiles, StaleTemporariesOfAKilledSaveGoAtStart) {
    const auto hourAgo = std::chrono::system_clock::now() - std::chrono::hours(1);
    for (const char* name :
         {"data.uxu.tmp-Ab12Cd", "data.uxu.bak.tmp-Ef34Gh", "Velmora.ini.tmp-Ij56Kl"}) {
        folder.File(name, std::string(1000, 'x'));
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(hourAgo.time_since_epoch()).count();
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.Path(name).c_str(), times, 0), 0);
    }
    folder.File("data.uxu.tmp-mine", "not the program's pattern");
    TMainForm form(fakes->services);
    EXPECT_EQ(Names(folder.Root()), std::set<std::string>{"data.uxu.tmp-mine"});
}

// What the user is told when the data folder holds links that someone else could have planted.
QString UnsafeLinksText(const QStringList& paths) {
    return QStringLiteral("次のファイルは、ほかのユーザーが置いたかもしれないリンクなので、リンク先"
                          "を読むことも書き換えることもしません。\n%1\n保存するときに、リンクを"
                          "このプログラムのファイルで置き換えます。")
        .arg(paths.join(QLatin1Char('\n')));
}

TEST_F(StartupFiles, LinksAnotherUserPlantedAreReplacedNeverFollowed) {
    // The data folder in a folder everybody may write to: another user made it first and put
    // links in the files' places, to the victim's own files. The victim's settings went into
    // the file the link named, and a catalogue there was taken as the victim's.
    RUN_AS_ORDINARY_USER([](const std::string& userTemp) {
        const std::string data = velmora::testing::SharedFolderOf(userTemp) + "/velmora";
        const std::string home = fs::path(userTemp).parent_path().string() + "/home";
        velmora::testing::AsOtherUser({"mkdir", "-m", "0777", data});
        for (const char* name : {"data.uxu", "data.uxu.bak", "Velmora.ini"}) {
            velmora::testing::AsOtherUser(
                {"ln", "-s", home + "/precious-" + name, data + "/" + name});
        }
    });
    const std::optional<std::string> shared = velmora::testing::SharedFolder();
    if (!shared) {
        GTEST_SKIP() << "another user must plant the links: run as root, which has uid "
                     << velmora::testing::kOtherUid << " do it";
    }
    const std::string home = std::getenv("HOME");
    const std::string data = *shared + "/velmora";
    const std::map<std::string, std::string> precious = {
        {"data.uxu", kGamesCatalogue},
        {"data.uxu.bak", "an older catalogue"},
        {"Velmora.ini", "[B_Setting]\r\nstartsize=1\r\n"},
    };
    for (const auto& [name, content] : precious) {
        ASSERT_TRUE(velmora::testing::WritePlainFile(home + "/precious-" + name, content));
    }
    FakeServices services(Q(data));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        services.dialogs->messages.clear();
        TMainForm form(services.services);
        EXPECT_EQ(DescribeCatalogue(form.Tree()), kDefaultTree);
        EXPECT_EQ(form.Settings().Setting.StartSize, 0);
        form.show();
        ASSERT_TRUE(form.close());
        // Told once, at the first start; the close replaced the links and says nothing more.
        std::vector<QString> told;
        for (const RecordedMessage& m : services.dialogs->messages) {
            told.push_back(m.text);
        }
        EXPECT_EQ(told, run == 1 ? std::vector<QString>{UnsafeLinksText(
                                       {Q(data + "/data.uxu"), Q(data + "/Velmora.ini")})}
                                 : std::vector<QString>{});
        for (const char* name : {"data.uxu", "Velmora.ini"}) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/" + name))) << name;
        }
    }
    // The second save kept the first one's catalogue as the backup, in the link's place.
    EXPECT_EQ(Bytes(data + "/data.uxu"), kDefaultCatalogue);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/data.uxu.bak")));
    EXPECT_EQ(Bytes(data + "/data.uxu.bak"), kDefaultCatalogue);
    EXPECT_TRUE(IniFile(data + "/Velmora.ini").SectionExists("B_Setting"));
    for (const auto& [name, content] : precious) {
        EXPECT_EQ(Bytes(home + "/precious-" + name), content) << name;
    }
    EXPECT_EQ(Names(home).size(), precious.size());
}

TEST_F(StartupFiles, OwnLinksAreFollowedOnlyInAFolderClosedToOthers) {
    // The user's own links: followed as they always were in a folder of the user's own; in a
    // folder others can write to, anyone could have swapped them during the run, so the close
    // replaces them and says so, once, however often it saves.
    folder.File("synced/data.uxu", kGamesCatalogue);
    folder.File("synced/Velmora.ini", "[B_Setting]\r\nstartsize=1\r\n");
    for (const char* name : {"data.uxu", "Velmora.ini"}) {
        fs::create_symlink(folder.Path(std::string("synced/") + name), folder.Path(name));
    }
    {
        TMainForm form(fakes->services);
        EXPECT_EQ(DescribeCatalogue(form.Tree()), kGamesTree);
        EXPECT_EQ(form.Settings().Setting.StartSize, 1);
        form.show();
        ASSERT_TRUE(form.close());
    }
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(fs::is_symlink(Catalogue()));
    EXPECT_EQ(Bytes(folder.Path("synced/data.uxu.bak")), kGamesCatalogue);

    TempFolder open("velmora-open");
    ::chmod(open.Root().c_str(), 0777);
    FakeServices services(Q(open.Root()));
    TMainForm form(services.services);
    // Made during the run, where another user could just as well have made them.
    for (const char* name : {"data.uxu", "Velmora.ini"}) {
        fs::create_symlink(folder.Path(std::string("synced/") + name), open.Path(name));
    }
    const std::string catalogueBefore = Bytes(folder.Path("synced/data.uxu"));
    const std::string settingsBefore = Bytes(folder.Path("synced/Velmora.ini"));
    form.show();
    ASSERT_TRUE(form.close());
    ASSERT_EQ(services.dialogs->messages.size(), 1u);
    EXPECT_EQ(services.dialogs->messages[0].text,
              UnsafeLinksText({Q(open.Path("data.uxu")), Q(open.Path("Velmora.ini"))}));
    for (const char* name : {"data.uxu", "Velmora.ini"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(open.Path(name)))) << name;
    }
    EXPECT_EQ(Bytes(folder.Path("synced/data.uxu")), catalogueBefore);
    EXPECT_EQ(Bytes(folder.Path("synced/Velmora.ini")), settingsBefore);
    EXPECT_EQ(Bytes(folder.Path("synced/data.uxu.bak")), kGamesCatalogue);
}

// A catalogue written before fields were held to their limits is the user's: it loads, and the
// close writes it back byte for byte.
TEST_F(StartupFiles, OverLongFieldsAreLoadedAndSavedWhole) {
    FolderTree tree;
    Folder* games = AddFolder(tree, nullptr, "Games");
    TCustomItem* entry = games->Items()->AddItem();
    entry->SetField(0, "/" + std::string(5000, 'p') + "/");
    entry->SetField(1, std::string(2000, 't'));
    const std::string bytes = CatalogueToBytes(tree).value();
    velmora::testing::WritePlainFile(Catalogue(), bytes);
    {
        TMainForm form(fakes->services);
        EXPECT_TRUE(Texts().empty());
        ASSERT_EQ(form.Tree().First()->Items()->Count, 1);
        EXPECT_EQ(form.Tree().First()->Items()->GetItem(0)->GetField(1), std::string(2000, 't'));
        form.show();
        ASSERT_TRUE(form.close());
    }
    EXPECT_EQ(Bytes(Catalogue()), bytes);
}

TEST_F(StartupFiles, PortableCatalogueInAReadOnlyFolderIsOfferedToTheConfigFolder) {
    TempFolder program("velmora-program");
    program.File("data.uxu", kGamesCatalogue);
    program.File("Velmora.ini", "[B_Setting]\r\nstartsize=1\r\n");
    AppLocations& locations = fakes->services.locations;
    locations.programFolder = Q(program.Root() + "/");
    locations.portable = false;
    locations.portableFolderReadOnly = true;

    fakes->dialogs->messageAnswers = {MessageResult::Yes};
    {
        TMainForm form(fakes->services);
        ASSERT_EQ(fakes->dialogs->messages.size(), 1u);
        const RecordedMessage& offer = fakes->dialogs->messages[0];
        EXPECT_EQ(offer.text,
                  QStringLiteral("プログラムのフォルダ %1/ にあるカタログと設定は、このフォルダに"
                                 "書き込めないため使えません。\n設定フォルダ %2/ にコピーして使い"
                                 "ますか？\n\n「いいえ」を選ぶと、設定フォルダの最初の状態から始"
                                 "めます。")
                      .arg(Q(program.Root()), Q(folder.Root())));
        EXPECT_EQ(offer.buttons, MessageButtons::YesNo);
        EXPECT_EQ(DescribeCatalogue(form.Tree()), kGamesTree);
        EXPECT_EQ(form.Settings().Setting.StartSize, 1);
        form.show();
        ASSERT_TRUE(form.close());
    }
    // The config folder holds the user's own files now: they are never replaced, and the
    // question is not asked again.
    fakes->dialogs->messages.clear();
    TMainForm again(fakes->services);
    EXPECT_TRUE(fakes->dialogs->messages.empty());
    EXPECT_EQ(DescribeCatalogue(again.Tree()), kGamesTree);

    // Declined: the program starts as without files, and asks no more once it has saved.
    TempFolder config("velmora-config");
    FakeServices declined(Q(config.Root()));
    declined.services.locations = locations;
    declined.services.locations.dataFolder = declined.services.locations.configFolder =
        Q(config.Root() + "/");
    {
        TMainForm form(declined.services);
        EXPECT_EQ(declined.dialogs->messages.size(), 1u);
        EXPECT_EQ(DescribeCatalogue(form.Tree()), kDefaultTree);
        form.show();
        ASSERT_TRUE(form.close());
    }
    TMainForm later(declined.services);
    EXPECT_EQ(declined.dialogs->messages.size(), 1u);
}

TEST_F(StartupFiles, TerminationSignalSavesEverythingOnce) {
    // SIGTERM (logout) and SIGHUP ended the program without saving: a pasted entry was lost.
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        TempFolder data("velmora-files");
        FakeServices services(Q(data.Root()));
        TMainForm form(services.services);
        form.show();
        TCustomItem* entry = form.ProjectRows().AppendListEntry();
        entry->SetField(0, "/g/Hero/");
        entry->SetField(1, "Hero");
        // The process is ended after the saves, not before.
        bool savedWhenEnded = false;
        services.termination->onEnd = [&] {
            savedWhenEnded = fs::exists(data.Path("data.uxu")) &&
                             fs::exists(data.Path("Velmora.ini")) && !services.instanceLock->held;
        };
        services.termination->Send(signalNumber);
        EXPECT_EQ(services.termination->endsAsked,
                  std::vector<std::chrono::milliseconds>{SessionEnd::kEndGrace});
        EXPECT_TRUE(savedWhenEnded);
        FolderTree saved;
        ASSERT_EQ(ReadCatalogueFile(data.Path("data.uxu"), saved).status,
                  CatalogueReadStatus::Read);
        EXPECT_EQ(DescribeCatalogue(saved), (Lines{"0:Velmora", "1:RPG", " [/g/Hero/][Hero]"}));
        EXPECT_TRUE(IniFile(data.Path("Velmora.ini")).SectionExists("Position"));
        EXPECT_FALSE(services.instanceLock->held);
        EXPECT_TRUE(services.dialogs->messages.empty());
        // The run is over: closing the window saves nothing more.
        fs::remove(data.Path("data.uxu"));
        EXPECT_TRUE(form.close());
        EXPECT_FALSE(fs::exists(data.Path("data.uxu")));
        EXPECT_EQ(services.instanceLock->releaseCount, 1);
    }
}

TEST(SessionEnd, CommitDataSavesAndGoesOnAboutToQuitEndsTheRun) {
    FakeTerminationRequests requests;
    std::vector<bool> saves;
    SessionEnd end(&requests, [&saves](bool endOfRun) {
        saves.push_back(endOfRun);
        return true;
    });
    end.CommitDataRequested(); // the user may still cancel the logout
    end.AboutToQuit();
    EXPECT_TRUE(requests.endsAsked.empty()); // these end nothing themselves
    requests.Send(SIGHUP);
    EXPECT_EQ(saves, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(requests.endsAsked.size(), 1u);
}

TEST_F(StartupFiles, SecondInstanceBringsThisWindowToTheFront) {
    TMainForm form(fakes->services);
    form.showMinimized();
    ASSERT_TRUE(static_cast<bool>(fakes->instanceLock->frontRequestHandler));
    fakes->instanceLock->RequestFront();
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.isMinimized());
}

TEST_F(StartupFiles, SecondInstanceHandsItsPathsToTheFirstAndSaysNothingUnlessUnanswered) {
    const QStringList paths = {QStringLiteral("/g/a"), QStringLiteral("/g/b")};
    for (bool answered : {true, false}) {
        TempFolder data("velmora-files");
        FakeServices services(Q(data.Root()));
        services.instanceLock->heldElsewhere = true;
        services.instanceLock->holderAnswers = answered;
        TMainForm form(services.services, paths);
        EXPECT_TRUE(form.IsSecondInstance());
        EXPECT_EQ(services.instanceLock->pathsSent, paths) << answered;
        if (answered) {
            EXPECT_TRUE(services.dialogs->messages.empty());
            EXPECT_EQ(services.instanceLock->frontRequestsSent, 1);
        } else {
            ASSERT_EQ(services.dialogs->messages.size(), 1u);
            EXPECT_EQ(services.dialogs->messages[0].text, QStringLiteral("既に起動しています。"));
        }
        EXPECT_FALSE(fs::exists(data.Path("data.uxu")));
    }
}

TEST_F(StartupFiles, GivenPathsAreSearchedOnceTheWindowIsUpAndNoModalWindowIsOpen) {
    folder.Project("games/Hero", "[RPG_RT]\r\nGameTitle=Hero\r\n");
    folder.Project("more/Moon", "[RPG_RT]\r\nGameTitle=Moon\r\n");
    TMainForm form(fakes->services, {Q(folder.Path("games"))});
    QCoreApplication::processEvents();
    EXPECT_EQ(form.ProjectRows().RowCount(), 0); // not before the window is shown
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.ProjectRows().RowCount() == 1; }, 5000));

    // A second instance's folders while a dialog is open wait until it has closed.
    QDialog dialog(&form);
    dialog.setModal(true);
    dialog.show();
    fakes->instanceLock->RequestFront({Q(folder.Path("more"))});
    QTest::qWait(500);
    EXPECT_EQ(form.ProjectRows().RowCount(), 1);
    dialog.close();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return form.ProjectRows().RowCount() == 2; }, 5000));
    EXPECT_TRUE(fakes->dialogs->messages.empty());
}

TEST_F(StartupFiles, InstanceLockThatCannotBeTakenIsToldOfAtStart) {
    fakes->instanceLock->acquireFails = true;
    TMainForm form(fakes->services);
    ASSERT_EQ(fakes->dialogs->messages.size(), 1u);
    EXPECT_EQ(fakes->dialogs->messages[0].text,
              QStringLiteral("Velmora がもう一つ起動しているかどうかを確かめられません。\n"
                             "二つ起動すると、終了時に一方の変更が失われます。"));
    EXPECT_EQ(fakes->dialogs->messages[0].icon, MessageIcon::Warning);
}
