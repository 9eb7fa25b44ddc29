/*
 * Copies the settings record to and from ini keys, and saves it together with the window layout.
 * LoadSettings gives each key its own default and checks no ranges. SaveSettings only fills the
 * IniFile; SaveSettingsAndLayout is the one function here that stores it, after WriteLayout has
 * replaced the column widths and added the list's colour and font. Section and key names must
 * match in both directions, or a saved value would come back as its default.
 */
#include "settings/SettingsFile.h"

#include "settings/ColourValue.h"
#include "settings/SettingsSections.h"
#include "wine/VirtualDesktop.h"

namespace velmora {
namespace {

// Array elements count from 0 but the keys from 1: element 0 is "AplButton1" and element 7 is
// "AplButton8".
std::string AplButtonKey(std::size_t element) {
    return "AplButton" + std::to_string(element + 1);
}

std::string AplChkKey(std::size_t element) {
    return "AplChk" + std::to_string(element + 1);
}

} // namespace

// The defaults here can differ from the struct's initial values: with an empty file "position",
// "rowselect" and "gridline" come out true, though a fresh record holds false.
void LoadSettings(stVelmoraParam& param, const IniFile& ini) {
    stSettingParam& s = param.Setting;
    s.Position = ini.ReadBool(kBSetting, "position", true);
    s.StartSize = ini.ReadInteger(kBSetting, "startsize", 0);
    s.DblClick = ini.ReadInteger(kBSetting, "dblclick", 0);
    s.RowSelect = ini.ReadBool(kLSetting, "rowselect", true);
    s.GridLine = ini.ReadBool(kLSetting, "gridline", true);
    s.HotTrack = ini.ReadBool(kLSetting, "hottrack", false);
    s.UseBGColor = ini.ReadBool(kLSetting, "bgcolor", false);
    // This colour sits in the layout's "ListView" section: it is loaded here, but SaveSettings
    // does not write it. WriteLayout does, from the list's present colour, or as white when
    // "bgcolor" is off.
    s.BGColor = ini.ReadInteger(kListView, "BGColor", colour::White);
    s.Try.Use = ini.ReadBool(kTrySetting, "use", false);
    s.Try.Path = ini.ReadString(kTrySetting, "path", "");

    stRpgSearchParam& r = param.RpgSearch;
    r.Fpath = ini.ReadString(kRpgSearch, "Fpath", "");
    r.Insert = ini.ReadBool(kRpgSearch, "Insert", true);
    r.DupChk = ini.ReadBool(kRpgSearch, "DupChk", false);

    stToolBarParam& t = param.ToolBar;
    t.NmlVisible = ini.ReadBool(kToolBar, "Nml", true);
    t.Apl.Visible = ini.ReadBool(kToolBar, "Apl", false);
    t.Kem.Visible = ini.ReadBool(kToolBar, "Kem", false);
    // The array's own size bounds this loop and the one in SaveSettings, so both handle the same
    // buttons if the array grows.
    for (std::size_t i = 0; i < t.Apl.Btn.size(); ++i) {
        t.Apl.Btn[i].Path = ini.ReadString(kAplBar, AplButtonKey(i), "");
        t.Apl.Btn[i].Enabled = ini.ReadBool(kAplBar, AplChkKey(i), false);
    }
    t.Kem.PonPath = ini.ReadString(kKemBar, "pon_Path", "");
    t.Kem.HarPath = ini.ReadString(kKemBar, "har_Path", "");
    t.Kem.TamPath = ini.ReadString(kKemBar, "tam_Path", "");
    t.Kem.SorPath = ini.ReadString(kKemBar, "sor_Path", "");

    param.Wine.Command = ini.ReadString(kWine, "Command", kDefaultWineCommand);
    param.Wine.Locale = ini.ReadString(kWine, "Locale", kDefaultWineLocale);
    param.Wine.Prefix = ini.ReadString(kWine, "Prefix", "");
    // Kept as a plain number, so a value outside GameRuntime survives a load and a save unchanged.
    param.Wine.Runtime = ini.ReadInteger(kWine, "Runtime", RuntimeWine);
    param.Wine.NativeCommand = ini.ReadString(kWine, "NativeCommand", kDefaultNativeCommand);
    param.Wine.NoGameInputMethod = ini.ReadBool(kWine, "NoGameInputMethod", true);
    param.Wine.VirtualDesktop = ini.ReadBool(kWine, "VirtualDesktop", false);
    param.Wine.VirtualDesktopSize =
        ini.ReadString(kWine, "VirtualDesktopSize", wine::kDefaultDesktopSize);

    param.Archive.LibraryFolder = ini.ReadString(kArchive, "LibraryFolder", kDefaultLibraryFolder);
}

void SaveSettings(const stVelmoraParam& param, IniFile& ini) {
    const stSettingParam& s = param.Setting;
    ini.WriteBool(kBSetting, "position", s.Position);
    ini.WriteInteger(kBSetting, "startsize", s.StartSize);
    ini.WriteInteger(kBSetting, "dblclick", s.DblClick);
    ini.WriteBool(kLSetting, "rowselect", s.RowSelect);
    ini.WriteBool(kLSetting, "gridline", s.GridLine);
    ini.WriteBool(kLSetting, "hottrack", s.HotTrack);
    ini.WriteBool(kLSetting, "bgcolor", s.UseBGColor);
    ini.WriteBool(kTrySetting, "use", s.Try.Use);
    ini.WriteString(kTrySetting, "path", s.Try.Path);
    // These fixed widths hold only until WriteLayout runs on the same document. SaveSettings
    // called alone leaves 350 and 150 in place of whatever widths were stored.
    ini.WriteInteger(kColumns, "colum1", 350);
    ini.WriteInteger(kColumns, "colum2", 150);

    const stRpgSearchParam& r = param.RpgSearch;
    ini.WriteString(kRpgSearch, "Fpath", r.Fpath);
    ini.WriteBool(kRpgSearch, "Insert", r.Insert);
    ini.WriteBool(kRpgSearch, "DupChk", r.DupChk);

    const stToolBarParam& t = param.ToolBar;
    ini.WriteBool(kToolBar, "Nml", t.NmlVisible);
    ini.WriteBool(kToolBar, "Apl", t.Apl.Visible);
    ini.WriteBool(kToolBar, "Kem", t.Kem.Visible);
    for (std::size_t i = 0; i < t.Apl.Btn.size(); ++i) {
        ini.WriteString(kAplBar, AplButtonKey(i), t.Apl.Btn[i].Path);
        ini.WriteBool(kAplBar, AplChkKey(i), t.Apl.Btn[i].Enabled);
    }
    ini.WriteString(kKemBar, "pon_Path", t.Kem.PonPath);
    ini.WriteString(kKemBar, "har_Path", t.Kem.HarPath);
    ini.WriteString(kKemBar, "tam_Path", t.Kem.TamPath);
    ini.WriteString(kKemBar, "sor_Path", t.Kem.SorPath);

    ini.WriteString(kWine, "Command", param.Wine.Command);
    ini.WriteString(kWine, "Locale", param.Wine.Locale);
    ini.WriteString(kWine, "Prefix", param.Wine.Prefix);
    ini.WriteInteger(kWine, "Runtime", param.Wine.Runtime);
    ini.WriteString(kWine, "NativeCommand", param.Wine.NativeCommand);
    ini.WriteBool(kWine, "NoGameInputMethod", param.Wine.NoGameInputMethod);
    ini.WriteBool(kWine, "VirtualDesktop", param.Wine.VirtualDesktop);
    ini.WriteString(kWine, "VirtualDesktopSize", param.Wine.VirtualDesktopSize);

    ini.WriteString(kArchive, "LibraryFolder", param.Archive.LibraryFolder);
}

bool SaveSettingsAndLayout(const stVelmoraParam& param, const LayoutToSave& layout, IniFile& ini) {
    SaveSettings(param, ini);
    // Has to follow SaveSettings, or the fixed 350 and 150 would replace the real column widths.
    // Both switches come from the record just written, so a stored "position" of off goes with an
    // erased "Position" section.
    WriteLayout(ini, layout, param.Setting.Position, param.Setting.UseBGColor);
    // The two calls above change only the document in memory, so this single save covers both, and
    // its result is the function's result.
    return ini.Save();
}

std::string SettingsWriteErrorText(const std::string& path) {
    return path + " に書き込めません";
}

} // namespace velmora
