/*
 * Turns the tracker's verdicts into a selection: one pass over the rows gathers runs of missing
 * projects into ranges, and the focus and the selection are then each set once.
 */
#include "catalogue/ui/MissingProjectSelection.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace velmora {

MissingProjectSelection::MissingProjectSelection(ProjectListController& rows,
                                                 const ProjectStatusTracker& status)
    : rows_(rows), status_(status) {}

int MissingProjectSelection::SelectMissingProjects() {
    QTableView& view = rows_.View();
    QAbstractItemModel* model = view.model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection selection;
    int first = -1;
    int count = 0;
    const int rowCount = rows_.RowCount();
    // Runs of neighbouring rows as one range each: a folder of many gone projects stays quick.
    for (int row = 0; row < rowCount; ++row) {
        const TCustomItem* entry = rows_.EntryAt(row);
        if (entry == nullptr || !status_.IsMissing(*entry)) {
            continue;
        }
        int last = row;
        while (last + 1 < rowCount) {
            const TCustomItem* next = rows_.EntryAt(last + 1);
            if (next == nullptr || !status_.IsMissing(*next)) {
                break;
            }
            ++last;
        }
        // With rows 2, 3, 4 and 7 missing, the ranges are 2 to 4 and 7 to 7, and count becomes 3,
        // then 4.
        selection.select(model->index(row, 0), model->index(last, lastColumn));
        count += last - row + 1;
        if (first < 0) {
            first = row;
        }
        // The loop's increment goes on behind the run, so no row is counted twice.
        row = last;
    }
    if (first >= 0) {
        // NoUpdate moves only the focus and leaves the selecting to the call below.
        view.selectionModel()->setCurrentIndex(model->index(first, 0),
                                               QItemSelectionModel::NoUpdate);
        view.scrollTo(model->index(first, 0));
    }
    // The ranges span all columns, so whole rows are selected without the Rows flag.
    view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    return count;
}

} // namespace velmora
