#include "common/ui/TitleCheckBox.h"

#include <QEvent>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace velmora {

TitleCheckBox::TitleCheckBox(const QString& text, QGroupBox* group)
    : QCheckBox(text, group), group_(group) {
    // The box's background, so that the frame line does not run through the text.
    setAutoFillBackground(true);
    group_->installEventFilter(this);
    Place();
}

bool TitleCheckBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == group_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest:
            Place();
            break;
        default:
            break;
        }
    }
    return QCheckBox::eventFilter(watched, event);
}

void TitleCheckBox::Place() {
    QStyleOptionGroupBox option;
    option.initFrom(group_);
    option.text = group_->title();
    option.lineWidth = 1;
    option.textAlignment = group_->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = group_->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, group_);
    const QSize size = sizeHint();
    // The indicator goes where the title's text begins, the check box centred on its line.
    setGeometry(QRect(
        QPoint(std::max(0, title.left() - 2), std::max(0, title.center().y() - size.height() / 2)),
        size));
    raise();
}

} // namespace velmora
