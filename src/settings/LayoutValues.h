#pragma once
// The main window's layout as Velmora.ini keeps it: read once at start-up, written once at
// close after the settings record. Applying the values to the widgets, and taking them from
// the widgets, is the window's business; this is the file side only.
//
// Each part read is present only when its section holds a key; a missing key inside a present
// section takes its default. Sizes and positions are pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/ListFontValue.h"

namespace velmora {

struct WindowRect {
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    bool operator==(const WindowRect&) const = default;
};

struct ListColumnWidths {
    int32_t Path = 0;  // "プロジェクトパス"
    int32_t Title = 0; // "タイトル"

    bool operator==(const ListColumnWidths&) const = default;
};

struct ToolBarPlace {
    int32_t Left = 0;
    int32_t Top = 0;

    bool operator==(const ToolBarPlace&) const = default;
};

struct ToolBarPlaces {
    ToolBarPlace Nml;
    ToolBarPlace Apl;
    ToolBarPlace Kem;

    bool operator==(const ToolBarPlaces&) const = default;
};

struct TreeLayout {
    int32_t Width = 0;
    // Tree-order position of the folder to select; the caller selects it only when it lies in
    // 1 .. folder count - 1.
    int32_t Index = 0;

    bool operator==(const TreeLayout&) const = default;
};

// The project list's columns of play figures, of the program's own section "PlayColumns":
// each shown or not (off until chosen) and its width.
struct PlayColumnLayout {
    bool Shown = false;
    int32_t Width = 0;

    bool operator==(const PlayColumnLayout&) const = default;
};

struct PlayColumnsLayout {
    PlayColumnLayout LastPlayed{false, 130}; // "最終プレイ": "LastPlayed", "LastPlayedWidth"
    PlayColumnLayout PlayTime{false, 70};    // "プレイ時間": "PlayTime", "PlayTimeWidth"
    PlayColumnLayout Plays{false, 50};       // "回数": "Plays", "PlaysWidth"

    bool operator==(const PlayColumnsLayout&) const = default;
};

struct WindowLayout {
    std::optional<WindowRect> Position;
    std::optional<ListColumnWidths> Columns;
    std::optional<ToolBarPlaces> ToolBarPos;
    std::optional<ListFontValue> ListFont;
    std::optional<TreeLayout> Tree;
    // Of the program's own section "Velmora": "Maximized", which counts only with a
    // "Position" (whose values are then the place to restore the window to), and "Expanded",
    // the tree-order positions of the expanded folders, present only when the key is.
    bool Maximized = false;
    std::optional<std::vector<int32_t>> ExpandedFolders;
    // The defaults where the section or a key is missing.
    PlayColumnsLayout PlayColumns;

    bool operator==(const WindowLayout&) const = default;
};

// What the window hands over at close.
struct LayoutToSave {
    WindowRect Window;
    ListColumnWidths Columns;
    ToolBarPlaces Bars;
    int32_t ListBGColor = 0; // the list's present background colour
    ListFontValue ListFont;
    int32_t TreeIndex = 0; // position of the selected folder, 0 when none is selected
    int32_t TreeWidth = 0;
    // Window is then the place the window is restored to.
    bool Maximized = false;
    std::vector<int32_t> ExpandedFolders; // tree-order positions
    PlayColumnsLayout PlayColumns;

    bool operator==(const LayoutToSave&) const = default;
};

// The font of a "ListView" section without font keys: "ＭＳ Ｐゴシック", the system text
// colour, 9 points.
ListFontValue DefaultLayoutFont();

// Folder positions as "Expanded" holds them: decimal numbers separated by commas, "0,2,5".
// Reading skips a part that is no number of 0 or more.
std::string FolderIndexesText(const std::vector<int32_t>& indexes);
std::vector<int32_t> FolderIndexesOfText(const std::string& text);

// presentTreeWidth: the tree's width now, kept when "TreeView" has no "Width".
WindowLayout ReadLayout(const IniFile& ini, int32_t presentTreeWidth);

// positionSwitch: the record's "position"; off erases "Position" and writes "Maximized" as 0.
// bgColorSwitch: the record's "bgcolor"; off writes white as "BGColor".
void WriteLayout(IniFile& ini, const LayoutToSave& layout, bool positionSwitch, bool bgColorSwitch);

} // namespace velmora
