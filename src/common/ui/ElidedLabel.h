#pragma once
// A label for one line too long for its width, such as a folder path: it shows the text
// shortened in the middle, so that its start and its last part (the folder's own name) stay
// readable, and never asks for more width than it has. text() stays the whole text.
#include <QLabel>

namespace velmora {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as it is drawn at the present width.
    QString ShownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
