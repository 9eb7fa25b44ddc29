#pragma once
// Reading and writing the settings record in Velmora.ini.
//
// At close the main window writes everything in one go, so that a failure never leaves a
// half-written file:
//     IniFile ini(settingsPath);               // the file as it is now, other keys kept
//     if (!SaveSettingsAndLayout(param, layout, ini))
//         show SettingsWriteErrorText(settingsPath) and keep the window open
// Writing the record and the layout only changes the document; the one atomic replace at the
// end either puts all of it on disk or leaves the old file as it was.
#include <string>

#include "settings/IniFile.h"
#include "settings/LayoutValues.h"
#include "settings/VelmoraParam.h"

namespace velmora {

// Reads every key of the record, missing ones taking their defaults. ListFont is left alone.
void LoadSettings(stVelmoraParam& param, const IniFile& ini);

// Writes every key of the record into the document ("Columns" gets 350 and 150, which the
// layout's real widths replace).
void SaveSettings(const stVelmoraParam& param, IniFile& ini);

// SaveSettings, then WriteLayout with the record's "position" and "bgcolor" switches, then
// IniFile::Save. False when the file could not be replaced; the old file is then untouched.
bool SaveSettingsAndLayout(const stVelmoraParam& param, const LayoutToSave& layout, IniFile& ini);

// "<path> に書き込めません" in UTF-8, for the message box shown when the save failed; path is
// the settings file's host path (UTF-8).
std::string SettingsWriteErrorText(const std::string& path);

} // namespace velmora
