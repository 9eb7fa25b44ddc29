#pragma once
// Starting programs and opening folders, documents and web addresses. Never waits for what it
// starts and never goes through a command interpreter.
#include <string>

namespace velmora {

class ShellService {
public:
    virtual ~ShellService() = default;
    // file: a program, folder, document or web address (CP932 text as the catalogue holds it);
    // parameters: the parameter text as a Windows program receives it; workingFolder: empty to
    // inherit the launcher's. Returns whether the start succeeded.
    virtual bool Execute(const std::string& file, const std::string& parameters,
                         const std::string& workingFolder) = 0;
};

} // namespace velmora
