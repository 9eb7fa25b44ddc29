/*
 * Underlines the row under the mouse in an item view while switched on. The view's entered signal
 * records the row, initStyleOption underlines its font, and an event filter on the viewport
 * forgets it when the mouse leaves; hoveredRow_ is -1 when there is none.
 */
#include "catalogue/HotTrackDelegate.h"

#include <QAbstractItemView>
#include <QEvent>

namespace velmora {

HotTrackDelegate::HotTrackDelegate(QAbstractItemView& view)
    : QStyledItemDelegate(&view), view_(view) {
    view_.setItemDelegate(this);
    connect(&view_, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        if (enabled_ && index.row() != hoveredRow_) {
            hoveredRow_ = index.row();
            view_.viewport()->update();
        }
    });
    view_.viewport()->installEventFilter(this);
}

void HotTrackDelegate::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Without mouse tracking Qt emits entered only while a button is held.
    view_.setMouseTracking(enabled);
    hoveredRow_ = -1;
    view_.viewport()->update();
}

void HotTrackDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    // Called first, as it sets the font from the model and would overwrite the underline.
    QStyledItemDelegate::initStyleOption(option, index);
    if (enabled_ && index.row() == hoveredRow_) {
        option->font.setUnderline(true);
    }
}

bool HotTrackDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_.viewport() && event->type() == QEvent::Leave && hoveredRow_ >= 0) {
        hoveredRow_ = -1;
        view_.viewport()->update();
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace velmora
