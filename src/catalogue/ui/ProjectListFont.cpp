#include "catalogue/ui/ProjectListFont.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include "common/ui/JapaneseFont.h"
#include "common/ui/QtText.h"
#include "settings/ColourValue.h"
#include "settings/ui/QtColour.h"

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
    list_.setFont(JapaneseFont(ToQString(value_.Name), value_.Size > 0 ? value_.Size : 9));
    QPalette palette = list_.palette();
    palette.setColor(QPalette::Text, ToQColor(value_.Color, QApplication::palette(&list_)));
    list_.setPalette(palette);
    list_.verticalHeader()->setDefaultSectionSize(list_.fontMetrics().height() + 4);
}

} // namespace velmora
