/*
 * Paints one framed rectangle; both setters change the stored state and call update() to schedule
 * the repaint.
 */
#include "settings/ui/ColourSample.h"

#include <QPainter>

namespace velmora {

ColourSample::ColourSample(QWidget* parent) : QWidget(parent) {}

void ColourSample::SetFillColour(const QColor& colour) {
    fill_ = colour;
    transparent_ = false;
    update();
}

void ColourSample::SetTransparent() {
    transparent_ = true;
    update();
}

void ColourSample::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(transparent_ ? QBrush(Qt::NoBrush) : QBrush(fill_));
    // A 1-pixel pen also covers the far edge, so a 49 by 49 widget needs a 48 by 48 rectangle.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace velmora
