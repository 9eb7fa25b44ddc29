/*
 * Works out the editor's folder, program name and settings file name, either for the trial edition
 * from a given path or for the full one from a registry value. The registry is reached only
 * through the callback, which has to be callable unless useTrial is set.
 */
#include "launch/EditorLocation.h"

#include "common/CodePage.h"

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
    // A missing value is no error: folder and error then both stay empty, which tells it apart
    // from a bad value.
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
        // valueName is joined in unconverted, so it has to be in CP932 already.
        return Cp932("レジストリの値 '") + valueName + Cp932("' のデータ型が正しくありません。");
    case RegistryValue::Status::Unreadable:
        return Cp932("レジストリの値 '") + valueName +
               Cp932("' に、Shift_JIS で表せない文字が含まれています。");
    }
    return {};
}

} // namespace velmora
