#pragma once
// The operations on a folder's entries that the user can take back, each returning its
// CatalogueChange: removal (from one or several folders), entries just added by a paste or a
// search, additions of known fields, the column sort and moves within a folder.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CatalogueChange.h"

namespace velmora {

// Every field of an entry, in order, as the catalogue file keeps them.
using EntryFields = std::vector<std::string>;
EntryFields FieldsOf(const TCustomItem& entry);
// Gives a new entry (one with no fields) these fields.
void SetFields(TCustomItem& entry, const EntryFields& fields);

// Removes the entries at these positions of each folder, in one walk per folder; positions
// outside a folder are passed over. Null when nothing was removed.
std::unique_ptr<CatalogueChange>
RemoveEntries(const std::vector<std::pair<Folder*, std::vector<int>>>& removals);
// Removes every entry of a folder. Null when it had none.
std::unique_ptr<CatalogueChange> ClearEntries(Folder& folder);
// The entries now at positions first .. first + count - 1 of a folder, added there and filled
// just before (a paste, a search): their undo takes them out again. Null for no entries.
std::unique_ptr<CatalogueChange> EntriesAdded(const Folder& folder, int first, int count);
// Adds entries with these fields at the end of a folder.
std::unique_ptr<CatalogueChange> AppendEntries(Folder& folder,
                                               const std::vector<EntryFields>& entries);
// The same before the entry at a position (Count or beyond: at the end).
std::unique_ptr<CatalogueChange> InsertEntries(Folder& folder, int before,
                                               const std::vector<EntryFields>& entries);
// Sorts a folder's entries by a column as the list's header click does (SortEntries). Null
// when the order stays as it was.
std::unique_ptr<CatalogueChange> SortFolderEntries(Folder& folder, int column, int tag);
// A folder's entries were put in another order (a sort of its own): what takes it back, from
// the order they had before. Null when the order is the same.
std::unique_ptr<CatalogueChange> EntriesReorderedSince(const Folder& folder,
                                                       const std::vector<TCustomItem*>& before);
// Moves the entries at these positions (ascending) so that they stand, in their order, before
// the entry that was at position `before` (Count: at the end). Null when nothing moves.
std::unique_ptr<CatalogueChange> MoveEntriesWithin(Folder& folder,
                                                   const std::vector<int>& positions, int before);

} // namespace velmora
