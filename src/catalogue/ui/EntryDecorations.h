#pragma once
// What the project list shows of an entry beyond its texts (a picture, a colour, a tooltip),
// asked by the list's model for each cell it paints. Keyed by the entry, never by its row.
#include <QVariant>

namespace velmora {

class TCustomItem;

class EntryDecorations {
public:
    virtual ~EntryDecorations() = default;
    // Qt::DecorationRole, Qt::ForegroundRole, Qt::ToolTipRole, Qt::FontRole or
    // Qt::BackgroundRole of an entry's cell in a column; an invalid value for nothing.
    virtual QVariant EntryData(const TCustomItem& entry, int column, int role) = 0;
};

} // namespace velmora
