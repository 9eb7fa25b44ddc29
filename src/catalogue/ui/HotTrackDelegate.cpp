/*
 * Adjusts how list cells are drawn: paths are elided in the middle and the hovered row is
 * underlined. The view's entered signal sets the hovered row, leaving the viewport clears it, and
 * each change repaints so that initStyleOption can apply it.
 */
#include "catalogue/ui/HotTrackDelegate.h"

#include <QAbstractItemView>
#include <QEvent>

#include "catalogue/ProjectOrder.h"

namespace velmora {

HotTrackDelegate::HotTrackDelegate(QAbstractItemView& view)
    : QStyledItemDelegate(&view), view_(view), viewport_(view.viewport()) {
    // The view takes no ownership here; it deletes this object as its parent.
    view_.setItemDelegate(this);
    connect(&view_, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        // Moving between cells of the same row needs no repaint.
        if (enabled_ && index.row() != hoveredRow_) {
            hoveredRow_ = index.row();
            view_.viewport()->update();
        }
    });
    viewport_->installEventFilter(this);
}

void HotTrackDelegate::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Without tracking, Qt sends mouse moves only while a button is held.
    view_.setMouseTracking(enabled);
    hoveredRow_ = -1;
    view_.viewport()->update();
}

void HotTrackDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    // The base fills the option from the index, possibly replacing the font, so it has to run
    // before the changes below.
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == PathColumn) {
        option->textElideMode = Qt::ElideMiddle;
    }
    if (enabled_ && index.row() == hoveredRow_) {
        option->font.setUnderline(true);
    }
}

bool HotTrackDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Only the viewport is touched here: its events also arrive while the view is being
    // destroyed, when the view itself must not be used any more.
    if (viewport_ != nullptr && watched == viewport_ && event->type() == QEvent::Leave &&
        hoveredRow_ >= 0) {
        hoveredRow_ = -1;
        viewport_->update();
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

} // namespace velmora
