#pragma once
// Before a game or test play: a game that needs the RTP (its RPG_RT.ini does not say
// FullPackageFlag=1) and a runtime that finds none would stop at once with a file error. The
// user is told so beforehand, plainly (what is missing, where it was looked for, where the
// help tells how to install it), and chooses to start anyway or not. Each game is asked about
// at most once in a run of the program.
#include <QString>
#include <set>
#include <string>

class QWidget;

namespace velmora {

struct Services;

class RuntimePackageQuestion {
public:
    // services: runtimePackages (without it nothing is asked), wine and dialogs.
    explicit RuntimePackageQuestion(Services& services);

    // projectPath: the catalogue's project folder (CP932). True when the start goes on.
    bool AllowsStart(QWidget* owner, const std::string& projectPath, bool nativeRuntime,
                     const QString& caption);

private:
    Services& services_;
    std::set<std::string> asked_;
};

} // namespace velmora
