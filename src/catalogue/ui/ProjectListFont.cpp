/*
 * Holds a list's font value and puts it on the table: each change is stored first, then applied as
 * font, text colour and row height together.
 */
#include "catalogue/ui/ProjectListFont.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include "settings/ColourValue.h"
#include "settings/ui/QtColour.h"
#include "settings/ui/QtFont.h"

namespace velmora {

ProjectListFont::ProjectListFont(QTableView& list, int pointSize) : list_(list) {
    value_.Name = kListFontName;
    value_.Color = colour::DefaultTextColour;
    value_.Size = pointSize;
    Apply();
}

void ProjectListFont::Set(const ListFontValue& font) {
    value_ = font;
    Apply();
}

void ProjectListFont::Apply() {
    list_.setFont(ToQFont(value_));
    QPalette palette = list_.palette();
    palette.setColor(QPalette::Text, ToQColor(value_.Color, QApplication::palette(&list_)));
    list_.setPalette(palette);
    // Row height follows the new font: text 16 pixels high gives rows of 20.
    list_.verticalHeader()->setDefaultSectionSize(list_.fontMetrics().height() + 4);
}

} // namespace velmora
