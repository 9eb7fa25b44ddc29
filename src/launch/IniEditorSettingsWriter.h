#pragma once
// The editor's settings file written through the program's ini-file code: each key is saved
// at once, so a key written before a later failure stays written.
#include "launch/EditorSettingsWriter.h"

namespace velmora {

class IniEditorSettingsWriter : public EditorSettingsWriter {
public:
    bool WriteKey(const std::string& file, const std::string& section, const std::string& key,
                  const std::string& value) override;
};

} // namespace velmora
