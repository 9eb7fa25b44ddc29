/*
 * Maps a button group to an item index by giving each button its position as id. Clicks and
 * SetItemIndex reach ItemIndexChanged through idToggled, except that clearing the choice emits the
 * signal directly.
 */
#include "common/ui/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velmora {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_.addButton(button, i);
        layout->addWidget(button);
    }
    connect(&buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change of choice toggles two buttons, the old one off and the new one on; this test
        // makes one signal of it.
        if (checked) {
            emit ItemIndexChanged(id);
        }
    });
}

int RadioGroup::ItemIndex() const {
    return buttons_.checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    // With no items both bounds are -1, so the index becomes -1.
    index = std::clamp(index, -1, Count() - 1);
    if (index == ItemIndex()) {
        return;
    }
    if (index < 0) {
        // An exclusive group never lets its last checked button go.
        buttons_.setExclusive(false);
        // checkedButton() is not null here, because ItemIndex() differed from -1 above.
        buttons_.checkedButton()->setChecked(false);
        buttons_.setExclusive(true);
        emit ItemIndexChanged(-1);
        return;
    }
    buttons_.button(index)->setChecked(true);
}

QRadioButton* RadioGroup::Item(int index) const {
    return qobject_cast<QRadioButton*>(buttons_.button(index));
}

int RadioGroup::Count() const {
    return static_cast<int>(buttons_.buttons().size());
}

} // namespace velmora
