// Any bytes as Velmora.ini (or another program's ini file): reading, writing and saving the
// document must neither crash nor read out of bounds, untouched bytes must survive, and what
// is written must read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/IniFile.h"
#include "settings/LayoutValues.h"
#include "settings/SettingsFile.h"

using velmora::IniFile;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::FromContent("fuzz.ini", bytes);
    Check(ini.Content() == bytes);

    velmora::stVelmoraParam param;
    velmora::LoadSettings(param, ini);
    velmora::WindowLayout layout = velmora::ReadLayout(ini, 165);

    // Names and values taken from the input itself, so that odd bytes reach the lookups.
    std::string name(bytes.substr(0, 8));
    std::string value(bytes.substr(size / 2, 64));
    (void)ini.SectionExists(name);
    (void)ini.ReadString(name, name, "");
    (void)ini.ReadInteger("B_Setting", name, 0);

    velmora::SaveSettings(param, ini);
    velmora::LayoutToSave save;
    if (layout.Tree) {
        save.TreeIndex = layout.Tree->Index;
        save.TreeWidth = layout.Tree->Width;
    }
    velmora::WriteLayout(ini, save, param.Setting.Position, param.Setting.UseBGColor);

    ini.WriteString("RPGSearch", "Fpath", value);
    ini.WriteInteger("B_Setting", "startsize", static_cast<int32_t>(size));
    Check(ini.ReadInteger("B_Setting", "startsize", -1) == static_cast<int32_t>(size));
    ini.EraseSection("Position");
    Check(!ini.SectionExists("Position"));

    // The written document reads the same after a round through its bytes.
    IniFile again = IniFile::FromContent("fuzz.ini", ini.Content());
    Check(again.Content() == ini.Content());
    Check(again.ReadString("RPGSearch", "Fpath", "-") == ini.ReadString("RPGSearch", "Fpath", "+"));
    velmora::stVelmoraParam reread;
    velmora::LoadSettings(reread, again);
    velmora::stVelmoraParam written;
    velmora::LoadSettings(written, ini);
    Check(reread == written);
    return 0;
}
