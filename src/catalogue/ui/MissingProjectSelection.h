#pragma once
// MissingProjectSelection, the Edit menu's 見つからないプロジェクトを選択: the rows whose
// projects are known to be gone become the selection, so that the list's Delete removes their
// entries (never anything on disk). With none gone the selection is emptied, so that a Delete
// after it cannot remove entries the user chose before.
#include "catalogue/ui/ProjectListController.h"
#include "catalogue/ui/ProjectStatusTracker.h"

namespace velmora {

class MissingProjectSelection {
public:
    MissingProjectSelection(ProjectListController& rows, const ProjectStatusTracker& status);

    // The rows selected; the first of them takes the focus and is scrolled into view.
    int SelectMissingProjects();

private:
    ProjectListController& rows_;
    const ProjectStatusTracker& status_;
};

} // namespace velmora
