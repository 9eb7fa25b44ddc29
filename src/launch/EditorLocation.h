#pragma once
// Where the RPG Maker 2000 editor lives: the installed editor announces its folder in the
// current user's registry; the trial edition lives where the user's setting says. Located anew
// on every use, so a change of the setting or of the registry counts at once.
#include <functional>
#include <string>

#include "launch/RegistryValue.h"

namespace velmora {

inline constexpr const char* kEditorRegistryKey = "Software\\ASCII\\RPG2000";
inline constexpr const char* kEditorApplicationPathValue = "ApplicationPath";

struct EditorLocation {
    // CP932; expected to end in a backslash; empty when no editor is known.
    std::string folder;
    std::string programName;      // "RPG2000.exe" or "RPG2000T.exe"
    std::string settingsFileName; // "RPG2000.ini" or "RPG2000T.ini"
    // Set when the registry value could not be taken as text (CP932, names the value). The
    // caller reports it and starts nothing.
    std::string error;

    // The file names are appended with no separator inserted: an editor folder without its
    // trailing backslash gives "C:\Tool\RPG2000RPG2000.exe", as the editor's own tools do.
    std::string ProgramPath() const { return folder + programName; }
    std::string SettingsFilePath() const { return folder + settingsFileName; }
};

// readApplicationPath is asked only when the trial edition is not in use.
EditorLocation LocateEditor(bool useTrial, const std::string& trialPath,
                            const std::function<RegistryValue()>& readApplicationPath);

// The error text for a registry value that is not usable text, naming the value; empty for a
// text or a missing value.
std::string RegistryValueError(const std::string& valueName, const RegistryValue& value);

} // namespace velmora
