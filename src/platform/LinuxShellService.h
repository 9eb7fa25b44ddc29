#pragma once
// Starting things on the Linux desktop as the Windows shell would: Windows programs through
// Wine, folders, documents and web addresses through the desktop's opener (xdg-open), other
// executable files directly. Always an argument vector, never a shell command line; detached
// and never waited for.
#include <memory>

#include "platform/ShellService.h"
#include "platform/WineEnvironment.h"

namespace velmora {

class LinuxShellService : public ShellService {
public:
    // wine: shared with the launch commands, which configure it once the settings are read.
    explicit LinuxShellService(std::shared_ptr<const WineEnvironment> wine);

    // file: CP932, DOS form (resolved through the drive links), POSIX form or a web address
    // (http:, https:, mailto:). parameters: a Windows parameter text, split into arguments as
    // a Windows program's C runtime splits it. workingFolder: CP932, DOS or POSIX form; empty
    // to inherit ours. False when the file does not exist, a text cannot be converted, or the
    // process could not be started.
    bool Execute(const std::string& file, const std::string& parameters,
                 const std::string& workingFolder) override;
    // A program given by a name is looked up in PATH, one given with a '/' is taken as that
    // path (relative to our working folder); either must be an executable file.
    ProgramStartResult StartProgram(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::string& workingFolder) override;

    // The opener for folders, documents and web addresses; "xdg-open" unless a test says.
    void SetOpener(std::string opener) { opener_ = std::move(opener); }

private:
    std::optional<std::string> HostPath(const std::string& path) const;

    std::shared_ptr<const WineEnvironment> wine_;
    std::string opener_ = "xdg-open";
};

} // namespace velmora
