#pragma once
// TitleCheckBox, a check box that stands over a group box's title and so serves as the box's
// title: it keeps its place there when the box moves, resizes or changes its font or style,
// and hides the title's own text and the frame line behind it.
#include <QCheckBox>

class QGroupBox;

namespace velmora {

class TitleCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TitleCheckBox(const QString& text, QGroupBox* group);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    QGroupBox* group_;
};

} // namespace velmora
