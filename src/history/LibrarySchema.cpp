/*
 * Holds the SQL of the layout steps and hands it out by the version each one starts from. Step 0
 * creates plays; step 1 creates games and fills it by summing the plays already there, so a new
 * file goes through both and the second finds nothing to sum.
 */
#include "history/LibrarySchema.h"

namespace velmora::libraryschema {
namespace {

// The index plays_running holds just the rows with state 0, which keeps the search for starts
// without an end small however long the history grows.
constexpr std::string_view kToVersion1 = R"sql(
CREATE TABLE plays (
    id INTEGER PRIMARY KEY,
    path BLOB NOT NULL,
    kind INTEGER NOT NULL,
    runtime INTEGER NOT NULL,
    started INTEGER NOT NULL,
    ended INTEGER,
    exit_code INTEGER,
    signal INTEGER,
    state INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX plays_by_path ON plays (path, started);
CREATE INDEX plays_running ON plays (state) WHERE state = 0;
)sql";

// Kinds 0 and 1 are plays and test plays, 2 the editor; state 1 is a start that ended.
constexpr std::string_view kToVersion2 = R"sql(
CREATE TABLE games (
    path BLOB PRIMARY KEY,
    plays INTEGER NOT NULL DEFAULT 0,
    last_played INTEGER,
    play_ms INTEGER NOT NULL DEFAULT 0,
    edits INTEGER NOT NULL DEFAULT 0,
    last_edited INTEGER,
    edit_ms INTEGER NOT NULL DEFAULT 0,
    runtime INTEGER NOT NULL DEFAULT 0,
    start_size INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
CREATE INDEX games_with_settings ON games (path) WHERE runtime != 0 OR start_size != 0;
INSERT INTO games (path, plays, last_played, play_ms, edits, last_edited, edit_ms)
SELECT path,
       SUM(kind < 2),
       MAX(CASE WHEN kind < 2 THEN started END),
       SUM(CASE WHEN kind < 2 AND state = 1 THEN MAX(ended - started, 0) ELSE 0 END),
       SUM(kind = 2),
       MAX(CASE WHEN kind = 2 THEN started END),
       SUM(CASE WHEN kind = 2 AND state = 1 THEN MAX(ended - started, 0) ELSE 0 END)
FROM plays GROUP BY path;
)sql";

} // namespace

// The views point at string constants, so they stay valid after the call.
std::string_view StepFrom(int from) {
    switch (from) {
    case 0:
        return kToVersion1;
    case 1:
        return kToVersion2;
    default:
        return {};
    }
}

} // namespace velmora::libraryschema
