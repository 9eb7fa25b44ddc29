#pragma once
// Recording fakes of the shell, clipboard, registry, help and locale services.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakeProcessWatcher.h"
#include "platform/ClipboardService.h"
#include "platform/DiskSpaceService.h"
#include "platform/HelpService.h"
#include "platform/LocaleService.h"
#include "platform/RegistryService.h"
#include "platform/ShellService.h"

namespace velmora {

struct ShellCall {
    std::string file;
    std::string parameters;
    std::string workingFolder;
    bool folderOnly = false; // asked through OpenFolder
    std::optional<ProjectRun> run;
    std::optional<WindowsStartOptions> windowsOptions; // asked through StartWindowsProgram
};

struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
    std::optional<ProjectRun> run;
};

// Records every start; `result` (or `succeed` for Execute) says how it goes, and the handlers
// of the early-end report are kept so that a test can play a program that ends at once. A
// start of a project that goes begins a run on `processes`, when set; the test ends it there.
class FakeShellService : public ShellService {
public:
    bool Execute(const std::string& file, const std::string& parameters,
                 const std::string& workingFolder) override {
        calls.push_back({file, parameters, workingFolder});
        return succeed;
    }
    StartResult Start(const std::string& file, const std::string& parameters,
                      const std::string& workingFolder, EarlyEndHandler onEarlyEnd,
                      const std::optional<ProjectRun>& run) override {
        calls.push_back({file, parameters, workingFolder, false, run});
        earlyEndHandlers.push_back(std::move(onEarlyEnd));
        BeginRun(result, run);
        return result;
    }
    StartResult StartWindowsProgram(const std::string& file, const std::string& parameters,
                                    const WindowsStartOptions& options, EarlyEndHandler onEarlyEnd,
                                    const std::optional<ProjectRun>& run) override {
        calls.push_back({file, parameters, {}, false, run, options});
        earlyEndHandlers.push_back(std::move(onEarlyEnd));
        BeginRun(result, run);
        return result;
    }
    StartResult OpenFolder(const std::string& folder, EarlyEndHandler onEarlyEnd) override {
        calls.push_back({folder, {}, {}, true});
        earlyEndHandlers.push_back(std::move(onEarlyEnd));
        return result;
    }
    // Recorded apart from the other starts; answered with `programResult`.
    StartResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder, EarlyEndHandler onEarlyEnd,
                             const std::optional<ProjectRun>& run) override {
        programCalls.push_back({program, arguments, workingFolder, run});
        earlyEndHandlers.push_back(std::move(onEarlyEnd));
        BeginRun(programResult, run);
        return programResult;
    }
    std::vector<ShellCall> calls;
    std::vector<EarlyEndHandler> earlyEndHandlers;
    bool succeed = true;
    StartResult result{StartResult::Status::Started, {}};
    std::vector<ProgramCall> programCalls;
    StartResult programResult{StartResult::Status::Started, {}};
    FakeProcessWatcher* processes = nullptr;

private:
    void BeginRun(const StartResult& answer, const std::optional<ProjectRun>& run) {
        if (processes != nullptr && run && answer.Started()) {
            processes->Begin(*run);
        }
    }
};

// Knows the locales a test says are installed.
class FakeLocaleService : public LocaleService {
public:
    bool IsInstalled(const std::string& locale) override {
        asked.push_back(locale);
        return installed.count(locale) > 0;
    }
    std::set<std::string> installed;
    std::vector<std::string> asked;
};

// An in-memory clipboard; `available` false plays a clipboard that another program holds.
class FakeClipboardService : public ClipboardService {
    Q_OBJECT
public:
    bool SetFormats(const Formats& formats) override;
    bool HasFormat(const QString& mimeType) const override;
    std::optional<QByteArray> Data(const QString& mimeType) const override;
    // Another program puts something on the clipboard.
    void SetFromOutside(const Formats& formats);

    Formats content;
    bool available = true;
    int setCount = 0;
};

class FakeRegistryService : public RegistryService {
public:
    RegistryValue ReadCurrentUserValue(const std::string& keyPath,
                                       const std::string& valueName) override {
        reads.push_back(keyPath + "\\" + valueName);
        auto it = values.find(keyPath + "\\" + valueName);
        if (it == values.end()) {
            return {};
        }
        return it->second;
    }
    // "key\\value" -> value
    std::map<std::string, RegistryValue> values;
    std::vector<std::string> reads;
};

struct HelpCall {
    QWidget* owner = nullptr;
    QString helpFile;
    int topic = -1; // -1: the topic finder
};

class FakeHelpService : public HelpService {
public:
    void OpenFinder(QWidget* owner, const QString& helpFile) override {
        calls.push_back({owner, helpFile, -1});
    }
    void OpenTopic(QWidget* owner, const QString& helpFile, int topic) override {
        calls.push_back({owner, helpFile, topic});
    }
    std::vector<HelpCall> calls;
};

// Free room as the test says; every folder asked about is recorded.
class FakeDiskSpaceService : public DiskSpaceService {
public:
    std::optional<std::uint64_t> AvailableBytes(const std::string& hostFolder) override {
        asked.push_back(hostFolder);
        return available;
    }
    std::optional<std::uint64_t> available; // none: cannot be told
    std::vector<std::string> asked;
};

} // namespace velmora
