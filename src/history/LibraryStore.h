#pragma once
// library.db, the play history and the games' own settings, in one SQLite file: WAL journal,
// a busy time-out, every write one transaction, values only as bound parameters. A game is
// known by its project path as the catalogue stores it (the CP932 bytes, kept as a BLOB), so
// an entry moved or copied to another folder, or deleted and added again, finds its history;
// nothing here is ever removed with an entry.
//
// A file that is not a database of ours, or is damaged, is moved aside ("library.db.rejected",
// then "-2", ...) with its journal, and a new one is made; one that cannot be written (read
// only, a folder in its place, a folder that cannot be made) is left as it is and the program
// goes on without history. A kill at any moment leaves the file whole: at most the start in
// progress stays without its end, which the next run marks as left open.
//
// Not thread-safe: one thread owns a store.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/PrivateFolder.h"
#include "history/GameSettings.h"
#include "history/PlayFigures.h"
#include "history/PlayRecord.h"
#include "history/SqliteDatabase.h"

namespace velmora {

struct LibraryOpenResult {
    enum class Status {
        Opened,   // ready (made new when there was none)
        Rejected, // the file there could not be taken: moved aside, a new one made
        Unusable, // no history this run; the file, if any, is untouched
    };
    Status status = Status::Unusable;
    // Rejected: the host path the old file was moved to.
    std::string asidePath;
    // Rejected and Unusable: what was wrong, for the user (SQLite's or the system's text).
    std::string problem;

    bool Usable() const { return status != Status::Unusable; }
};

// One game as the store knows it.
struct GameRecord {
    std::string path;
    PlayFigures figures;
    GameSettings settings;
};

class LibraryStore {
public:
    LibraryStore() = default;
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    // Opens the database at a host path (making its folder, 0700, and the file when they are
    // missing) and brings its layout up to date. The folder must be the user's own and closed
    // to others; the file is never reached through a link.
    LibraryOpenResult Open(const std::string& hostPath);
    // The whole file checked (the quick check: every page and record, not the indexes' order);
    // a damaged one is moved aside and replaced as Open does. Opened when it is sound.
    LibraryOpenResult Check();
    bool IsOpen() const { return db_.IsOpen(); }
    void Close() {
        db_.Close();
        folder_.reset();
    }
    const std::string& Path() const { return path_; }

    // A start begins: its record, and the game's figures with it. Returns its id.
    std::optional<std::int64_t> RecordStart(const PlayStart& start);
    // A start ended: its record and the game's time. A record that is not running (ended
    // already, or left open by an earlier run) is not changed. False when nothing was written.
    bool RecordEnd(std::int64_t id, const PlayEnd& end);
    // The starts an earlier run left running become left open. Returns how many.
    int MarkLeftOpen();

    // Every game that was started or has settings of its own.
    std::vector<GameRecord> Games();
    // The same, one at a time, for a caller that keeps them in its own way (the record may be
    // moved from). Returns whether the whole table was read.
    bool VisitGames(const std::function<void(GameRecord&)>& visit);
    std::optional<GameRecord> Game(const std::string& path);
    // Only the games with settings of their own (few; read first at start-up).
    std::vector<GameRecord> GamesWithSettings();
    bool SetSettings(const std::string& path, const GameSettings& settings);
    // The starts of a game, newest first, at most `limit`.
    std::vector<PlayRecord> Plays(const std::string& path, int limit);

    // The SQLite result code of the last failure, to tell a damaged file from a full disk.
    int LastCode() const { return db_.LastCode(); }
    std::string LastError() const { return db_.LastError(); }

private:
    enum class Found { Ours, New, Foreign, Newer };
    LibraryOpenResult OpenOnce(bool afterReject);
    LibraryOpenResult Reject(const std::string& problem);
    LibraryOpenResult Unusable(const std::string& problem);
    std::optional<Found> Inspect();
    bool Configure();
    bool Migrate(int from);
    std::vector<GameRecord> ReadGames(SqliteStatement& statement);
    static bool ReadGames(SqliteStatement& statement,
                          const std::function<void(GameRecord&)>& visit);

    std::string path_;
    std::optional<PrivateFolder> folder_;
    SqliteDatabase db_;
};

} // namespace velmora
