#include "launch/IniEditorSettingsWriter.h"

#include "settings/IniFile.h"

namespace velmora {

bool IniEditorSettingsWriter::WriteKey(const std::string& file, const std::string& section,
                                       const std::string& key, const std::string& value) {
    IniFile ini(file);
    if (!ini.Loaded()) {
        // Saving over a file we could not read would lose the editor's other settings.
        return false;
    }
    ini.WriteString(section, key, value);
    return ini.Save();
}

} // namespace velmora
