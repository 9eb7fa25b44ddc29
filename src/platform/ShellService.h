#pragma once
// Starting programs and opening folders, documents and web addresses. Never waits for what it
// starts and never goes through a command interpreter. A start says at once why it could not
// begin; a program that ends within its first seconds with a failure status is reported later,
// through a handler, while the window goes on.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ProjectRun.h"

namespace velmora {

// Why a start did or did not begin.
struct StartResult {
    enum class Status {
        Started,
        FileMissing, // the program or document does not exist; the folder that should hold it does
        FolderMissing,  // the folder does not exist (or its drive is unknown)
        CommandMissing, // the command that runs Windows programs (or the opener) is not found
        Unconvertible,  // a text cannot be handed over in the host's encoding
        Failed,         // the system refused to start it; detail says why
    };
    Status status = Status::Failed;
    // UTF-8: the command that is missing, or the system's reason for Failed.
    std::string detail;

    bool Started() const { return status == Status::Started; }
};

// A start that ended by itself within its first seconds with a failure status.
struct EarlyEnd {
    int exitCode = 0; // the exit status, when it exited
    int signal = 0;   // the signal that ended it, else 0
    // The lines of its output that tell why, as the host wrote them (UTF-8 on Linux): those
    // that say error, fatal or failed first, then the last ones (ErrorOutputReport.h).
    std::string errorOutput;
    // The whole of its output kept (its last few kilobytes), cleaned of terminal sequences.
    std::string details;
    // The log file its output went to (host path); empty when none was kept on disk.
    std::string logPath;
};
using EarlyEndHandler = std::function<void(const EarlyEnd&)>;

// What a Windows program gets beyond its command line, for this start alone.
struct WindowsStartOptions {
    // Variables set in its environment (host texts); an empty value leaves one set but empty.
    std::vector<std::pair<std::string, std::string>> environment;
    // "640x480": it runs in a Wine virtual desktop of that size; empty: on the desktop itself.
    std::string virtualDesktop;

    bool operator==(const WindowsStartOptions&) const = default;
};

// A start worked out from the paths it names: what would run, or why nothing can. Working it
// out looks at those paths, which may lie on a mount that never answers, so a planner may run
// on any thread (it holds copies of all it needs); launching the plan looks at none of them.
struct StartPlan {
    enum class Way { Start, OpenFolder, Program };
    // Started: ready to go. Otherwise nothing runs, and this says why.
    StartResult result{StartResult::Status::Started, {}};
    std::string program; // host path, found
    std::vector<std::string> arguments;
    std::string workingFolder; // host path; empty to inherit ours
    // "NAME=value" entries; none to inherit ours.
    std::optional<std::vector<std::string>> environment;
    // The program is the asked one (false: the desktop's opener opens it), so a start of a
    // project is watched as its run.
    bool ownProgram = true;

    // What was asked, as the caller gave it.
    Way way = Way::Start;
    std::string file;               // Start: CP932; OpenFolder: CP932; Program: host
    std::string parameters;         // Start
    std::vector<std::string> asked; // Program: its arguments
    std::string askedFolder;        // Start: CP932; Program: host
    std::optional<WindowsStartOptions> options;

    // A plan holding only what was asked, as each planner starts it.
    static StartPlan AskedStart(const std::string& file, const std::string& parameters,
                                const std::string& workingFolder,
                                const std::optional<WindowsStartOptions>& options) {
        StartPlan plan;
        plan.way = Way::Start;
        plan.file = file;
        plan.parameters = parameters;
        plan.askedFolder = workingFolder;
        plan.options = options;
        return plan;
    }
    // The desktop's opener opens it: never a program of ours to watch.
    static StartPlan AskedOpenFolder(const std::string& folder) {
        StartPlan plan;
        plan.way = Way::OpenFolder;
        plan.file = folder;
        plan.ownProgram = false;
        return plan;
    }
    static StartPlan AskedProgram(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::string& workingFolder) {
        StartPlan plan;
        plan.way = Way::Program;
        plan.file = program;
        plan.asked = arguments;
        plan.askedFolder = workingFolder;
        return plan;
    }
};
using StartPlanner = std::function<StartPlan()>;

class ShellService {
public:
    virtual ~ShellService() = default;

    // The planners of the three kinds of start, made on the user-interface thread. They run
    // anywhere, once, and touch the paths they name.
    // file: a program, folder, document or web address (CP932 text as the catalogue holds it);
    // parameters: the parameter text as a Windows program receives it; workingFolder: empty to
    // inherit the launcher's; options: for a Windows program, what it gets beyond its command
    // line (anything else starts without them).
    virtual StartPlanner PlanStart(const std::string& file, const std::string& parameters,
                                   const std::string& workingFolder,
                                   const std::optional<WindowsStartOptions>& options) = 0;
    // Opens a folder in the file browser and nothing else: a path that names a file opens the
    // folder that holds it, so a catalogue entry can never make us run a program.
    virtual StartPlanner PlanOpenFolder(const std::string& folder) = 0;
    // A program of the desktop itself with an argument vector. program: a path, or a name
    // looked up in PATH (CommandMissing, with the program as detail, when there is none);
    // arguments: each handed over as it is; workingFolder: empty to inherit ours
    // (FolderMissing when it does not exist). All host texts (UTF-8 on Linux).
    virtual StartPlanner PlanProgram(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::string& workingFolder) = 0;

    // Starts what a plan says, on the user-interface thread; a refused plan starts nothing and
    // gives its reason back. Never waits for what it starts. onEarlyEnd (may be empty) runs on
    // the user-interface thread when what was started ends within its first seconds with a
    // failure status; it never runs once the service is gone. run: what the start is of when
    // it starts a project, which the process watcher then tells as a run until it ends.
    virtual StartResult Launch(const StartPlan& plan, EarlyEndHandler onEarlyEnd,
                               const std::optional<ProjectRun>& run) = 0;

    // The same, planned at once on the calling thread: for paths that cannot hang (the
    // program's own files, web addresses) and for callers off the user-interface thread's way.
    StartResult Start(const std::string& file, const std::string& parameters,
                      const std::string& workingFolder, EarlyEndHandler onEarlyEnd,
                      const std::optional<ProjectRun>& run) {
        return Launch(PlanStart(file, parameters, workingFolder, std::nullopt)(),
                      std::move(onEarlyEnd), run);
    }
    bool Execute(const std::string& file, const std::string& parameters,
                 const std::string& workingFolder) {
        return Start(file, parameters, workingFolder, {}, std::nullopt).Started();
    }
    StartResult StartWindowsProgram(const std::string& file, const std::string& parameters,
                                    const WindowsStartOptions& options, EarlyEndHandler onEarlyEnd,
                                    const std::optional<ProjectRun>& run) {
        return Launch(PlanStart(file, parameters, {}, options)(), std::move(onEarlyEnd), run);
    }
    StartResult OpenFolder(const std::string& folder, EarlyEndHandler onEarlyEnd) {
        return Launch(PlanOpenFolder(folder)(), std::move(onEarlyEnd), std::nullopt);
    }
    StartResult StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingFolder, EarlyEndHandler onEarlyEnd,
                             const std::optional<ProjectRun>& run) {
        return Launch(PlanProgram(program, arguments, workingFolder)(), std::move(onEarlyEnd), run);
    }
};

} // namespace velmora
