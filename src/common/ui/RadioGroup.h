#pragma once
// RadioGroup, a framed group of radio buttons, one above the other, of which at most one is
// chosen: ItemIndex is the chosen item's index, -1 for none. A value below -1 chooses none
// and one past the last item chooses the last, so a stored value out of range still shows.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

namespace velmora {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const;
    int Count() const;

signals:
    // The chosen item changed, by the user or by SetItemIndex.
    void ItemIndexChanged(int index);

private:
    QButtonGroup buttons_;
};

} // namespace velmora
