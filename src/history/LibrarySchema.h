#pragma once
// The layout of library.db, version by version. A file says which program it belongs to
// (PRAGMA application_id) and which layout it has (PRAGMA user_version); each step takes a file
// of one version to the next and is run in the transaction that also raises the version, so a
// file is always wholly of one version. Steps are never changed once released: a new layout is
// a new step.
//
// Version 1: plays, one row per start of a project (path as the catalogue's CP932 bytes, kind,
//            runtime, start, end, exit status, state).
// Version 2: games, one row per project path that was started or has settings of its own: its
//            figures, kept in step with plays by every write, and its own runtime and start
//            size. Made from the plays of a version 1 file.
#include <cstdint>
#include <string_view>

namespace velmora::libraryschema {

inline constexpr std::int32_t kApplicationId = 0x564C4D44; // "VLMD"
inline constexpr int kCurrentVersion = 2;

// The SQL that takes a file of version `from` (0: a new, empty file) to `from + 1`; empty for
// a version without a next step.
std::string_view StepFrom(int from);

} // namespace velmora::libraryschema
