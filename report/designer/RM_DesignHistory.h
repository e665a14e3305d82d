// The designer's undo and redo histories (100 entries each) and its own
// clipboard of copied objects, which lives for the process and serves
// every designer window after the one that copied.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report/designer/RM_DesignSurface.h"

class TRMReport;

class TRMDesignHistory {
public:
    static constexpr int kMaxEntries = 100;
    TRMDesignHistory();
    ~TRMDesignHistory();

    // Records an entry of kind for the page's selected objects (every
    // object for ukOrder) and empties the redo history. With nothing to
    // record only the report is marked modified.
    void RecordUndo(TRMUndoKind kind, TRMPage* page, int pageIndex);
    // Records the page's background picture with its place and size, before
    // it is changed, and empties the redo history.
    void RecordBackPicture(TRMPage* page, int pageIndex);
    // Apply the newest entry and push its reverse onto the other history;
    // false when empty or when the entry belongs to another page (it waits
    // there).
    bool Undo(TRMPage* page, int pageIndex);
    bool Redo(TRMPage* page, int pageIndex);
    int UndoCount() const { return int(undo_.size()); }
    int RedoCount() const { return int(redo_.size()); }
    void ClearUndo() { undo_.clear(); }
    void ClearRedo() { redo_.clear(); }
    void Clear() {
        ClearUndo();
        ClearRedo();
    }
    // A change was recorded (the report is modified now).
    std::function<void()> OnModified;

private:
    struct Record {
        uint32_t id = 0;
        std::unique_ptr<TRMView> copy;
        int index = -1;
    };
    struct Entry {
        TRMUndoKind kind = ukChanged;
        int page = 0;
        std::vector<Record> records;
        // For ukOrder: the whole list's IDs in their order.
        std::vector<uint32_t> order;
        // For ukBackPicture: the page's background as it was.
        TRMPictureData picture;
        int32_t pictureBounds[4] = {0, 0, 0, 0};
        // For ukDeleted and its reverse: the bands (by ID) whose child
        // band is among the objects, with the name they link to; the
        // deletion clears these links, so the step gives them back.
        std::vector<std::pair<uint32_t, std::string>> links;
    };
    void pushBackPicture(std::vector<Entry>& buffer, TRMPage* page, int pageIndex);
    void push(std::vector<Entry>& buffer, TRMUndoKind kind, int pageIndex,
              const std::vector<std::pair<TRMView*, int>>& pairs, TRMPage* page);
    bool apply(std::vector<Entry>& from, std::vector<Entry>& to, TRMPage* page, int pageIndex);
    std::vector<Entry> undo_, redo_;
};

// The designer clipboard: one stream per copied object (type byte, class
// name, the object's own record), the page it came from and whether every
// object of that page was copied.
struct TRMDesignClipboard {
    std::vector<std::string> Streams;
    int CopyPageIndex = -1;
    bool CopiedWholePage = false;
};
TRMDesignClipboard& RMDesignClipboard();
// Replaces the clipboard with the selected objects of the page.
void RMCopySelection(TRMPage* page, int pageIndex);
// Pastes the clipboard onto the surface's page with the group's top-left
// at (mx, my) on the grid of what shows (a whole page copied onto another
// page keeps its places). Names are made unique in the report; a band
// that may stand once on a page and is there already is dropped. Every
// stream is read before anything is added, so a class that cannot be made
// leaves the page as it was (and throws). Returns the pasted objects,
// selected; the caller records them as inserted.
std::vector<TRMView*> RMPasteClipboard(TRMDesignSurface& surface, int pageIndex, int mx, int my);
