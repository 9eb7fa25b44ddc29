#pragma once
// All user preferences, held by the main window for the whole run: read from Velmora.ini at
// start-up (SettingsFile.h), changed by the dialogs on their OK, written back at close. Until
// the file has been read every bool is false, every number 0 and every text empty. Texts are
// CP932.
#include <array>
#include <cstdint>
#include <string>

#include "settings/ListFontBinding.h"

namespace velmora {

struct stTrySetting {
    bool Use = false; // open projects with the trial edition of the editor
    std::string Path; // that edition's folder

    bool operator==(const stTrySetting&) const = default;
};

// The double-click actions as "dblclick" stores them. Any other value is kept as read; the
// list answers it with a message (3 does nothing).
enum DblClickAction : int32_t {
    DblClickOpenFolder = 0,
    DblClickGameStart = 1,
    DblClickEditor = 2,
    DblClickNothing = 3,
};

struct stSettingParam {
    bool Position = false; // save and restore the main window's place and size
    int32_t StartSize = 0; // 0 full screen, 1 in a window, else no size argument
    int32_t DblClick = 0;  // a DblClickAction
    bool RowSelect = false;
    bool GridLine = false;
    bool HotTrack = false;
    bool UseBGColor = false;
    int32_t BGColor = 0; // 0x00BBGGRR
    // The project list's own font, not owned; bound by the main window before the settings
    // are read. Its values are stored with the window layout, not with this record.
    ListFontBinding* ListFont = nullptr;
    stTrySetting Try;

    bool operator==(const stSettingParam&) const = default;
};

struct stAplBtn_Setting {
    std::string Path; // the program, document, folder or web address the button opens
    bool Enabled = false;

    bool operator==(const stAplBtn_Setting&) const = default;
};

struct stKemBarParam {
    bool Visible = false;
    // Folders in which pondrel.exe, harfin.exe, tamok.exe and sorbe.exe are looked for.
    std::string PonPath;
    std::string HarPath;
    std::string TamPath;
    std::string SorPath;

    bool operator==(const stKemBarParam&) const = default;
};

struct stAplBarParam {
    bool Visible = false;
    std::array<stAplBtn_Setting, 8> Btn; // AplButton1 .. AplButton8

    bool operator==(const stAplBarParam&) const = default;
};

struct stToolBarParam {
    bool NmlVisible = false;
    stKemBarParam Kem;
    stAplBarParam Apl;

    bool operator==(const stToolBarParam&) const = default;
};

struct stRpgSearchParam {
    std::string Fpath;   // start folder of the project search
    bool Insert = false; // append found projects instead of emptying the list first
    bool DupChk = false; // skip a project already listed

    bool operator==(const stRpgSearchParam&) const = default;
};

// Which program plays a game and a test play ("Runtime"). Any other value plays through Wine.
enum GameRuntime : int32_t {
    RuntimeWine = 0,   // the project's RPG_RT.exe through Wine
    RuntimeNative = 1, // an interpreter of the games installed on the desktop
};

// What the [Wine] keys hold when the file has none.
inline constexpr const char* kDefaultWineCommand = "wine";
inline constexpr const char* kDefaultWineLocale = "ja_JP.UTF-8"; // Japanese games need CP932
inline constexpr const char* kDefaultNativeCommand = "easyrpg-player";

// How Windows programs and the games are started on a desktop that is not Windows.
struct stWineParam {
    std::string Command;           // the Wine program
    std::string Locale;            // the locale they run in; empty keeps the desktop's
    std::string Prefix;            // the Wine prefix (host path); empty for Wine's own choice
    int32_t Runtime = RuntimeWine; // a GameRuntime
    std::string NativeCommand;     // the native interpreter's program
    // What RPG_RT.exe gets at its start: no input method, so the keys reach the game (the
    // editor keeps the desktop's); a virtual desktop of VirtualDesktopSize ("640x480").
    bool NoGameInputMethod = false;
    bool VirtualDesktop = false;
    std::string VirtualDesktopSize;

    bool operator==(const stWineParam&) const = default;
};

// Where games added from their archives are unpacked, when the file has no such key. A
// leading "~" is the home folder.
inline constexpr const char* kDefaultLibraryFolder = "~/Games/RPG2000";

struct stArchiveParam {
    std::string LibraryFolder; // CP932

    bool operator==(const stArchiveParam&) const = default;
};

struct stVelmoraParam {
    stSettingParam Setting;
    stToolBarParam ToolBar;
    stRpgSearchParam RpgSearch;
    stWineParam Wine;
    stArchiveParam Archive;

    bool operator==(const stVelmoraParam&) const = default;
};

} // namespace velmora
