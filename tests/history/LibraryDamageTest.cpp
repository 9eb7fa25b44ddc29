// library.db that cannot be taken as it is: damaged or foreign files are moved aside and a new
// one made; files and folders that cannot be written are left alone and the run goes on
// without history; a writer killed at any moment leaves a sound file.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "history/LibrarySchema.h"
#include "history/LibraryStore.h"
#include "history/SqliteDatabase.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

extern char** environ;

namespace velmora {
namespace {

using testing::TempFolder;
using Status = LibraryOpenResult::Status;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A library with enough plays to fill many pages, written in one transaction.
void WriteFullLibrary(const std::string& path) {
    {
        // Lets the store make the file and its tables, and ends with the scope, before the raw
        // connection below writes to the same file.
        LibraryStore store;
        ASSERT_EQ(store.Open(path).status, Status::Opened);
    }
    SqliteDatabase db;
    ASSERT_EQ(db.Open(path), SQLITE_OK);
    ASSERT_EQ(db.Execute("BEGIN"), SQLITE_OK);
    SqliteStatement insert = db.Prepare(
        "INSERT INTO plays (path, kind, runtime, started, state) VALUES (?1, 0, 0, ?2, 0)");
    for (int i = 0; i < 3000; ++i) {
        // 3000 plays over 700 paths: numbers 0 to 199 get five plays each, the other 500 get four.
        insert.BindBlob(1, "C:\\Games\\Game" + std::to_string(i % 700) + "\\").Bind(2, i);
        ASSERT_TRUE(insert.Run());
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.Reset();
    }
    ASSERT_EQ(db.Execute("COMMIT"), SQLITE_OK);
}

// Opens and checks as the program's start does.
LibraryOpenResult OpenAndCheck(LibraryStore& store, const std::string& path) {
    // A result other than Opened goes back as it is, since it holds the problem and the aside path
    // the tests look at. Otherwise the answer of Check replaces that of Open, so damage that Open
    // passes over still counts.
    LibraryOpenResult result = store.Open(path);
    if (result.status != Status::Opened) {
        return result;
    }
    return store.Check();
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    Status expected;
};

// Each case runs in a temporary folder of its own. Rejected means the old bytes are now under the
// .rejected name and a working library stands in their place; Unusable means nothing was moved and
// the store stayed closed.
TEST(LibraryDamage, FilesThatAreNotASoundLibraryOfOursAreMovedAsideOrLeftAlone) {
    const DamageCase cases[] = {
        {"garbage",
         [](const std::string& path) {
             std::string bytes(8192, '\0');
             std::mt19937 random(7);
             for (char& c : bytes) {
                 c = static_cast<char>(random());
             }
             WriteAll(path, bytes);
         },
         Status::Rejected},
        {"garbage with a journal beside it",
         [](const std::string& path) {
             WriteAll(path, std::string(4096, 'x'));
             WriteAll(path + "-wal", std::string(4096, 'w'));
             WriteAll(path + "-shm", std::string(32768, 's'));
         },
         Status::Rejected},
        {"the header of an SQLite file alone",
         [](const std::string& path) { WriteAll(path, std::string("SQLite format 3\0", 16)); },
         Status::Rejected},
        {"truncated",
         [](const std::string& path) {
             WriteFullLibrary(path);
             // Cuts the tail off while the header and first pages stay good: 40960 bytes, for
             // example, become 24576. The file still starts like a library, and the lack shows in
             // the pages past the cut.
             std::filesystem::resize_file(path, std::filesystem::file_size(path) * 3 / 5);
         },
         Status::Rejected},
        {"another program's database",
         [](const std::string& path) {
             SqliteDatabase db;
             ASSERT_EQ(db.Open(path), SQLITE_OK);
             ASSERT_EQ(db.Execute("CREATE TABLE bookmarks (url TEXT); "
                                  "INSERT INTO bookmarks VALUES ('https://example.org')"),
                       SQLITE_OK);
         },
         Status::Rejected},
        {"ours from a newer version",
         [](const std::string& path) {
             SqliteDatabase db;
             ASSERT_EQ(db.Open(path), SQLITE_OK);
             // The application id makes the file ours, and the version alone is what sets it
             // apart. Such a file is still of use to the newer program, so it has to stay in
             // place, not be moved aside.
             ASSERT_EQ(db.Execute("CREATE TABLE later (x); PRAGMA application_id = " +
                                  std::to_string(libraryschema::kApplicationId) +
                                  "; PRAGMA user_version = 99"),
                       SQLITE_OK);
         },
         Status::Unusable},
        {"a folder in its place",
         [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); },
         Status::Unusable},
        {"a link in its place",
         [](const std::string& path) {
             // The library behind the link is whole, so the link alone is the reason to refuse it.
             WriteFullLibrary(path + ".elsewhere");
             ASSERT_EQ(::symlink((path + ".elsewhere").c_str(), path.c_str()), 0);
         },
         Status::Unusable},
        {"an empty file", [](const std::string& path) { WriteAll(path, ""); }, Status::Opened},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string path = (temp.Path() / "library.db").string();
        c.make(path);
        // symlink_status looks at the link itself and not at its target, so the link, like the
        // folder, is no file here and `before` stays empty for both.
        const bool isFile = std::filesystem::is_regular_file(std::filesystem::symlink_status(path));
        const std::string before = isFile ? ReadAll(path) : std::string();

        LibraryStore store;
        LibraryOpenResult result = OpenAndCheck(store, path);
        EXPECT_EQ(result.status, c.expected) << result.problem;
        switch (c.expected) {
        case Status::Rejected:
            EXPECT_FALSE(result.problem.empty());
            EXPECT_EQ(result.asidePath, path + ".rejected");
            EXPECT_TRUE(ReadAll(result.asidePath) == before);
            // The journal has to move along under the matching name: left behind, it would lie
            // beside the new library, where SQLite looks for that one's own journal.
            if (std::string(c.name) == "garbage with a journal beside it") {
                EXPECT_TRUE(ReadAll(result.asidePath + "-wal") == std::string(4096, 'w'));
            }
            // A rejected file must leave the user with a usable library, so these cases also go
            // through the checks for Opened.
            [[fallthrough]];
        case Status::Opened:
            // A new, working library in its place.
            ASSERT_TRUE(store.IsOpen());
            EXPECT_TRUE(store.Games().empty());
            EXPECT_TRUE(store.RecordStart({"C:\\A\\", PlayKind::Play, PlayRuntime::Wine, 1}));
            EXPECT_EQ(store.Check().status, Status::Opened);
            break;
        case Status::Unusable:
            EXPECT_FALSE(store.IsOpen());
            EXPECT_FALSE(result.problem.empty());
            EXPECT_FALSE(std::filesystem::exists(path + ".rejected"));
            if (isFile) {
                // Of the Unusable cases only the newer version's file gets here; it must be the
                // same byte for byte.
                EXPECT_TRUE(ReadAll(path) == before);
            }
            EXPECT_EQ(std::filesystem::is_directory(std::filesystem::symlink_status(path)),
                      std::string(c.name) == "a folder in its place");
            break;
        }
    }
}

TEST(LibraryDamage, AnEarlierRejectedFileKeepsItsName) {
    TempFolder temp;
    const std::string path = (temp.Path() / "library.db").string();
    WriteAll(path + ".rejected", "first");
    WriteAll(path, std::string(4096, 'x'));
    LibraryStore store;
    LibraryOpenResult result = store.Open(path);
    EXPECT_EQ(result.status, Status::Rejected);
    EXPECT_EQ(result.asidePath, path + ".rejected-2");
    EXPECT_EQ(ReadAll(path + ".rejected"), "first");
}

TEST(LibraryDamage, PlacesThatCannotBeWrittenLeaveTheFilesAsTheyAre) {
    // Root passes over permission bits, so without this the read-only modes below would hold
    // nothing back.
    RUN_AS_ORDINARY_USER();
    struct Place {
        const char* name;
        bool withLibrary;
        mode_t fileMode;
        mode_t folderMode;
    };
    // The read-only folder stops even a writable library, since SQLite has to make its journal
    // beside the file. With 0777 writing would be possible, yet the store has to refuse the place.
    // A fileMode of 0 goes unused where there is no library.
    const Place places[] = {
        {"a read-only file", true, 0444, 0700},
        {"a library in a read-only folder", true, 0644, 0500},
        {"no library, a read-only folder", false, 0, 0500},
        {"a library in a folder others can write to", true, 0644, 0777},
        {"no library, a folder others can write to", false, 0, 0777},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        TempFolder temp;
        const std::string folder = (temp.Path() / "velmora").string();
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string path = folder + "/library.db";
        std::string before;
        if (place.withLibrary) {
            WriteFullLibrary(path);
            before = ReadAll(path);
            ASSERT_EQ(::chmod(path.c_str(), place.fileMode), 0);
        }
        // Set last, as WriteFullLibrary needs a writable folder; and by chmod, since the umask
        // would trim a mode given to mkdir, leaving 0777 as 0755 under a umask of 022.
        ASSERT_EQ(::chmod(folder.c_str(), place.folderMode), 0);

        LibraryStore store;
        LibraryOpenResult result = OpenAndCheck(store, path);
        EXPECT_EQ(result.status, Status::Unusable);
        EXPECT_FALSE(result.problem.empty());
        EXPECT_FALSE(store.IsOpen());
        ::chmod(folder.c_str(), 0700);
        EXPECT_EQ(std::filesystem::exists(path), place.withLibrary);
        if (place.withLibrary) {
            EXPECT_TRUE(ReadAll(path) == before);
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".rejected"));
    }
}

// The writer's committed starts and ends, as it reported them before the kill.
struct Reported {
    std::set<std::int64_t> started;
    std::set<std::int64_t> ended;
};

// Runs the writer until it has reported at least `lines` lines, then kills it at once; the
// kill falls anywhere in its next write.
Reported RunWriterAndKill(const std::string& path, int lines, int extraMicroseconds) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string program = VELMORA_LIBRARY_WRITER;
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    // Our own copy of the write end is closed next. As long as a write end is open, read() below
    // waits for more instead of reporting the end of the stream after the kill.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);

    Reported reported;
    std::string pending;
    int seen = 0;
    // A read can stop in the middle of a line, so `pending` keeps the unfinished tail: "E 1" has
    // to wait, since the next read may begin with "7" and make it 17. A last line without its line
    // end is never counted.
    auto take = [&](const std::string& text) {
        pending += text;
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            ++seen;
            const std::int64_t id = std::stoll(line.substr(2));
            (line[0] == 'S' ? reported.started : reported.ended).insert(id);
        }
    };
    char buffer[4096];
    bool killed = false;
    for (;;) {
        // Looked at before each read, so the kill comes once, after the wanted lines are in. The
        // loop then goes on, because lines still in the pipe are commits the file must hold.
        if (!killed && seen >= lines) {
            ::usleep(static_cast<useconds_t>(extraMicroseconds));
            ::kill(child, SIGKILL);
            killed = true;
        }
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        take(std::string(buffer, static_cast<size_t>(got)));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
    return reported;
}

// All 25 rounds go on with one file. Each new writer first calls MarkLeftOpen, which takes earlier
// unfinished starts out of state 0, so at most the last kill's start can still be there.
TEST(LibraryDamage, AWriterKilledAtAnyMomentLeavesASoundFileAndLosesAtMostTheStartInProgress) {
    TempFolder temp;
    const std::string path = (temp.Path() / "library.db").string();
    // The seed fixes how many lines and microseconds each round waits, 1 to 40 and 0 to 2999;
    // where in a write the kill falls still differs from run to run.
    std::mt19937 random(26);
    Reported all;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Reported reported = RunWriterAndKill(path, 1 + static_cast<int>(random() % 40),
                                             static_cast<int>(random() % 3000));
        all.started.insert(reported.started.begin(), reported.started.end());
        all.ended.insert(reported.ended.begin(), reported.ended.end());

        SqliteDatabase db;
        ASSERT_EQ(db.Open(path), SQLITE_OK);
        SqliteStatement integrity = db.Prepare("PRAGMA integrity_check");
        ASSERT_EQ(integrity.Step(), SqliteStatement::StepResult::Row);
        ASSERT_EQ(integrity.Text(0), "ok");
        // Every write reported is there.
        for (std::int64_t id : all.started) {
            SqliteStatement find = db.Prepare("SELECT state FROM plays WHERE id = ?1");
            find.Bind(1, id);
            ASSERT_EQ(find.Step(), SqliteStatement::StepResult::Row) << "start " << id;
            // A start without a reported end proves nothing about its state: the end may have been
            // committed just before the kill, with its line unprinted.
            if (all.ended.count(id) != 0) {
                EXPECT_EQ(find.Integer(0), 1) << "end " << id;
            }
        }
        // The kill left at most the one start in progress without its end.
        EXPECT_LE(db.QueryInteger("SELECT count(*) FROM plays WHERE state = 0", -1), 1);
        // The figures agree with the plays.
        EXPECT_EQ(db.QueryInteger(R"sql(
            SELECT count(*) FROM games g WHERE g.plays !=
                (SELECT count(*) FROM plays p WHERE p.path = g.path AND p.kind < 2)
             OR g.play_ms != (SELECT coalesce(sum(ended - started), 0) FROM plays p
                              WHERE p.path = g.path AND p.kind < 2 AND p.state = 1))sql",
                                  -1),
                  0);
        db.Close();
        LibraryStore store;
        // The store has to take the file as it is. Were it moved aside, the next round would begin
        // with a new library that lacks the ids gathered in `all`.
        ASSERT_EQ(OpenAndCheck(store, path).status, Status::Opened);
    }
    EXPECT_GT(all.ended.size(), 25u);
}

} // namespace
} // namespace velmora
