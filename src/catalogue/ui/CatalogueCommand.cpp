/*
 * Passes the undo stack's calls on to the held change and gives each result to the history to
 * show, with made_ keeping redo from repeating a change that already stands.
 */
#include "catalogue/ui/CatalogueCommand.h"

#include "catalogue/ui/CatalogueHistory.h"

namespace velmora {

CatalogueCommand::CatalogueCommand(CatalogueHistory& history,
                                   std::unique_ptr<CatalogueChange> change, const QString& text)
    : QUndoCommand(text), history_(history), change_(std::move(change)) {}

void CatalogueCommand::undo() {
    made_ = false;
    history_.Show(change_->Undo(history_.Tree()));
}

void CatalogueCommand::redo() {
    if (made_) {
        return; // pushed after the change was made
    }
    made_ = true;
    history_.Show(change_->Redo(history_.Tree()));
}

} // namespace velmora
