#pragma once
// The program's one version, as the About box, --version and the package show it: the
// project's version, followed by "+git." and the commit when it was built from a git checkout
// ("3.20", "3.20+git.1a2b3c4").

namespace velmora {

const char* ProgramVersion();

} // namespace velmora
