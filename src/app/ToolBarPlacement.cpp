/*
 * Turns saved pixel positions into Qt's lines of tool bars, and reads a bar's present position
 * back in the same strip coordinates.
 */
#include "app/ToolBarPlacement.h"

#include <QMenuBar>
#include <algorithm>

namespace velmora {
namespace {

// The top of the docking strip in the window's coordinates.
int StripTop(const QMainWindow& window) {
    const QWidget* menu = window.menuWidget();
    // bottom() is the menu's last pixel row, hence the + 1: a menu 22 high at y 0 gives 21 + 1 =
    // 22.
    return menu != nullptr && menu->isVisible() ? menu->geometry().bottom() + 1 : 0;
}

} // namespace

void ArrangeToolBars(QMainWindow& window, std::vector<std::pair<QToolBar*, ToolBarPlace>> bars) {
    std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) {
        if (a.second.Top != b.second.Top) {
            return a.second.Top < b.second.Top;
        }
        return a.second.Left < b.second.Left;
    });
    for (auto& [bar, place] : bars) {
        window.removeToolBarBreak(bar);
    }
    int lineTop = 0;
    bool first = true;
    for (auto& [bar, place] : bars) {
        // Read before the bar is moved and restored afterwards; isVisibleTo gives the bar's own
        // state even while the window is still hidden.
        bool visible = bar->isVisibleTo(&window);
        int height = std::max(bar->sizeHint().height(), 1);
        // Measured from the top of the line's first bar: with a height of 30, a bar 14 lower stays
        // in the line, one 15 lower starts a new one.
        if (!first && place.Top - lineTop >= height / 2) {
            window.addToolBarBreak(Qt::TopToolBarArea);
            lineTop = place.Top;
        }
        if (first) {
            lineTop = place.Top;
            first = false;
        }
        window.addToolBar(Qt::TopToolBarArea, bar); // moves it to the end of the area
        bar->setVisible(visible);
    }
}

ToolBarPlace PlaceOf(const QMainWindow& window, const QToolBar* bar) {
    ToolBarPlace place;
    place.Left = std::max(0, bar->x());
    place.Top = std::max(0, bar->y() - StripTop(window));
    return place;
}

} // namespace velmora
