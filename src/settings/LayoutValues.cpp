/*
 * Translates the main window's layout between typed structs and ini keys. ReadLayout fills the
 * optional parts section by section, while WriteLayout writes every part and can leave out only
 * the position. Both walk one key table for the play columns and use a matching pair of text
 * converters for the expanded folders, so a key or format changed on one side must change on the
 * other. WriteLayout alters only the IniFile object; saving it is left to the caller.
 */
#include "settings/LayoutValues.h"

#include <charconv>

#include "settings/ColourValue.h"
#include "settings/SettingsSections.h"

namespace velmora {
namespace {

// What ReadString gives for a missing key: a stored value never holds a NUL.
const std::string kMissing(1, '\0');

// Ties one column of PlayColumnsLayout to its two ini keys. The member pointer is applied to
// whichever layout object is at hand, so reading and writing can loop over the same table.
struct PlayColumnKeys {
    PlayColumnLayout PlayColumnsLayout::*column;
    const char* shown;
    const char* width;
};

const PlayColumnKeys kPlayColumnKeys[] = {
    {&PlayColumnsLayout::LastPlayed, "LastPlayed", "LastPlayedWidth"},
    {&PlayColumnsLayout::PlayTime, "PlayTime", "PlayTimeWidth"},
    {&PlayColumnsLayout::Plays, "Plays", "PlaysWidth"},
};

} // namespace

std::string FolderIndexesText(const std::vector<int32_t>& indexes) {
    std::string text;
    for (int32_t index : indexes) {
        // The comma goes before every number but the first, so {0, 2, 5} gives "0,2,5" and an
        // empty list gives an empty text.
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(index);
    }
    return text;
}

std::vector<int32_t> FolderIndexesOfText(const std::string& text) {
    std::vector<int32_t> indexes;
    size_t start = 0;
    // With <= an empty text, or the empty part after a final comma, gets a pass that adds nothing.
    // After the last part start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        size_t first = text.find_first_not_of(" \t", start);
        size_t last = text.find_last_not_of(" \t", end == 0 ? 0 : end - 1);
        // A blank part finds its first non-blank at or past end and is skipped. In " 2 ,5" the
        // first part has end 3, first 1 and last 1, so only "2" is parsed.
        if (first < end && last != std::string::npos && last >= first) {
            int32_t value = 0;
            const char* begin = text.data() + first;
            const char* stop = text.data() + last + 1;
            auto [ptr, error] = std::from_chars(begin, stop, value);
            // The whole trimmed part must be a number: "3x" stops before its end, "-1" is
            // negative, and a value beyond int32_t sets error. Each is dropped and the other parts
            // are kept.
            if (error == std::errc() && ptr == stop && value >= 0) {
                indexes.push_back(value);
            }
        }
        start = end + 1;
    }
    return indexes;
}
ListFontValue DefaultLayoutFont() {
    return {kListFontName, colour::DefaultTextColour, 9};
}

WindowLayout ReadLayout(const IniFile& ini, int32_t presentTreeWidth) {
    WindowLayout layout;
    if (ini.SectionExists(kPosition)) {
        // "disx" holds the top edge and "disy" the left edge, against what the names suggest.
        WindowRect rect;
        rect.Top = ini.ReadInteger(kPosition, "disx", 0);
        rect.Left = ini.ReadInteger(kPosition, "disy", 0);
        rect.Width = ini.ReadInteger(kPosition, "winx", 0);
        rect.Height = ini.ReadInteger(kPosition, "winy", 0);
        layout.Position = rect;
    }
    if (ini.SectionExists(kColumns)) {
        layout.Columns = ListColumnWidths{ini.ReadInteger(kColumns, "colum1", 350),
                                          ini.ReadInteger(kColumns, "colum2", 150)};
    }
    if (ini.SectionExists(kToolBarPos)) {
        ToolBarPlaces bars;
        bars.Nml = {ini.ReadInteger(kToolBarPos, "NmlPosx", 0),
                    ini.ReadInteger(kToolBarPos, "NmlPosy", 0)};
        bars.Apl = {ini.ReadInteger(kToolBarPos, "AplPosx", 0),
                    ini.ReadInteger(kToolBarPos, "AplPosy", 0)};
        bars.Kem = {ini.ReadInteger(kToolBarPos, "KemPosx", 0),
                    ini.ReadInteger(kToolBarPos, "KemPosy", 0)};
        layout.ToolBarPos = bars;
    }
    // "BGColor" lives here too, so a section holding only that key still sets the font.
    if (ini.SectionExists(kListView)) {
        ListFontValue def = DefaultLayoutFont();
        layout.ListFont = ListFontValue{ini.ReadString(kListView, "FontName", def.Name),
                                        ini.ReadInteger(kListView, "FontColor", def.Color),
                                        ini.ReadInteger(kListView, "FontSize", def.Size)};
    }
    if (ini.SectionExists(kTreeView)) {
        layout.Tree = TreeLayout{ini.ReadInteger(kTreeView, "Width", presentTreeWidth),
                                 ini.ReadInteger(kTreeView, "Index", 0)};
    }
    // Must come after Position is read, since that optional is tested here: a stored "Maximized"
    // without a "Position" section gives false.
    layout.Maximized = layout.Position && ini.ReadBool(kVelmora, "Maximized", false);
    std::string expanded = ini.ReadString(kVelmora, "Expanded", kMissing);
    // An empty stored value still sets the list, to no folders, whereas a missing key leaves it
    // unset, so the caller can tell the two apart.
    if (expanded != kMissing) {
        layout.ExpandedFolders = FolderIndexesOfText(expanded);
    }
    for (const PlayColumnKeys& keys : kPlayColumnKeys) {
        PlayColumnLayout& column = layout.PlayColumns.*keys.column;
        column.Shown = ini.ReadBool(kPlayColumns, keys.shown, column.Shown);
        // The preset width is the fallback, so a missing key changes nothing. For LastPlayed a
        // stored 0 or 10001 leaves 130, while 10000 is taken.
        const int32_t width = ini.ReadInteger(kPlayColumns, keys.width, column.Width);
        // A width no column can be shown at keeps the default.
        if (width > 0 && width <= 10000) {
            column.Width = width;
        }
    }
    return layout;
}

void WriteLayout(IniFile& ini, const LayoutToSave& layout, bool positionSwitch,
                 bool bgColorSwitch) {
    if (positionSwitch) {
        ini.WriteInteger(kPosition, "disx", layout.Window.Top);
        ini.WriteInteger(kPosition, "disy", layout.Window.Left);
        ini.WriteInteger(kPosition, "winx", layout.Window.Width);
        ini.WriteInteger(kPosition, "winy", layout.Window.Height);
    } else {
        // With the section gone the next ReadLayout leaves Position unset; zeros written instead
        // would be read back as a real rectangle of no size.
        ini.EraseSection(kPosition);
    }
    ini.WriteInteger(kColumns, "colum1", layout.Columns.Path);
    ini.WriteInteger(kColumns, "colum2", layout.Columns.Title);
    ini.WriteInteger(kToolBarPos, "NmlPosx", layout.Bars.Nml.Left);
    ini.WriteInteger(kToolBarPos, "NmlPosy", layout.Bars.Nml.Top);
    ini.WriteInteger(kToolBarPos, "AplPosx", layout.Bars.Apl.Left);
    ini.WriteInteger(kToolBarPos, "AplPosy", layout.Bars.Apl.Top);
    ini.WriteInteger(kToolBarPos, "KemPosx", layout.Bars.Kem.Left);
    ini.WriteInteger(kToolBarPos, "KemPosy", layout.Bars.Kem.Top);
    ini.WriteInteger(kListView, "BGColor", bgColorSwitch ? layout.ListBGColor : colour::White);
    ini.WriteString(kListView, "FontName", layout.ListFont.Name);
    ini.WriteInteger(kListView, "FontColor", layout.ListFont.Color);
    ini.WriteInteger(kListView, "FontSize", layout.ListFont.Size);
    ini.WriteInteger(kTreeView, "Index", layout.TreeIndex);
    ini.WriteInteger(kTreeView, "Width", layout.TreeWidth);
    ini.WriteBool(kVelmora, "Maximized", positionSwitch && layout.Maximized);
    ini.WriteString(kVelmora, "Expanded", FolderIndexesText(layout.ExpandedFolders));
    for (const PlayColumnKeys& keys : kPlayColumnKeys) {
        const PlayColumnLayout& column = layout.PlayColumns.*keys.column;
        ini.WriteBool(kPlayColumns, keys.shown, column.Shown);
        ini.WriteInteger(kPlayColumns, keys.width, column.Width);
    }
}

} // namespace velmora
