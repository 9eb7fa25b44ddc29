/*
 * Beeps, then blocks in a stack-built About box whose result is not looked at.
 */
#include "about/ui/AboutSoftware.h"

#include "about/ui/TVersionForm.h"
#include "platform/Services.h"

namespace velmora {

void AboutSoftware(Services& services, QWidget* owner) {
    services.sound->Beep();
    TVersionForm box(services, owner);
    box.exec();
}

} // namespace velmora
