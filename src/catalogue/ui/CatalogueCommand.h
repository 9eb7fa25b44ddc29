#pragma once
// One step of the catalogue's history on the QUndoStack: a change that has already been made
// when the command is pushed (its first redo does nothing), taken back by undo and made again
// by redo, each showing where it happened.
#include <QUndoCommand>
#include <memory>

#include "catalogue/CatalogueChange.h"

namespace velmora {

class CatalogueHistory;

class CatalogueCommand : public QUndoCommand {
public:
    CatalogueCommand(CatalogueHistory& history, std::unique_ptr<CatalogueChange> change,
                     const QString& text);

    void undo() override;
    void redo() override;

private:
    CatalogueHistory& history_;
    std::unique_ptr<CatalogueChange> change_;
    bool made_ = true; // the change is made, as the first redo finds it
};

} // namespace velmora
