// The designer's undo and redo histories (100 entries each) and its own
// clipboard of copied objects, which lives for the process and serves
// every designer window after the one that copied. The histories are the
// shared ones over this engine's objects; this engine adds entries for a
// page's background picture and records every object a change touches,
// whatever its flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designkit/DesignHistory.h"
#include "designkit/SubReportPages.h"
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
    // A band's child band and data band, a text's master text and a total's
    // data band.
    static std::vector<designkit::TDesignNameLink<TRMView>> NameLinks(TRMView* v);
    static bool IsDataBand(const TRMView* v);
    // A text's lines (any object's, which expand the same way), its
    // scripts and a text's highlight condition.
    static std::vector<designkit::TDesignExpressionLines> ExpressionLines(TRMView* v);
    static PageState TakePageState(TRMPage* page);
    static void PutPageState(TRMPage* page, PageState&& state);
    // A sub-report's page goes with the sub-report (designkit/SubReportPages.h).
    // This engine prints a page for each sub-report that shows it.
    using Pages = TRMPages;
    static constexpr bool kShownOnce = false;
    static TRMPages* PagesOf(TRMPage* page);
    static int Count(TRMPages& pages) { return pages.Count(); }
    static TRMPage* At(TRMPages& pages, int i) { return pages[i]; }
    static std::unique_ptr<TRMPage> TakePage(TRMPages& pages, int i) { return pages.Take(i); }
    static void InsertPage(TRMPages& pages, int i, std::unique_ptr<TRMPage> page) { pages.Insert(i, std::move(page)); }
    static int* SubPage(TRMView* v);
    static uint64_t Serial(const TRMPage* page) { return page->Serial; }
    static std::string PageRecord(TRMPage* page);
    static std::string ObjectRecord(TRMView* v);
    static std::unique_ptr<TRMPage> ReadPage(const std::string& bytes);
    static std::unique_ptr<TRMView> ReadObject(const std::string& bytes);
    static TRMView* AddObject(TRMPage* page, std::unique_ptr<TRMView> v);
    static void PreparePastedPage(TRMPage* host, TRMPage* made);
    using PageSet = designkit::TSubReportPageSet<TRMHistoryAdapter>;
    static std::vector<TRMPage*> OrphanedPages(TRMPage* page, const std::vector<TRMView*>& gone) {
        return designkit::OrphanedSubReportPages<TRMHistoryAdapter>(page, gone);
    }
    static PageSet TakePages(TRMPage* page, const std::vector<TRMPage*>& pages) {
        return designkit::TakeSubReportPages<TRMHistoryAdapter>(page, pages);
    }
    static std::vector<TRMPage*> PutPages(TRMPage* page, PageSet&& set) {
        return designkit::PutSubReportPages<TRMHistoryAdapter>(page, std::move(set));
    }
    static int PageIndex(TRMPage* page) { return designkit::SubReportPageIndex<TRMHistoryAdapter>(page); }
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

// The designer clipboard: one stream per copied object (type byte, class
// name, the object's own record), the page it came from and whether every
// object of that page was copied; and the pages the copied sub-reports
// show, so that a paste can show them wherever it goes and whatever
// became of them meanwhile.
struct TRMDesignClipboard : TDesignClipboard {
    std::vector<designkit::TDesignCarriedPage> Pages;
};
TRMDesignClipboard& RMDesignClipboard();
// Replaces the clipboard with the selected objects of the page and the
// pages their sub-reports show, and those shown from there.
void RMCopySelection(TRMPage* page, int pageIndex);
// A carried page read afresh, in no report yet.
using TRMPageCopy = designkit::TDesignPageCopy<TRMHistoryAdapter>;
// Every carried page read afresh, in the clipboard's order, before a paste
// changes anything: a class that cannot be made raises then.
std::vector<TRMPageCopy> RMReadCarriedPages();
// After a paste onto page: every pasted sub-report shows the page its copy
// showed. That page itself where it still stands in page's report as it
// was copied and does not lead back (through the sub-reports on it and on
// the pages they show) to the page the sub-report stands on; otherwise a
// copy of it from the clipboard, made once per paste at the end of the
// report with unique names for its objects, whose own sub-reports are
// given their pages the same way. A sub-report whose page was not carried,
// or could only show a page leading back to itself, shows none (-1).
// copies: what RMReadCarriedPages read before the paste. Returns the pages
// made, which the report owns.
std::vector<TRMPage*> RMPasteCarriedPages(TRMPage* page, const std::vector<TRMView*>& pasted,
                                          std::vector<TRMPageCopy> copies);
// Pastes the clipboard onto the surface's page with the group's top-left
// at (mx, my) on the grid of what shows (a whole page copied onto another
// page keeps its places). Names are made unique in the report; a band
// that may stand once on a page and is there already is dropped. Every
// stream is read before anything is added, so a class that cannot be made
// leaves the page as it was (and throws). Returns the pasted objects,
// selected; the caller records them as inserted.
std::vector<TRMView*> RMPasteClipboard(TRMDesignSurface& surface, int pageIndex, int mx, int my);
