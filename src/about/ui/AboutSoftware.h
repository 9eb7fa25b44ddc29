#pragma once
// The Help menu's "バージョン情報(&A)...": a beep, then the About box, shown modally and
// disposed of when it closes.
class QWidget;

namespace velmora {

struct Services;

void AboutSoftware(Services& services, QWidget* owner);

} // namespace velmora
