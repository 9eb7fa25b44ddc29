#pragma once
// The project list's own font, seen from the settings record. The record does not own the
// font: the main window implements this over its list view, so that whoever edits the record's
// font (the preferences dialog) changes the list's font itself, as the record's reference did.
#include "settings/ListFontValue.h"

namespace velmora {

class ListFontBinding {
public:
    virtual ~ListFontBinding() = default;
    virtual ListFontValue Get() const = 0;
    virtual void Set(const ListFontValue& font) = 0;
};

// Gives the destination the source's colour, name, pitch, size and style, all at once, so the
// list shows the new font in one step. (The desktop picks each glyph's character set itself:
// there is none to copy.)
inline void CopyFont(ListFontBinding& destination, const ListFontValue& source) {
    destination.Set(source);
}

} // namespace velmora
