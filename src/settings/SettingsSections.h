#pragma once
// The sections of Velmora.ini, written exactly so, letter case included: those of the settings
// record and those of the window layout.
#include <string>

namespace velmora {

inline const std::string kBSetting = "B_Setting";
inline const std::string kLSetting = "L_Setting";
inline const std::string kTrySetting = "Try_Setting";
inline const std::string kRpgSearch = "RPGSearch";
inline const std::string kToolBar = "ToolBar";
inline const std::string kAplBar = "AplBar";
inline const std::string kKemBar = "KemBar";
inline const std::string kListView = "ListView";
inline const std::string kPosition = "Position";
inline const std::string kColumns = "Columns";
inline const std::string kToolBarPos = "ToolBarPos";
inline const std::string kTreeView = "TreeView";
// The program's own section: how Windows programs are started on Linux.
inline const std::string kWine = "Wine";
// The program's own section: games added from their archives.
inline const std::string kArchive = "Archive";
// The program's own section of the window: what it keeps beside the layout sections above
// (the maximised state, the expanded folders).
inline const std::string kVelmora = "Velmora";
// The program's own section of the project list's play-figure columns.
inline const std::string kPlayColumns = "PlayColumns";

} // namespace velmora
