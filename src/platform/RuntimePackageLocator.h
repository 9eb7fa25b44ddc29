#pragma once
// Where each runtime finds the RPG Maker 2000 RTP on this desktop: the Windows runtime through
// the Wine prefix's registry (read from its registry files, whose folders are looked for
// through the prefix's drives), the native interpreter in its own places.
#include "platform/WineEnvironment.h"
#include "wine/RuntimePackage.h"

namespace velmora {

class RuntimePackageLocator {
public:
    virtual ~RuntimePackageLocator() = default;
    virtual wine::RuntimePackageSearch ForWine(const WineEnvironment& wine) = 0;
    virtual wine::RuntimePackageSearch ForNative() = 0;
};

// From the prefix's user.reg and system.reg, and the environment's variables.
class LinuxRuntimePackageLocator : public RuntimePackageLocator {
public:
    wine::RuntimePackageSearch ForWine(const WineEnvironment& wine) override;
    wine::RuntimePackageSearch ForNative() override;
};

} // namespace velmora
