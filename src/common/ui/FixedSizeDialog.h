#pragma once
// Dialogs of one size: they take the size their layout asks for (or the one they were given)
// and their frame offers no maximise or minimise button, since there is nothing more to show.
// Call it once the dialog's controls are laid out.
class QDialog;

namespace velmora {

void MakeFixedSize(QDialog& dialog);

} // namespace velmora
