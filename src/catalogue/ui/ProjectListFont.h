#pragma once
// The project list's own font as the settings see it: name (CP932, kept as stored), colour
// (a stored colour number, system colours included), size in points, style and pitch. Setting
// it changes the list's font and text colour at once.
#include "settings/ListFontBinding.h"

class QTableView;

namespace velmora {

class ProjectListFont : public ListFontBinding {
public:
    // The list starts with "ＭＳ Ｐゴシック", the system text colour and the given size.
    ProjectListFont(QTableView& list, int pointSize);
    ListFontValue Get() const override { return value_; }
    void Set(const ListFontValue& font) override;

private:
    void Apply();
    QTableView& list_;
    ListFontValue value_;
};

} // namespace velmora
