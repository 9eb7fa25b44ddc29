#pragma once
// Starting programs and opening folders, documents and web addresses. Never waits for what it
// starts and never goes through a command interpreter.
#include <string>
#include <vector>

namespace velmora {

enum class ProgramStartResult {
    Started,
    NotFound, // no such program: not in PATH, or no executable file at that path
    Failed,   // found, but it could not be started (a missing working folder, say)
};

class ShellService {
public:
    virtual ~ShellService() = default;
    // file: a program, folder, document or web address (CP932 text as the catalogue holds it);
    // parameters: the parameter text as a Windows program receives it; workingFolder: empty to
    // inherit the launcher's. Returns whether the start succeeded.
    virtual bool Execute(const std::string& file, const std::string& parameters,
                         const std::string& workingFolder) = 0;
    // Starts a program of the desktop itself with an argument vector, detached. program: a
    // path, or a name looked up in PATH; arguments: each handed over as it is; workingFolder:
    // empty to inherit the launcher's. All host texts (UTF-8 on Linux).
    virtual ProgramStartResult StartProgram(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::string& workingFolder) = 0;
};

} // namespace velmora
