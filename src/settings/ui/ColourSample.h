#pragma once
// ColourSample, the preferences dialog's colour sample "Color_Sample": a rectangle filled with
// the colour the scroll bars describe, or only its outline on the dialog's background while
// the fill is transparent.
#include <QColor>
#include <QWidget>

namespace velmora {

class ColourSample : public QWidget {
    Q_OBJECT
public:
    explicit ColourSample(QWidget* parent = nullptr);

    // Setting a fill colour also makes a transparent fill solid again.
    void SetFillColour(const QColor& colour);
    void SetTransparent();
    bool IsTransparent() const { return transparent_; }
    QColor FillColour() const { return fill_; }

    QSize sizeHint() const override { return {49, 49}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
    bool transparent_ = false;
};

} // namespace velmora
