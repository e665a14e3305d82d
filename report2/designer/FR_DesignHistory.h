// The designer's undo and redo stacks (100 steps each) and its clipboard
// of copied objects, which belongs to the program and serves every
// designer window after the one that copied. The stacks are the shared
// histories over this engine's objects; here objects flagged flNoUndo
// take no part in a step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "designkit/DesignHistory.h"
#include "report2/designer/FR_DesignSurface.h"

struct TfrHistoryAdapter {
    using View = TfrView;
    using Page = TfrPage;
    static std::vector<std::unique_ptr<TfrView>>& Objects(TfrPage* page) { return page->Views; }
    static std::unique_ptr<TfrView> Clone(TfrView* v) { return CloneReportObject(v); }
    static void Restore(TfrView* live, TfrView* copy) { live->Assign(copy); }
    static void Insert(TfrPage* page, size_t at, std::unique_ptr<TfrView> v) {
        page->Views.insert(page->Views.begin() + long(at), std::move(v));
    }
    static bool Recorded(const TfrView* v) { return !(v->Flags & TfrView::flNoUndo); }
    static bool IsChildBand(const TfrView* v);
    static std::string* ChildLink(TfrView* v);
};

class TfrDesignHistory : public TDesignHistory<TfrHistoryAdapter> {
public:
    static constexpr int kMaxSteps = kMaxEntries;
    // A step of kind for objects of the page (ukOrder: the whole page);
    // objects flagged flNoUndo are left out. Empties the redo stack. With
    // nothing to record only OnModified is called.
    void RecordStep(TfrUndoKind kind, TfrPage* page, int pageIndex, const std::vector<TfrView*>& objects) {
        Record(TDesignStep(kind), page, pageIndex, objects);
    }
};

// One stream per copied object: the type byte, the counted class name,
// the object's design record at the current stream version.
std::vector<std::string>& DesignerClipboard();
void ClearDesignerClipboard();
void CopySelection(TfrPage* page);
// Pastes the clipboard onto the surface's page: one-per-page add-ins that
// are there already are left out, names are made unique in the report, a
// band that stands once on a page and is there already is dropped (a
// child band with a message, since the band editors let it repeat), the
// set is placed at the scrolled view's top-left on the grid, or at a
// selected band's top. Returns the pasted objects, selected.
std::vector<TfrView*> PasteClipboard(TfrDesignSurface& surface);
