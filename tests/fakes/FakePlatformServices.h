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
    std::optional<WindowsStartOptions> windowsOptions; // the options of a Windows program
};

struct ProgramCall {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
    std::optional<ProjectRun> run;
};

// Records every start; `result` (or `succeed` false: Failed) says how the starts of files and
// folders go, `programResult` how those of programs go, and the handlers of the early-end
// report are kept so that a test can play a program that ends at once. A start of a project
// that goes begins a run on `processes`, when set; the test ends it there. The planners touch
// nothing and may run on any thread; what is started is recorded when it is launched.
class FakeShellService : public ShellService {
public:
    StartPlanner PlanStart(const std::string& file, const std::string& parameters,
                           const std::string& workingFolder,
                           const std::optional<WindowsStartOptions>& options) override {
        return [plan = StartPlan::AskedStart(file, parameters, workingFolder, options)] {
            return plan;
        };
    }
    StartPlanner PlanOpenFolder(const std::string& folder) override {
        return [plan = StartPlan::AskedOpenFolder(folder)] { return plan; };
    }
    StartPlanner PlanProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder) override {
        return [plan = StartPlan::AskedProgram(program, arguments, workingFolder)] { return plan; };
    }
    StartResult Launch(const StartPlan& plan, EarlyEndHandler onEarlyEnd,
                       const std::optional<ProjectRun>& run) override {
        if (onEarlyEnd) {
            earlyEndHandlers.push_back(std::move(onEarlyEnd));
        }
        StartResult answer = result;
        switch (plan.way) {
        case StartPlan::Way::Start:
            calls.push_back(
                {plan.file, plan.parameters, plan.askedFolder, false, run, plan.options});
            answer = succeed ? result : StartResult{StartResult::Status::Failed, {}};
            break;
        case StartPlan::Way::OpenFolder:
            calls.push_back({plan.file, {}, {}, true});
            return answer;
        case StartPlan::Way::Program:
            programCalls.push_back({plan.file, plan.asked, plan.askedFolder, run});
            answer = programResult;
            break;
        }
        if (processes != nullptr && run && answer.Started()) {
            processes->Begin(*run);
        }
        return answer;
    }
    std::vector<ShellCall> calls;
    std::vector<EarlyEndHandler> earlyEndHandlers;
    bool succeed = true;
    StartResult result{StartResult::Status::Started, {}};
    std::vector<ProgramCall> programCalls;
    StartResult programResult{StartResult::Status::Started, {}};
    FakeProcessWatcher* processes = nullptr;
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
