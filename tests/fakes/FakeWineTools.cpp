/*
 * Answers the Wine tool calls without running Wine. Every operation first passes through Begin,
 * which records the call and may supply the result; only when it returns nothing does the
 * operation do its own small piece of work. Export and import share the `replacements` map, so
 * what one call imports a later export shows. Begin gives up the lock before it returns, and the
 * operations that touch the map then take it again.
 */
#include "fakes/FakeWineTools.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "wine/PrefixState.h"
#include "wine/RegistryFileText.h"

namespace velmora {
namespace {

constexpr const char* kReplacements = "HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements";

ToolRun Succeeded(std::string output = {}) {
    ToolRun run;
    run.status = ToolRun::Status::Finished;
    run.exitCode = 0;
    run.output = std::move(output);
    return run;
}

// Puts a backslash before each backslash and quote, as .reg strings need: C:\a comes out as C:\\a.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

} // namespace

// Returns the run to answer with, or nullopt when the caller should do its work. The call is
// recorded first, so hanging and scripted operations show up in Calls() as well. Hanging is
// checked before `scripted`: an operation listed in both waits and answers Stopped.
std::optional<ToolRun> FakeWineTools::Begin(const std::string& operation,
                                            const WineEnvironment* wine,
                                            std::vector<std::string> arguments,
                                            std::stop_token& stop, bool win32) {
    std::unique_lock lock(mutex_);
    calls_.push_back(
        {operation, wine != nullptr ? wine->Prefix() : std::string(), std::move(arguments), win32});
    if (std::find(hanging.begin(), hanging.end(), operation) != hanging.end()) {
        // The predicate is never true, so only a stop request ends the wait; a token that can
        // never be stopped would wait for good. The mutex is released meanwhile, which lets other
        // threads make calls and the test read them.
        changed_.wait(lock, stop, [] { return false; });
        ToolRun run;
        run.status = ToolRun::Status::Stopped;
        return run;
    }
    if (auto it = scripted.find(operation); it != scripted.end()) {
        return it->second;
    }
    return std::nullopt;
}

ToolRun FakeWineTools::Version(const WineEnvironment& wine, std::stop_token stop) {
    if (auto run = Begin("version", &wine, {}, stop)) {
        return *run;
    }
    return Succeeded(version + "\n");
}

ToolRun FakeWineTools::MakePrefix(const WineEnvironment& wine, bool win32, std::stop_token stop) {
    if (auto run = Begin("makePrefix", &wine, {}, stop, win32)) {
        return *run;
    }
    // An existing folder is no error here, but the registry files below are written afresh each
    // time.
    std::filesystem::create_directories(wine.Prefix());
    for (const char* name : {"/system.reg", "/user.reg"}) {
        std::ofstream(wine.Prefix() + name)
            << "WINE REGISTRY Version 2\n\n#arch=" << (win32 ? "win32" : "win64") << "\n";
    }
    return Succeeded();
}

ToolRun FakeWineTools::ExportKey(const WineEnvironment& wine, const std::string& key,
                                 std::stop_token stop) {
    if (auto run = Begin("export", &wine, {key}, stop)) {
        return *run;
    }
    std::lock_guard lock(mutex_);
    // The asked key appears as an empty section, and the replacements section follows whichever
    // key was asked.
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n[" + key + "]\r\n\r\n[" +
                       kReplacements + "]\r\n";
    for (const auto& [name, family] : replacements) {
        text += "\"" + Escaped(name) + "\"=\"" + Escaped(family) + "\"\r\n";
    }
    return Succeeded(text + "\r\n");
}

ToolRun FakeWineTools::Import(const WineEnvironment& wine, const std::string& text,
                              std::stop_token stop) {
    if (auto run = Begin("import", &wine, {text}, stop)) {
        return *run;
    }
    std::lock_guard lock(mutex_);
    // Only values under the replacements key are taken. They are merged into the map: names the
    // text doesn't mention keep their family, and an entry without text is stored as an empty
    // string.
    for (const wine::RegistryEntry& entry : wine::ValuesInExport(text, kReplacements)) {
        replacements[entry.name] = entry.text.value_or(std::string());
    }
    return Succeeded();
}

ToolRun FakeWineTools::RunProbe(const WineEnvironment& wine, const std::string& probe,
                                const std::vector<std::string>& arguments, std::stop_token stop) {
    std::vector<std::string> recorded{probe};
    recorded.insert(recorded.end(), arguments.begin(), arguments.end());
    if (auto run = Begin("probe", &wine, recorded, stop)) {
        return *run;
    }
    return Succeeded(probeReport);
}

ToolRun FakeWineTools::RunProgram(const std::string& program,
                                  const std::vector<std::string>& arguments, std::stop_token stop) {
    std::vector<std::string> recorded{program};
    recorded.insert(recorded.end(), arguments.begin(), arguments.end());
    // No Wine environment is involved, so the call is recorded with an empty prefix.
    if (auto run = Begin("program", nullptr, recorded, stop)) {
        return *run;
    }
    return Succeeded(programOutput + "\n");
}

// Returns a copy made under the lock, so a test can look through it while workers go on adding
// calls.
std::vector<WineToolCall> FakeWineTools::Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> FakeWineTools::Operations() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> operations;
    for (const WineToolCall& call : calls_) {
        operations.push_back(call.operation);
    }
    return operations;
}

std::map<std::string, std::string> FakeWineTools::Replacements() {
    std::lock_guard lock(mutex_);
    return replacements;
}

} // namespace velmora
