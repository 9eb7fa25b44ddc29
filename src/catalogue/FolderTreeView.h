#pragma once
// What the folder tree asks of the view that shows it. The Qt tree view implements it; the
// core tree works without one (tests, and while a catalogue is read before the window exists).
namespace velmora {

class Folder;

class FolderTreeView {
public:
    virtual ~FolderTreeView() = default;
    virtual void ScrollIntoView(Folder* folder) = 0;
    virtual void Select(Folder* folder) = 0;
    virtual void StartEditing(Folder* folder) = 0;
    // Shows the folder's children (deeper levels keep their state).
    virtual void Expand(Folder* folder) = 0;
};

// Told before and after every change of the tree's shape, so that a view model can follow.
class FolderTreeObserver {
public:
    virtual ~FolderTreeObserver() = default;
    // parent is nullptr for the top level.
    virtual void BeginInsertFolder(Folder* parent, int row) = 0;
    virtual void EndInsertFolder() = 0;
    virtual void BeginRemoveFolder(Folder* parent, int row) = 0;
    virtual void EndRemoveFolder() = 0;
    // A folder moves from a row of one parent to a row of another (or the same); toRow counts
    // the rows as they are before the move.
    virtual void BeginMoveFolder(Folder* fromParent, int fromRow, Folder* toParent, int toRow) = 0;
    virtual void EndMoveFolder() = 0;
    virtual void FolderChanged(Folder* folder) = 0;
};

} // namespace velmora
