#pragma once
// The project list's cells: a path too long for its column is shortened in the middle, so
// that the project's own folder name stays in view; with hot tracking on, the row under the
// resting mouse pointer is underlined.
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace velmora {

class HotTrackDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit HotTrackDelegate(QAbstractItemView& view);
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView& view_;
    QPointer<QWidget> viewport_;
    bool enabled_ = false;
    int hoveredRow_ = -1;
};

} // namespace velmora
