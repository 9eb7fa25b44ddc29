#include "about/ProgramVersion.h"

namespace velmora {

const char* ProgramVersion() {
    // Set by the build for this file alone (cmake/ProgramVersion.cmake), so that a new commit
    // compiles nothing else anew.
    return VELMORA_VERSION;
}

} // namespace velmora
