// The designer's undo and redo stacks (100 steps each) and its clipboard
// of copied objects, which belongs to the program and serves every
// designer window after the one that copied. The stacks are the shared
// histories over this engine's objects; here objects flagged flNoUndo
// take no part in a step. A sub-report's page comes and goes with it as
// in the other designer (designkit/SubReportPages.h); this engine prints a
// page once however many sub-reports show it, so no two may.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "designkit/DesignHistory.h"
#include "designkit/SubReportPages.h"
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
    // A band's child band and a group header's data band.
    static std::vector<designkit::TDesignNameLink<TfrView>> NameLinks(TfrView* v);
    static bool IsDataBand(const TfrView* v);
    // A text's lines and highlight condition, and every object's script.
    static std::vector<designkit::TDesignExpressionLines> ExpressionLines(TfrView* v);

    // Sub-report pages, over the report being designed (CurrentReport).
    using Pages = TfrPages;
    static constexpr bool kShownOnce = true;
    static TfrPages* PagesOf(TfrPage* page);
    static int Count(TfrPages& pages) { return pages.Count(); }
    static TfrPage* At(TfrPages& pages, int i) { return pages[i]; }
    static std::unique_ptr<TfrPage> TakePage(TfrPages& pages, int i) { return pages.Release(i); }
    static void InsertPage(TfrPages& pages, int i, std::unique_ptr<TfrPage> page) { pages.Insert(i, std::move(page)); }
    static int* SubPage(TfrView* v);
    static uint64_t Serial(const TfrPage* page) { return page->Serial; }
    static std::string PageRecord(TfrPage* page);
    static std::string ObjectRecord(TfrView* v);
    static std::unique_ptr<TfrPage> ReadPage(const std::string& bytes);
    static std::unique_ptr<TfrView> ReadObject(const std::string& bytes);
    static TfrView* AddObject(TfrPage* page, std::unique_ptr<TfrView> v);
    static void PreparePastedPage(TfrPage* host, TfrPage* made);
    // What the histories ask: a deleted sub-report's page goes in the same
    // step.
    using PageSet = designkit::TSubReportPageSet<TfrHistoryAdapter>;
    static std::vector<TfrPage*> OrphanedPages(TfrPage* page, const std::vector<TfrView*>& gone) {
        return designkit::OrphanedSubReportPages<TfrHistoryAdapter>(page, gone);
    }
    static PageSet TakePages(TfrPage* page, const std::vector<TfrPage*>& pages) {
        return designkit::TakeSubReportPages<TfrHistoryAdapter>(page, pages);
    }
    static std::vector<TfrPage*> PutPages(TfrPage* page, PageSet&& set) {
        return designkit::PutSubReportPages<TfrHistoryAdapter>(page, std::move(set));
    }
    static int PageIndex(TfrPage* page) { return designkit::SubReportPageIndex<TfrHistoryAdapter>(page); }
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
// The selected objects of the page, and the pages their sub-reports show
// (and those shown from there) as they stand.
void CopySelection(TfrPage* page);
// Every page the clipboard carries read afresh, before a paste changes
// anything: whatever cannot be read raises then.
std::vector<designkit::TDesignPageCopy<TfrHistoryAdapter>> ReadCarriedPages();
// After a paste onto page: each pasted sub-report shows the page its copy
// showed where that page still stands unchanged, leads not back to page
// and no other sub-report shows it; otherwise a copy of it made for the
// paste (see designkit::PasteCarriedPages). Returns the pages made.
std::vector<TfrPage*> PasteCarriedPages(TfrPage* page, const std::vector<TfrView*>& pasted,
                                        std::vector<designkit::TDesignPageCopy<TfrHistoryAdapter>> copies);
// Pastes the clipboard onto the surface's page: one-per-page add-ins that
// are there already are left out, names are made unique in the report, a
// band that stands once on a page and is there already is dropped (a
// child band with a message, since the band editors let it repeat), the
// set is placed at the scrolled view's top-left on the grid, or at a
// selected band's top. Returns the pasted objects, selected.
std::vector<TfrView*> PasteClipboard(TfrDesignSurface& surface);
