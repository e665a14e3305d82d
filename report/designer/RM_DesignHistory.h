// The designer's undo and redo histories (100 entries each) and its own
// clipboard of copied objects, which lives for the process and serves
// every designer window after the one that copied. The histories are the
// shared ones over this engine's objects; this engine adds entries for a
// page's background picture and records every object a change touches,
// whatever its flags.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "designkit/DesignHistory.h"
#include "report/designer/RM_DesignSurface.h"

class TRMReport;

struct TRMHistoryAdapter {
    using View = TRMView;
    using Page = TRMPage;
    // The page's background picture with its place and size.
    struct PageState {
        TRMPictureData picture;
        int32_t bounds[4] = {0, 0, 0, 0};
    };
    static std::vector<std::unique_ptr<TRMView>>& Objects(TRMPage* page);
    static std::unique_ptr<TRMView> Clone(TRMView* v);
    static void Restore(TRMView* live, TRMView* copy);
    static void Insert(TRMPage* page, size_t at, std::unique_ptr<TRMView> v);
    // An object left out of a deletion or an order entry could not come
    // back, so none is.
    static bool Recorded(const TRMView*) { return true; }
    static bool IsChildBand(const TRMView* v);
    static std::string* ChildLink(TRMView* v);
    static PageState TakePageState(TRMPage* page);
    static void PutPageState(TRMPage* page, PageState&& state);
    // A sub-report's page goes with the sub-report: pages out of the report
    // at the indexes they were taken from (in taking order), and the page
    // each sub-report on them showed.
    struct PageSet {
        std::vector<std::pair<int, std::unique_ptr<TRMPage>>> pages;
        std::vector<std::pair<TRMSubReportView*, TRMPage*>> shown;
        bool empty() const { return pages.empty(); }
    };
    static std::vector<TRMPage*> OrphanedPages(TRMPage* page, const std::vector<TRMView*>& gone);
    static PageSet TakePages(TRMPage* page, const std::vector<TRMPage*>& pages);
    static std::vector<TRMPage*> PutPages(TRMPage* page, PageSet&& set);
    static int PageIndex(TRMPage* page);
};

class TRMDesignHistory : public TDesignHistory<TRMHistoryAdapter> {
public:
    // Records an entry of kind for the page's selected objects (every
    // object for ukOrder) and empties the redo history. With nothing to
    // record only the report is marked modified.
    void RecordUndo(TRMUndoKind kind, TRMPage* page, int pageIndex);
    // Records the page's background picture with its place and size, before
    // it is changed, and empties the redo history.
    void RecordBackPicture(TRMPage* page, int pageIndex) { RecordPage(page, pageIndex); }
};

// A page a cut took along with its sub-reports: the index it had in its
// report before the cut (what the cut sub-reports show), its own record
// and a stream per object on it, as the clipboard streams objects.
struct TRMCarriedPage {
    int index = 0;
    std::string page;
    std::vector<std::string> objects;
};
// The designer clipboard: one stream per copied object (type byte, class
// name, the object's own record), the page it came from and whether every
// object of that page was copied; after a cut, the pages that went with
// its sub-reports, so that a paste brings them back.
struct TRMDesignClipboard : TDesignClipboard {
    std::vector<TRMCarriedPage> Pages;
};
TRMDesignClipboard& RMDesignClipboard();
// Replaces the clipboard with the selected objects of the page (and no
// pages).
void RMCopySelection(TRMPage* page, int pageIndex);
// Adds to the clipboard the pages a cut took (their indexes before the
// cut, as the copied sub-reports show them).
void RMCarryPages(const std::vector<std::pair<int, TRMPage*>>& pages);
// After a paste of a cut: the pages the cut took, made afresh at the end of
// the page's report, with unique names for their objects; the pasted
// sub-reports, and those on the new pages, show them (and every other page
// where it stands since the cut). Returns the new pages; none when the
// clipboard carries none.
std::vector<TRMPage*> RMPasteCarriedPages(TRMPage* page, const std::vector<TRMView*>& pasted);
// Pastes the clipboard onto the surface's page with the group's top-left
// at (mx, my) on the grid of what shows (a whole page copied onto another
// page keeps its places). Names are made unique in the report; a band
// that may stand once on a page and is there already is dropped. Every
// stream is read before anything is added, so a class that cannot be made
// leaves the page as it was (and throws). Returns the pasted objects,
// selected; the caller records them as inserted.
std::vector<TRMView*> RMPasteClipboard(TRMDesignSurface& surface, int pageIndex, int mx, int my);
