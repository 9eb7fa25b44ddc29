#include "launch/EditorLocation.h"

namespace velmora {

EditorLocation LocateEditor(bool useTrial, const std::string& trialPath,
                            const std::function<RegistryValue()>& readApplicationPath) {
    EditorLocation location;
    if (useTrial) {
        location.folder = trialPath;
        location.programName = "RPG2000T.exe";
        location.settingsFileName = "RPG2000T.ini";
        return location;
    }
    location.programName = "RPG2000.exe";
    location.settingsFileName = "RPG2000.ini";
    const RegistryValue value = readApplicationPath();
    location.error = RegistryValueError(kEditorApplicationPathValue, value);
    if (location.error.empty() && value.status == RegistryValue::Status::Text) {
        location.folder = value.text;
    }
    return location;
}

std::string RegistryValueError(const std::string& valueName, const RegistryValue& value) {
    switch (value.status) {
    case RegistryValue::Status::Text:
    case RegistryValue::Status::Missing:
        return {};
    case RegistryValue::Status::WrongType:
        return "Invalid data type for '" + valueName + "'";
    case RegistryValue::Status::Unreadable:
        return "The registry value '" + valueName +
               "' holds characters that code page 932 cannot represent";
    }
    return {};
}

} // namespace velmora
