/*
 * Checks what a sound library file gives back: the layout of a new file, the figures counted from
 * starts and ends, games known by path, settings, and the upgrade of an older layout. Each test
 * works on a library.db in a temporary folder of its own. Starts, ends and settings go in through
 * RecordStart, RecordEnd and SetSettings and are read back through Game, Games or Plays. Where it
 * matters what is on disk, the file is opened again, with a second store or a raw SqliteDatabase.
 * RecordEnd needs the id that RecordStart returned, and takes it once.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "history/LibrarySchema.h"
#include "history/LibraryStore.h"
#include "history/SqliteDatabase.h"
#include "support/TempFolder.h"

namespace velmora {
namespace {

using testing::TempFolder;
using Status = LibraryOpenResult::Status;

const std::string kHero = "C:\\Games\\Hero\\";
// A CP932 path whose second byte of 表 is a backslash, and bytes that are no UTF-8.
const std::string kTable = "/home/user/\x95\x5c/";

PlayFigures FiguresOf(LibraryStore& store, const std::string& path) {
    std::optional<GameRecord> game = store.Game(path);
    return game ? game->figures : PlayFigures{};
}

TEST(LibraryStore, NewFileIsMadeInAFolderOfTheUsersOwnWithWalAndTheCurrentLayout) {
    TempFolder temp;
    // Neither folder level exists yet, so Open has to make both before the file.
    const std::string folder = (temp.Path() / "share" / "velmora").string();
    const std::string path = folder + "/library.db";
    LibraryStore store;
    ASSERT_EQ(store.Open(path).status, Status::Opened);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    store.Close();

    SqliteDatabase db;
    ASSERT_EQ(db.Open(path, SqliteDatabase::Mode::ReadOnly), SQLITE_OK);
    EXPECT_EQ(db.QueryInteger("PRAGMA user_version", -1), libraryschema::kCurrentVersion);
    EXPECT_EQ(db.QueryInteger("PRAGMA application_id", -1), libraryschema::kApplicationId);
    // Of SQLite's journal modes WAL is the one kept in the file itself, so a new connection still
    // reports it.
    SqliteStatement journal = db.Prepare("PRAGMA journal_mode");
    ASSERT_EQ(journal.Step(), SqliteStatement::StepResult::Row);
    EXPECT_EQ(journal.Text(0), "wal");
}

TEST(LibraryStore, FiguresCountPlaysAndTestPlaysWithTheEditorApart) {
    TempFolder temp;
    LibraryStore store;
    ASSERT_EQ(store.Open((temp.Path() / "library.db").string()).status, Status::Opened);
    auto play = [&](PlayKind kind, std::int64_t from, std::int64_t to) {
        std::optional<std::int64_t> id = store.RecordStart({kHero, kind, PlayRuntime::Wine, from});
        ASSERT_TRUE(id);
        ASSERT_TRUE(store.RecordEnd(*id, {to, 0, 0}));
    };
    play(PlayKind::Play, 1'000, 61'000);
    play(PlayKind::TestPlay, 100'000, 130'000);
    play(PlayKind::Editor, 200'000, 500'000);
    // A clock set back while it ran adds no time.
    play(PlayKind::Play, 90'000, 80'000);

    PlayFigures figures = FiguresOf(store, kHero);
    // Three counts both plays and the test play. The time is 60'000 + 30'000 + 0: the play from
    // 90'000 to 80'000 gives nothing rather than -10'000.
    EXPECT_EQ(figures.plays, 3);
    EXPECT_EQ(figures.playMs, 90'000);
    // The latest start, not the one recorded last, which began at 90'000.
    EXPECT_EQ(figures.lastPlayedMs, 100'000);
    EXPECT_EQ(figures.edits, 1);
    EXPECT_EQ(figures.editMs, 300'000);
    EXPECT_EQ(figures.lastEditedMs, 200'000);

    // An end seen twice counts once.
    std::optional<std::int64_t> id =
        store.RecordStart({kHero, PlayKind::Play, PlayRuntime::Native, 700'000});
    ASSERT_TRUE(id);
    EXPECT_TRUE(store.RecordEnd(*id, {710'000, 3, 0}));
    EXPECT_FALSE(store.RecordEnd(*id, {990'000, 0, 0}));
    // The 90'000 from before plus 10'000 of the first end; the refused end at 990'000 would have
    // given 380'000.
    EXPECT_EQ(FiguresOf(store, kHero).playMs, 100'000);

    std::vector<PlayRecord> plays = store.Plays(kHero, 2);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].id, *id);
    EXPECT_EQ(plays[0].start.runtime, PlayRuntime::Native);
    ASSERT_TRUE(plays[0].end);
    EXPECT_EQ(plays[0].end->exitCode, 3);
    EXPECT_EQ(plays[0].end->endedMs, 710'000);
    // Plays lists by start time, newest first: the editor began at 200'000. In order of recording,
    // the second would be the play with the clock set back.
    EXPECT_EQ(plays[1].start.kind, PlayKind::Editor);
}

TEST(LibraryStore, GamesAreKnownByTheirExactPathBytes) {
    TempFolder temp;
    LibraryStore store;
    ASSERT_EQ(store.Open((temp.Path() / "library.db").string()).status, Status::Opened);
    const std::string lower = "c:\\games\\hero\\";
    // Four starts for three games: the path listed twice must count up one game, while a change of
    // case makes another.
    for (const std::string* path : {&kHero, &kTable, &kTable, &lower}) {
        ASSERT_TRUE(store.RecordStart({*path, PlayKind::Play, PlayRuntime::Wine, 5}));
    }
    EXPECT_EQ(FiguresOf(store, kHero).plays, 1);
    EXPECT_EQ(FiguresOf(store, lower).plays, 1);
    EXPECT_EQ(FiguresOf(store, kTable).plays, 2);
    // The same path without its byte 0x5c, as it would come out if that half of the character were
    // taken for a separator and merged with the slash.
    EXPECT_FALSE(store.Game("/home/user/\x95/"));
    std::vector<GameRecord> games = store.Games();
    ASSERT_EQ(games.size(), 3u);
    bool tableFound = false;
    for (const GameRecord& game : games) {
        tableFound = tableFound || game.path == kTable;
    }
    EXPECT_TRUE(tableFound);
}

TEST(LibraryStore, AStartAnEarlierRunLeftRunningCountsAsAPlayWithoutTime) {
    TempFolder temp;
    const std::string path = (temp.Path() / "library.db").string();
    std::int64_t id = 0;
    {
        LibraryStore store;
        ASSERT_EQ(store.Open(path).status, Status::Opened);
        id = store.RecordStart({kHero, PlayKind::Play, PlayRuntime::Wine, 1'000}).value_or(0);
        ASSERT_NE(id, 0);
    }
    LibraryStore store;
    ASSERT_EQ(store.Open(path).status, Status::Opened);
    EXPECT_EQ(store.MarkLeftOpen(), 1);
    // Nothing is in the running state after the first call, so the second finds no start to mark.
    EXPECT_EQ(store.MarkLeftOpen(), 0);
    // The game ended hours later, as the next run may hear: never counted as play.
    EXPECT_FALSE(store.RecordEnd(id, {1'000 + 5 * 3'600'000, 0, 0}));
    PlayFigures figures = FiguresOf(store, kHero);
    EXPECT_EQ(figures.plays, 1);
    EXPECT_EQ(figures.lastPlayedMs, 1'000);
    EXPECT_EQ(figures.playMs, 0);
    ASSERT_EQ(store.Plays(kHero, 10).size(), 1u);
    EXPECT_EQ(store.Plays(kHero, 10)[0].state, PlayRecord::State::LeftOpen);
}

TEST(LibraryStore, GameSettingsAreKeptBesideTheFiguresAndOnlyTheirOwnAreListed) {
    TempFolder temp;
    const std::string path = (temp.Path() / "library.db").string();
    {
        LibraryStore store;
        ASSERT_EQ(store.Open(path).status, Status::Opened);
        ASSERT_TRUE(store.RecordStart({kHero, PlayKind::Play, PlayRuntime::Wine, 1}));
        ASSERT_TRUE(
            store.SetSettings(kTable, {GameRuntimeChoice::Native, GameStartSizeChoice::Window}));
        // Settings set and then put back to the defaults must take the game off the list; the
        // other path, with settings and no start, stays on it.
        ASSERT_TRUE(
            store.SetSettings(kHero, {GameRuntimeChoice::Wine, GameStartSizeChoice::FullScreen}));
        ASSERT_TRUE(
            store.SetSettings(kHero, {GameRuntimeChoice::Default, GameStartSizeChoice::Default}));
    }
    LibraryStore store;
    ASSERT_EQ(store.Open(path).status, Status::Opened);
    std::vector<GameRecord> own = store.GamesWithSettings();
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].path, kTable);
    EXPECT_EQ(own[0].settings,
              (GameSettings{GameRuntimeChoice::Native, GameStartSizeChoice::Window}));
    EXPECT_EQ(own[0].figures, PlayFigures{});
    // Settings set back to the defaults keep the game's figures.
    EXPECT_EQ(FiguresOf(store, kHero).plays, 1);
}

// A file of the first layout, as the first release wrote it: the plays alone.
void WriteVersion1File(const std::string& path) {
    // Written by raw SQL, since the store itself makes files of the current layout. There is no
    // games table here: the figures have to come from the plays when the store opens the file.
    SqliteDatabase db;
    ASSERT_EQ(db.Open(path), SQLITE_OK);
    ASSERT_EQ(db.Execute(R"sql(
        PRAGMA journal_mode = WAL;
        CREATE TABLE plays (id INTEGER PRIMARY KEY, path BLOB NOT NULL, kind INTEGER NOT NULL,
            runtime INTEGER NOT NULL, started INTEGER NOT NULL, ended INTEGER,
            exit_code INTEGER, signal INTEGER, state INTEGER NOT NULL DEFAULT 0);
        CREATE INDEX plays_by_path ON plays (path, started);
        CREATE INDEX plays_running ON plays (state) WHERE state = 0;
        PRAGMA application_id = 1447841092;
        PRAGMA user_version = 1;
    )sql"),
              SQLITE_OK);
    SqliteStatement insert = db.Prepare("INSERT INTO plays (path, kind, runtime, started, ended, "
                                        "exit_code, signal, state) VALUES (?1, ?2, 0, ?3, ?4, 0, "
                                        "0, ?5)");
    // State 1 is a play that ended and 2 one left open, which has no end time.
    struct Row {
        const std::string* path;
        int kind;
        std::int64_t started;
        std::optional<std::int64_t> ended;
        int state;
    };
    const Row rows[] = {
        {&kHero, 0, 1'000, 3'601'000, 1},        // an hour of play
        {&kHero, 1, 5'000'000, 5'060'000, 1},    // a minute of test play
        {&kHero, 0, 9'000'000, std::nullopt, 2}, // left open: no time
        {&kHero, 2, 7'000'000, 7'500'000, 1},    // the editor
        {&kTable, 2, 8'000'000, 8'100'000, 1},
    };
    for (const Row& row : rows) {
        insert.BindBlob(1, *row.path).Bind(2, row.kind).Bind(3, row.started).Bind(4, row.ended);
        insert.Bind(5, row.state);
        ASSERT_TRUE(insert.Run());
        insert.Reset();
    }
}

TEST(LibraryStore, AFileOfTheFirstLayoutGetsItsGamesMadeFromItsPlays) {
    TempFolder temp;
    const std::string path = (temp.Path() / "library.db").string();
    WriteVersion1File(path);
    LibraryStore store;
    ASSERT_EQ(store.Open(path).status, Status::Opened);
    PlayFigures hero = FiguresOf(store, kHero);
    EXPECT_EQ(hero.plays, 3);
    // 3'600'000 of play and 60'000 of test play. The start left open adds to the count and, at
    // 9'000'000, is the last played, but adds no time.
    EXPECT_EQ(hero.playMs, 3'660'000);
    EXPECT_EQ(hero.lastPlayedMs, 9'000'000);
    EXPECT_EQ(hero.edits, 1);
    EXPECT_EQ(hero.editMs, 500'000);
    PlayFigures table = FiguresOf(store, kTable);
    EXPECT_EQ(table.plays, 0);
    // Editor use alone leaves no last play: the value is absent, not zero.
    EXPECT_FALSE(table.lastPlayedMs);
    EXPECT_EQ(table.edits, 1);
    EXPECT_EQ(store.Plays(kHero, 10).size(), 4u);
    // New starts go on from there.
    ASSERT_TRUE(store.RecordStart({kTable, PlayKind::Play, PlayRuntime::Wine, 10'000'000}));
    EXPECT_EQ(FiguresOf(store, kTable).plays, 1);
    store.Close();
    SqliteDatabase db;
    ASSERT_EQ(db.Open(path, SqliteDatabase::Mode::ReadOnly), SQLITE_OK);
    // The upgrade has to raise the version in the file too, or the file would count as one of the
    // first layout again at the next start.
    EXPECT_EQ(db.QueryInteger("PRAGMA user_version", -1), libraryschema::kCurrentVersion);
}

} // namespace
} // namespace velmora
