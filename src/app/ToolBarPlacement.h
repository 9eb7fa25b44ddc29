#pragma once
// Tool-bar positions as the settings file keeps them (pixels: the left and top of each bar in
// the docking strip) mapped onto Qt's tool-bar area, which places bars in lines and orders
// them within a line: bars whose tops lie within half a bar's height share a line, lines go
// by their tops, bars in a line by their lefts. Saving takes each bar's present left and top
// in the strip, so a close and a start give the same arrangement.
#include <QMainWindow>
#include <QToolBar>
#include <utility>
#include <vector>

#include "settings/LayoutValues.h"

namespace velmora {

void ArrangeToolBars(QMainWindow& window, std::vector<std::pair<QToolBar*, ToolBarPlace>> bars);
ToolBarPlace PlaceOf(const QMainWindow& window, const QToolBar* bar);

} // namespace velmora
