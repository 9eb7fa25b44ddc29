/*
 * Keeps the play history and the games' settings in one SQLite database. Open checks the path and
 * folder, then opens, inspects, configures and migrates the file; a damaged or foreign one goes
 * through Reject, which moves it aside and runs OpenOnce a second time. RecordStart and RecordEnd
 * change plays and games in one transaction, so the figures in games agree with the rows they sum
 * up. MarkLeftOpen has to run before the first RecordStart of a run, because it marks every row
 * that is still running, whoever started it.
 */
#include "history/LibraryStore.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/AtomicFile.h"
#include "common/PrivateFolder.h"
#include "history/LibrarySchema.h"
#include "history/SqliteTransaction.h"

namespace velmora {
namespace {

using Step = SqliteStatement::StepResult;

// Another writer holds the file for longer than this only when something is wrong; our own
// writes take milliseconds.
constexpr int kBusyTimeoutMs = 2000;

// Of SQLite's result codes, just these two speak against the file's contents. Others, such as a
// busy or full-disk code, leave the file where it is. The comparison needs primary codes, which is
// why SqliteDatabase::Open turns extended ones off.
bool IsDamage(int code) {
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// "/a/library.db" gives "/a" and a bare "library.db" gives "."; for "/library.db" the slash is at
// 0 and one character is kept, so the result is "/" and not an empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string SystemText(int error) {
    return std::strerror(error);
}

// The journal beside a rejected file goes with it, under the name SQLite looks for beside the
// new name; the shared-memory index is only a cache of it. Neither may stay beside the new
// file, which would take them for its own.
void MoveJournalAside(const std::string& path, const std::string& aside) {
    const std::string wal = path + "-wal";
    struct stat info {};
    // RENAME_NOREPLACE makes the rename fail rather than overwrite a journal already under the new
    // name. After a failure the journal is deleted instead.
    if (::lstat(wal.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::renameat2(AT_FDCWD, wal.c_str(), AT_FDCWD, (aside + "-wal").c_str(), RENAME_NOREPLACE) !=
            0) {
        ::unlink(wal.c_str());
    }
    for (const char* leftover : {"-shm", "-journal"}) {
        const std::string name = path + leftover;
        if (::lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::unlink(name.c_str());
        }
    }
}

// A stored value other than 1 or 2 reads as Running, so the switch covers every integer the column
// can hold.
PlayRecord::State StateOf(std::int64_t value) {
    switch (value) {
    case 1:
        return PlayRecord::State::Ended;
    case 2:
        return PlayRecord::State::LeftOpen;
    default:
        return PlayRecord::State::Running;
    }
}

// The stored number is mapped by hand, not cast, so a value outside the enumeration becomes
// Default.
GameRuntimeChoice RuntimeOf(std::int64_t value) {
    return value == 1   ? GameRuntimeChoice::Wine
           : value == 2 ? GameRuntimeChoice::Native
                        : GameRuntimeChoice::Default;
}

GameStartSizeChoice StartSizeOf(std::int64_t value) {
    return value == 1   ? GameStartSizeChoice::Window
           : value == 2 ? GameStartSizeChoice::FullScreen
                        : GameStartSizeChoice::Default;
}

// ReadGames takes these columns by position, 0 to 8: a change of order or number here needs the
// same change there. Callers append their own WHERE clause.
constexpr std::string_view kGameColumns =
    "SELECT path, plays, last_played, play_ms, edits, last_edited, edit_ms, runtime, start_size "
    "FROM games";

} // namespace

// The path is kept because Check and Reject work on it later without being given it again.
LibraryOpenResult LibraryStore::Open(const std::string& hostPath) {
    db_.Close();
    path_ = hostPath;
    return OpenOnce(false);
}

// afterReject is true on the attempt that Reject makes itself. Each case that would call Reject
// then ends in Unusable, so the two methods call each other at most once and a second bad file is
// not moved.
LibraryOpenResult LibraryStore::OpenOnce(bool afterReject) {
    struct stat info {};
    // lstat looks at the name itself, so a symbolic link is seen as a link and not as its target.
    // ENOENT is the ordinary first run: the file is made further down.
    if (::lstat(path_.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            return Unusable("シンボリックリンクです");
        }
        if (!S_ISREG(info.st_mode)) {
            return Unusable(S_ISDIR(info.st_mode) ? "ファイルの名前のフォルダがあります"
                                                  : "通常のファイルではありません");
        }
        // SQLite may quietly open a write-protected file read-only, and the trouble would then
        // show only at the first write; asking here gives the system's reason at once.
        if (::access(path_.c_str(), R_OK | W_OK) != 0) {
            return Unusable(SystemText(errno));
        }
    } else if (errno != ENOENT) {
        return Unusable(SystemText(errno));
    }
    // SQLite writes the file and its journal itself: only into a folder nobody else can
    // change, held open while the file is used.
    folder_ = PrivateFolder::Open(FolderOf(path_), true);
    if (!folder_) {
        return Unusable("フォルダ " + FolderOf(path_) +
                        " がないか、自分のものでないか、ほかのユーザーも書き込めます");
    }

    const int code = db_.Open(path_);
    if (code != SQLITE_OK) {
        if (IsDamage(code) && !afterReject) {
            return Reject(sqlite3_errstr(code));
        }
        return Unusable(sqlite3_errstr(code));
    }
    std::optional<Found> found = Inspect();
    if (!found) {
        // The code and text are taken before Reject or Unusable closes the connection; afterwards
        // LastCode could only answer SQLITE_MISUSE.
        const int failure = db_.LastCode();
        const std::string problem = db_.LastError();
        if (IsDamage(failure) && !afterReject) {
            return Reject(problem);
        }
        return Unusable(problem);
    }
    switch (*found) {
    case Found::Foreign:
        if (afterReject) {
            return Unusable("別のプログラムのデータベースです");
        }
        return Reject("別のプログラムのデータベースです");
    // A newer layout is no damage: the file stays in place, so the program version that made it
    // can still use it.
    case Found::Newer:
        return Unusable("新しい版の Velmora が作ったデータベースです");
    case Found::Ours:
    case Found::New:
        break;
    }
    // The version decides which steps run: 0 runs both, 1 only the step that makes games, 2 none.
    const int version =
        *found == Found::New ? 0 : static_cast<int>(db_.QueryInteger("PRAGMA user_version", 0));
    // Configure goes first so that the busy time-out and the full synchronisation already apply to
    // the migration's transactions.
    if (!Configure() || !Migrate(version)) {
        const int failure = db_.LastCode();
        const std::string problem = db_.LastError();
        if (IsDamage(failure) && !afterReject) {
            return Reject(problem);
        }
        return Unusable(problem);
    }
    return {LibraryOpenResult::Status::Opened, {}, {}};
}

// Tells whose file this is without writing to it; an empty result means that a query failed, and
// the caller then looks at LastCode.
std::optional<LibraryStore::Found> LibraryStore::Inspect() {
    // The first read of the file: a file that is no database at all fails here.
    SqliteStatement application = db_.Prepare("PRAGMA application_id");
    if (application.Step() != Step::Row) {
        return std::nullopt;
    }
    const std::int64_t id = application.Integer(0);
    SqliteStatement version = db_.Prepare("PRAGMA user_version");
    SqliteStatement tables = db_.Prepare("SELECT count(*) FROM sqlite_master");
    if (version.Step() != Step::Row || tables.Step() != Step::Row) {
        return std::nullopt;
    }
    // Our id settles the matter whatever tables exist. With id 0 the file must also have version 0
    // and no tables: id 0 with a single table is Foreign.
    if (id == libraryschema::kApplicationId) {
        return version.Integer(0) > libraryschema::kCurrentVersion ? Found::Newer : Found::Ours;
    }
    // An empty file, or one that SQLite made and nobody filled, becomes ours.
    return id == 0 && version.Integer(0) == 0 && tables.Integer(0) == 0 ? Found::New
                                                                        : Found::Foreign;
}

bool LibraryStore::Configure() {
    if (db_.Execute("PRAGMA busy_timeout = " + std::to_string(kBusyTimeoutMs)) != SQLITE_OK) {
        return false;
    }
    SqliteStatement journal = db_.Prepare("PRAGMA journal_mode = WAL");
    if (journal.Step() != Step::Row || journal.Text(0) != "wal") {
        return false;
    }
    // Each commit reaches the disk before it is reported: a start or an end is never lost once
    // written, not even to a power cut. Writes are a few per game.
    return db_.Execute("PRAGMA synchronous = FULL") == SQLITE_OK;
}

// Each step has its own transaction. Going from 0 to 2, a kill after the first commit leaves a
// complete version 1 file, and the next Open carries on from there.
bool LibraryStore::Migrate(int from) {
    for (int version = from; version < libraryschema::kCurrentVersion; ++version) {
        SqliteTransaction transaction(db_);
        if (!transaction.Begun()) {
            return false;
        }
        // The version is read again inside the transaction, since another process may have
        // migrated the file after it was inspected; running the step then would create tables that
        // exist already.
        if (db_.QueryInteger("PRAGMA user_version", -1) != version) {
            return false;
        }
        if (db_.Execute(libraryschema::StepFrom(version)) != SQLITE_OK ||
            db_.Execute("PRAGMA application_id = " +
                        std::to_string(libraryschema::kApplicationId)) != SQLITE_OK ||
            db_.Execute("PRAGMA user_version = " + std::to_string(version + 1)) != SQLITE_OK ||
            !transaction.Commit()) {
            return false;
        }
    }
    return true;
}

// After a Rejected result the store is open again, but on a new file without history. After
// Unusable it is closed.
LibraryOpenResult LibraryStore::Check() {
    if (!db_.IsOpen()) {
        return Unusable("開かれていません");
    }
    std::string problem;
    {
        SqliteStatement check = db_.Prepare("PRAGMA quick_check");
        Step step = check.Step();
        // A sound file gives the single row "ok", a damaged one a row for each problem. The first
        // problem is kept for the message and the rest are read to the end.
        for (; step == Step::Row; step = check.Step()) {
            if (problem.empty() && check.Text(0) != "ok") {
                problem = check.Text(0);
            }
        }
        if (step == Step::Failed) {
            // A failure for another reason, such as a locked file, proves nothing about the
            // contents, so the file is not moved.
            if (!IsDamage(check.LastCode())) {
                return Unusable(db_.LastError());
            }
            problem = db_.LastError();
        }
    } // the statement holds the file: it goes before the file may be moved
    if (problem.empty()) {
        return {LibraryOpenResult::Status::Opened, {}, {}};
    }
    return Reject(problem);
}

// The order matters: the connection closes without folding the journal into the file, the file
// moves, its journal follows under the matching name, and only then is a new database made at the
// old path.
LibraryOpenResult LibraryStore::Reject(const std::string& problem) {
    db_.CloseLeavingFilesAsTheyAre();
    const std::string aside = MoveAside(path_, ".rejected");
    // Without a new name the file is still in its place, so no new database may be made there.
    if (aside.empty()) {
        return Unusable(problem);
    }
    MoveJournalAside(path_, aside);
    LibraryOpenResult reopened = OpenOnce(true);
    // If the second attempt fails, its own problem is reported, not the one that led to the
    // rejection.
    if (reopened.status != LibraryOpenResult::Status::Opened) {
        return reopened;
    }
    return {LibraryOpenResult::Status::Rejected, aside, problem};
}

// The common exit for failures. The database closes before the folder is released, because the
// folder has to be held for as long as the file is in use.
LibraryOpenResult LibraryStore::Unusable(const std::string& problem) {
    db_.Close();
    folder_.reset();
    return {LibraryOpenResult::Status::Unusable, {}, problem};
}

std::optional<std::int64_t> LibraryStore::RecordStart(const PlayStart& start) {
    SqliteTransaction transaction(db_);
    if (!transaction.Begun()) {
        return std::nullopt;
    }
    SqliteStatement insert = db_.Prepare(
        "INSERT INTO plays (path, kind, runtime, started, state) VALUES (?1, ?2, ?3, ?4, 0)");
    insert.BindBlob(1, start.path)
        .Bind(2, static_cast<std::int64_t>(start.kind))
        .Bind(3, static_cast<std::int64_t>(start.runtime))
        .Bind(4, start.startedMs);
    if (!insert.Run()) {
        return std::nullopt;
    }
    // The id column is an alias of the rowid, so this is the key of the row just inserted, the one
    // RecordEnd later expects.
    const std::int64_t id = sqlite3_last_insert_rowid(db_.Handle());
    const bool edit = start.kind == PlayKind::Editor;
    // The first start inserts the game with a count of 1, later ones add to it. max keeps the
    // newest time if the clock went back: 5000 stored and 3000 new stays 5000. coalesce is for a
    // row made by SetSettings, whose time is NULL, since max with a NULL argument gives NULL.
    SqliteStatement game =
        db_.Prepare(edit ? "INSERT INTO games (path, edits, last_edited) VALUES (?1, 1, ?2) "
                           "ON CONFLICT (path) DO UPDATE SET edits = edits + 1, "
                           "last_edited = max(coalesce(last_edited, ?2), ?2)"
                         : "INSERT INTO games (path, plays, last_played) VALUES (?1, 1, ?2) "
                           "ON CONFLICT (path) DO UPDATE SET plays = plays + 1, "
                           "last_played = max(coalesce(last_played, ?2), ?2)");
    game.BindBlob(1, start.path).Bind(2, start.startedMs);
    if (!game.Run() || !transaction.Commit()) {
        return std::nullopt;
    }
    return id;
}

bool LibraryStore::RecordEnd(std::int64_t id, const PlayEnd& end) {
    SqliteTransaction transaction(db_);
    if (!transaction.Begun()) {
        return false;
    }
    SqliteStatement find =
        db_.Prepare("SELECT path, kind, started FROM plays WHERE id = ?1 AND state = 0");
    // Asking for state 0 means that a second end for the same id finds no row, so its time cannot
    // be added twice.
    find.Bind(1, id);
    const Step found = find.Step();
    if (found != Step::Row) {
        return false;
    }
    const std::string path = find.Blob(0);
    const bool edit = find.Integer(1) == static_cast<int>(PlayKind::Editor);
    // A clock set back while it ran gives no time rather than time taken away.
    const std::int64_t duration = std::max<std::int64_t>(0, end.endedMs - find.Integer(2));
    SqliteStatement update = db_.Prepare(
        "UPDATE plays SET ended = ?2, exit_code = ?3, signal = ?4, state = 1 WHERE id = ?1");
    update.Bind(1, id).Bind(2, end.endedMs);
    // NULL marks an unknown exit status, as 0 would read as a normal exit. Plays turns a NULL exit
    // code back into statusKnown = false.
    if (end.statusKnown) {
        update.Bind(3, end.exitCode).Bind(4, end.signal);
    } else {
        update.BindNull(3).BindNull(4);
    }
    SqliteStatement game =
        db_.Prepare(edit ? "UPDATE games SET edit_ms = edit_ms + ?2 WHERE path = ?1"
                         : "UPDATE games SET play_ms = play_ms + ?2 WHERE path = ?1");
    // The game's row exists since RecordStart. A start at 1000 that ended at 4500 adds 3500 to its
    // time.
    game.BindBlob(1, path).Bind(2, duration);
    return update.Run() && game.Run() && transaction.Commit();
}

// The result 0 stands for nothing to mark as well as for a failed write.
int LibraryStore::MarkLeftOpen() {
    SqliteTransaction transaction(db_);
    if (!transaction.Begun()) {
        return 0;
    }
    SqliteStatement mark = db_.Prepare("UPDATE plays SET state = 2 WHERE state = 0");
    if (!mark.Run()) {
        return 0;
    }
    const int changed = sqlite3_changes(db_.Handle());
    return transaction.Commit() ? changed : 0;
}

// Each row gets a fresh record, which is why the visitor may move from it. The two times are
// optional because they are NULL until the first play or edit.
bool LibraryStore::ReadGames(SqliteStatement& statement,
                             const std::function<void(GameRecord&)>& visit) {
    Step step = statement.Step();
    for (; step == Step::Row; step = statement.Step()) {
        GameRecord game;
        game.path = statement.Blob(0);
        game.figures.plays = static_cast<int>(statement.Integer(1));
        game.figures.lastPlayedMs = statement.OptionalInteger(2);
        game.figures.playMs = statement.Integer(3);
        game.figures.edits = static_cast<int>(statement.Integer(4));
        game.figures.lastEditedMs = statement.OptionalInteger(5);
        game.figures.editMs = statement.Integer(6);
        game.settings.runtime = RuntimeOf(statement.Integer(7));
        game.settings.startSize = StartSizeOf(statement.Integer(8));
        visit(game);
    }
    // Done means that the table was read to its end; after a failure the visitor has already been
    // given the rows before it.
    return step == Step::Done;
}

// Returns what was read up to the end or a failure; VisitGames is the way to tell these apart.
std::vector<GameRecord> LibraryStore::ReadGames(SqliteStatement& statement) {
    std::vector<GameRecord> games;
    ReadGames(statement, [&games](GameRecord& game) { games.push_back(std::move(game)); });
    return games;
}

bool LibraryStore::VisitGames(const std::function<void(GameRecord&)>& visit) {
    SqliteStatement statement = db_.Prepare(kGameColumns);
    return ReadGames(statement, visit);
}

std::vector<GameRecord> LibraryStore::Games() {
    SqliteStatement statement = db_.Prepare(kGameColumns);
    return ReadGames(statement);
}

std::optional<GameRecord> LibraryStore::Game(const std::string& path) {
    SqliteStatement statement = db_.Prepare(std::string(kGameColumns) + " WHERE path = ?1");
    // The path has to be bound as a BLOB like the stored one: SQLite never treats a TEXT value as
    // equal to a BLOB, even with the same bytes. As path is the primary key, at most one row
    // matches.
    statement.BindBlob(1, path);
    std::vector<GameRecord> games = ReadGames(statement);
    if (games.empty()) {
        return std::nullopt;
    }
    return std::move(games.front());
}

std::vector<GameRecord> LibraryStore::GamesWithSettings() {
    // The condition repeats that of the index games_with_settings. SQLite can use a partial index
    // only when the query implies its condition, so the two should change together.
    SqliteStatement statement =
        db_.Prepare(std::string(kGameColumns) + " WHERE runtime != 0 OR start_size != 0");
    return ReadGames(statement);
}

// A game never started gets a row whose figures are at their defaults. For an existing row only
// the two settings change, and going back to Default keeps the row with its history.
bool LibraryStore::SetSettings(const std::string& path, const GameSettings& settings) {
    SqliteTransaction transaction(db_);
    if (!transaction.Begun()) {
        return false;
    }
    SqliteStatement upsert =
        db_.Prepare("INSERT INTO games (path, runtime, start_size) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (path) DO UPDATE SET runtime = ?2, start_size = ?3");
    upsert.BindBlob(1, path)
        .Bind(2, static_cast<std::int64_t>(settings.runtime))
        .Bind(3, static_cast<std::int64_t>(settings.startSize));
    return upsert.Run() && transaction.Commit();
}

std::vector<PlayRecord> LibraryStore::Plays(const std::string& path, int limit) {
    // The id breaks ties between starts in the same millisecond, so the order is fixed. SQLite
    // takes a negative limit as no limit.
    SqliteStatement statement =
        db_.Prepare("SELECT id, kind, runtime, started, ended, exit_code, signal, state "
                    "FROM plays WHERE path = ?1 ORDER BY started DESC, id DESC LIMIT ?2");
    statement.BindBlob(1, path).Bind(2, static_cast<std::int64_t>(limit));
    std::vector<PlayRecord> plays;
    while (statement.Step() == Step::Row) {
        PlayRecord play;
        play.id = statement.Integer(0);
        play.start.path = path;
        const std::int64_t kind = statement.Integer(1);
        play.start.kind = kind == 1   ? PlayKind::TestPlay
                          : kind == 2 ? PlayKind::Editor
                                      : PlayKind::Play;
        play.start.runtime = statement.Integer(2) == 1 ? PlayRuntime::Native : PlayRuntime::Wine;
        play.start.startedMs = statement.Integer(3);
        play.state = StateOf(statement.Integer(7));
        // Only an ended start gets an end; for running and left-open ones it stays empty. A
        // missing end time falls back to the start, which makes a duration of 0.
        if (play.state == PlayRecord::State::Ended) {
            const std::optional<std::int64_t> exitCode = statement.OptionalInteger(5);
            play.end = PlayEnd{statement.OptionalInteger(4).value_or(play.start.startedMs),
                               static_cast<int>(exitCode.value_or(0)),
                               static_cast<int>(statement.Integer(6)), exitCode.has_value()};
        }
        plays.push_back(std::move(play));
    }
    return plays;
}

} // namespace velmora
