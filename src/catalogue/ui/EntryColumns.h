#pragma once
// Columns of the project list after its own (path, title and, over every folder, the folder),
// that another subsystem fills: which there are, what their cells and headers show, the widths
// they keep and how they sort a folder. Keyed by the entry, never by its row.
#include <QVariant>

namespace velmora {

class TCustomItem;
class TCustomItems;

class EntryColumns {
public:
    virtual ~EntryColumns() = default;
    // How many are shown now; column numbers below count from the first of them.
    virtual int Count() const = 0;
    virtual QVariant HeaderData(int column, int role) const = 0;
    // Qt::DisplayRole, Qt::TextAlignmentRole and the like of an entry's cell.
    virtual QVariant Data(const TCustomItem& entry, int column, int role) const = 0;
    // The width a column keeps, and the width the user gave it.
    virtual int Width(int column) const = 0;
    virtual void SetWidth(int column, int width) = 0;
    // Sorts a folder's entries by a column (stable), in descending order or not; the new order
    // is the stored order, as the list's own sort makes it.
    virtual void Sort(TCustomItems& items, int column, bool descending) const = 0;
};

} // namespace velmora
