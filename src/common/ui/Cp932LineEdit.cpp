/*
 * Keeps the given bytes beside the text shown for them, and compares texts to decide which to
 * return.
 */
#include "common/ui/Cp932LineEdit.h"

#include "common/ui/QtText.h"

namespace velmora {

Cp932LineEdit::Cp932LineEdit(QWidget* parent) : QLineEdit(parent) {}

void Cp932LineEdit::SetCp932Text(const std::string& text) {
    given_ = text;
    shown_ = ToQString(text);
    setText(shown_);
}

std::optional<std::string> Cp932LineEdit::Cp932Text() const {
    // Undoing an edit by hand also brings the original bytes back.
    if (text() == shown_) {
        return given_;
    }
    return FromQString(text());
}

} // namespace velmora
