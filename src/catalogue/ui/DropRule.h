#pragma once
// What a drop on one of the catalogue's views may do, decided by the owner of the view's model:
// the dragged data, the action (move or copy), the row and parent where it would land as the
// view reports them, and whether to carry the drop out or only to say whether it can be.
#include <QModelIndex>
#include <QStringList>
#include <Qt>
#include <functional>

class QMimeData;

namespace velmora {

struct DropRule {
    QStringList types; // the MIME types a drop may carry
    std::function<bool(const QMimeData& data, Qt::DropAction action, int row,
                       const QModelIndex& parent, bool apply)>
        decide;
};

} // namespace velmora
