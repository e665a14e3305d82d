#include "report/designer/RM_DesignHistory.h"

#include <algorithm>
#include <utility>

#include "SysUtils.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"

std::vector<std::unique_ptr<TRMView>>& TRMHistoryAdapter::Objects(TRMPage* page) { return page->Objects; }

std::unique_ptr<TRMView> TRMHistoryAdapter::Clone(TRMView* v) {
    auto c = RMCreateObject(v->ObjectType, v->ClassName());
    c->Assign(v);
    c->ID = v->ID;
    return c;
}

void TRMHistoryAdapter::Restore(TRMView* live, TRMView* copy) {
    const uint32_t id = live->ID;
    live->Assign(copy);
    live->ID = id;
}

void TRMHistoryAdapter::Insert(TRMPage* page, size_t at, std::unique_ptr<TRMView> v) {
    v->Parent = page;
    page->Objects.insert(page->Objects.begin() + long(at), std::move(v));
}

bool TRMHistoryAdapter::IsChildBand(const TRMView* v) {
    auto* b = dynamic_cast<const TRMBandView*>(v);
    return b && b->BandType() == bkChild;
}

std::string* TRMHistoryAdapter::ChildLink(TRMView* v) {
    auto* b = dynamic_cast<TRMBandView*>(v);
    return b ? &b->ChildBand : nullptr;
}

TRMHistoryAdapter::PageState TRMHistoryAdapter::TakePageState(TRMPage* page) {
    PageState s;
    s.picture = page->BackPicture;
    s.bounds[0] = page->BackGroundLeft;
    s.bounds[1] = page->BackGroundTop;
    s.bounds[2] = page->BackGroundWidth;
    s.bounds[3] = page->BackGroundHeight;
    return s;
}

void TRMHistoryAdapter::PutPageState(TRMPage* page, PageState&& s) {
    page->BackPicture = std::move(s.picture);
    page->BackGroundLeft = s.bounds[0];
    page->BackGroundTop = s.bounds[1];
    page->BackGroundWidth = s.bounds[2];
    page->BackGroundHeight = s.bounds[3];
}

// ------------------------------------------------------------ sub-report pages

namespace {

TRMSubReportView* AsSubReport(TRMView* v) {
    return v && v->ObjectType == rmgtSubReport ? dynamic_cast<TRMSubReportView*>(v) : nullptr;
}

int IndexIn(TRMPages& pages, const TRMPage* page) {
    for (int i = 0; i < pages.Count(); ++i)
        if (pages[i] == page) return i;
    return -1;
}

// Every sub-report on the report's pages with the page it shows (none for
// an index past the pages).
std::vector<std::pair<TRMSubReportView*, TRMPage*>> ShownPages(TRMPages& pages) {
    std::vector<std::pair<TRMSubReportView*, TRMPage*>> shown;
    for (int p = 0; p < pages.Count(); ++p)
        for (auto& o : pages[p]->Objects)
            if (TRMSubReportView* sub = AsSubReport(o.get()))
                shown.emplace_back(sub, sub->SubPage >= 0 && sub->SubPage < pages.Count() ? pages[sub->SubPage]
                                                                                           : nullptr);
    return shown;
}

// The sub-reports show the pages they showed at their new indexes.
void ShowAgain(TRMPages& pages, const std::vector<std::pair<TRMSubReportView*, TRMPage*>>& shown) {
    for (const auto& [sub, target] : shown)
        if (int i = target ? IndexIn(pages, target) : -1; i >= 0) sub->SubPage = i;
}

} // namespace

std::vector<TRMPage*> TRMHistoryAdapter::OrphanedPages(TRMPage* page, const std::vector<TRMView*>& gone) {
    if (!page || !page->Report) return {};
    TRMPages& pages = page->Report->Pages;
    std::vector<TRMPage*> going;
    std::vector<TRMView*> leaving = gone;
    const auto isGoing = [&](const TRMPage* p) { return std::find(going.begin(), going.end(), p) != going.end(); };
    // A page going takes its own sub-reports with it, whose pages may then
    // be shown by nothing either.
    for (size_t k = 0; k < leaving.size(); ++k) {
        TRMSubReportView* sub = AsSubReport(leaving[k]);
        if (!sub || sub->SubPage < 0 || sub->SubPage >= pages.Count()) continue;
        TRMPage* target = pages[sub->SubPage];
        if (target == page || isGoing(target)) continue;
        bool shownStill = false;
        for (int p = 0; p < pages.Count() && !shownStill; ++p) {
            if (isGoing(pages[p])) continue;
            for (auto& o : pages[p]->Objects)
                if (TRMSubReportView* other = AsSubReport(o.get()); other && other->SubPage == sub->SubPage)
                    shownStill = true;
        }
        if (shownStill) continue;
        going.push_back(target);
        for (auto& o : target->Objects) leaving.push_back(o.get());
    }
    return going;
}

TRMHistoryAdapter::PageSet TRMHistoryAdapter::TakePages(TRMPage* page, const std::vector<TRMPage*>& taken) {
    PageSet set;
    if (!page || !page->Report) return set;
    TRMPages& pages = page->Report->Pages;
    auto shown = ShownPages(pages);
    for (TRMPage* p : taken)
        if (int i = IndexIn(pages, p); i >= 0 && p != page) set.pages.emplace_back(i, pages.Take(i));
    // The sub-reports that went with their pages show again what they
    // showed once their pages are back; the others at once.
    std::vector<std::pair<TRMSubReportView*, TRMPage*>> staying;
    for (auto& entry : shown) {
        const bool away = std::any_of(set.pages.begin(), set.pages.end(), [&](const auto& t) {
            return t.second->IndexOf(entry.first) >= 0;
        });
        (away ? set.shown : staying).push_back(entry);
    }
    ShowAgain(pages, staying);
    return set;
}

std::vector<TRMPage*> TRMHistoryAdapter::PutPages(TRMPage* page, PageSet&& set) {
    std::vector<TRMPage*> back;
    if (!page || !page->Report) return back;
    TRMPages& pages = page->Report->Pages;
    auto shown = ShownPages(pages);
    // In the reverse of the taking order, each at the index it left.
    for (auto it = set.pages.rbegin(); it != set.pages.rend(); ++it) {
        back.insert(back.begin(), it->second.get());
        pages.Insert(it->first, std::move(it->second));
    }
    ShowAgain(pages, shown);
    ShowAgain(pages, set.shown);
    return back;
}

int TRMHistoryAdapter::PageIndex(TRMPage* page) {
    return page && page->Report ? IndexIn(page->Report->Pages, page) : -1;
}

void TRMDesignHistory::RecordUndo(TRMUndoKind kind, TRMPage* page, int pageIndex) {
    std::vector<TRMView*> selected;
    if (page)
        for (auto& o : page->Objects)
            if (o->Selected) selected.push_back(o.get());
    Record(TDesignStep(kind), page, pageIndex, selected);
}

// ------------------------------------------------------------ clipboard

TRMDesignClipboard& RMDesignClipboard() {
    static TRMDesignClipboard clip;
    return clip;
}

namespace {

std::string WriteStream(TRMView* o) {
    TMemoryStream m;
    RMWriteByte(m, o->ObjectType);
    RMWriteString(m, o->ClassName());
    o->SaveToStream(m);
    return m.Bytes();
}

// Runs read with the stream version this version writes.
template <class Read>
void AsWritten(Read read) {
    const uint8_t keep = std::exchange(RMStreamVersion, RMCurrentVersion);
    try {
        read();
    } catch (...) {
        RMStreamVersion = keep;
        throw;
    }
    RMStreamVersion = keep;
}

std::unique_ptr<TRMView> ReadStream(const std::string& bytes) {
    TMemoryStream m;
    m.Write(bytes.data(), int64_t(bytes.size()));
    m.Seek(0, 0);
    const uint8_t type = RMReadByte(m);
    const std::string cls = RMReadString(m);
    auto v = RMCreateObject(type, cls);
    AsWritten([&] { v->LoadFromStream(m); });
    return v;
}

} // namespace

namespace {

std::string PageRecord(TRMPage* p) {
    TMemoryStream m;
    p->SaveToStream(m);
    return m.Bytes();
}

TRMCarriedPage Carry(TRMPage* p, int index) {
    TRMCarriedPage c;
    c.serial = p->Serial;
    c.index = index;
    c.page = PageRecord(p);
    for (auto& o : p->Objects) c.objects.push_back(WriteStream(o.get()));
    return c;
}

// Whether p is as it was carried: its own record and every object's.
bool AsCarried(TRMPage* p, const TRMCarriedPage& c) {
    if (PageRecord(p) != c.page || p->Objects.size() != c.objects.size()) return false;
    for (size_t i = 0; i < c.objects.size(); ++i)
        if (WriteStream(p->Objects[i].get()) != c.objects[i]) return false;
    return true;
}

// Whether target is from itself, or is shown by a sub-report on from or
// on a page shown from there.
bool Reaches(TRMPages& pages, TRMPage* from, const TRMPage* target) {
    std::vector<TRMPage*> seen{from}, todo{from};
    while (!todo.empty()) {
        TRMPage* p = todo.back();
        todo.pop_back();
        if (p == target) return true;
        for (auto& o : p->Objects)
            if (TRMSubReportView* sub = AsSubReport(o.get()); sub && sub->SubPage >= 0 && sub->SubPage < pages.Count())
                if (TRMPage* next = pages[sub->SubPage]; std::find(seen.begin(), seen.end(), next) == seen.end()) {
                    seen.push_back(next);
                    todo.push_back(next);
                }
    }
    return false;
}

} // namespace

std::vector<TRMPageCopy> RMReadCarriedPages() {
    std::vector<TRMPageCopy> copies;
    for (const TRMCarriedPage& c : RMDesignClipboard().Pages) {
        TRMPageCopy made;
        made.page = std::make_unique<TRMPage>();
        TMemoryStream m;
        m.Write(c.page.data(), int64_t(c.page.size()));
        m.Seek(0, 0);
        AsWritten([&] { made.page->LoadFromStream(m, 11); });
        for (const std::string& o : c.objects) made.objects.push_back(ReadStream(o));
        copies.push_back(std::move(made));
    }
    return copies;
}

void RMCopySelection(TRMPage* page, int pageIndex) {
    TRMDesignClipboard& c = RMDesignClipboard();
    c.Pages.clear();
    CopyToDesignClipboard(c, page->Objects, pageIndex, WriteStream);
    if (!page->Report) return;
    // The pages the copied sub-reports show, and the pages shown from
    // those, each once.
    TRMPages& pages = page->Report->Pages;
    std::vector<TRMView*> todo;
    for (auto& o : page->Objects)
        if (o->Selected) todo.push_back(o.get());
    while (!todo.empty()) {
        TRMSubReportView* sub = AsSubReport(todo.back());
        todo.pop_back();
        if (!sub || sub->SubPage < 0 || sub->SubPage >= pages.Count()) continue;
        const bool carried = std::any_of(c.Pages.begin(), c.Pages.end(),
                                         [&](const TRMCarriedPage& p) { return p.index == sub->SubPage; });
        if (carried) continue;
        TRMPage* shown = pages[sub->SubPage];
        c.Pages.push_back(Carry(shown, sub->SubPage));
        for (auto& o : shown->Objects) todo.push_back(o.get());
    }
}

std::vector<TRMPage*> RMPasteCarriedPages(TRMPage* page, const std::vector<TRMView*>& pasted,
                                          std::vector<TRMPageCopy> made) {
    const std::vector<TRMCarriedPage>& carried = RMDesignClipboard().Pages;
    TRMReport* report = page ? page->Report : nullptr;
    if (!report) return {};
    // Copies read from another clipboard than this one are none of its pages.
    const size_t readable = made.size() == carried.size() ? carried.size() : 0;
    TRMPages& pages = report->Pages;
    std::vector<TRMPage*> back;
    // A sub-report standing on host, to show the page its copy showed by
    // index; until then it shows none, so that no page is thought to lead
    // anywhere through it.
    struct Waiting {
        TRMSubReportView* sub;
        TRMPage* host;
        int index;
    };
    std::vector<Waiting> todo;
    const auto wait = [&](TRMView* v, TRMPage* host) {
        if (TRMSubReportView* sub = AsSubReport(v)) todo.push_back({sub, host, std::exchange(sub->SubPage, -1)});
    };
    for (TRMView* v : pasted) wait(v, page);
    while (!todo.empty()) {
        const auto [sub, host, index] = todo.front();
        todo.erase(todo.begin());
        const auto end = carried.begin() + std::ptrdiff_t(readable);
        const auto c = std::find_if(carried.begin(), end, [&](const TRMCarriedPage& p) { return p.index == index; });
        if (c == end) continue;
        TRMPageCopy& copy = made[size_t(c - carried.begin())];
        TRMPage* same = nullptr;
        for (int i = 0; i < pages.Count(); ++i)
            if (pages[i]->Serial == c->serial) same = pages[i];
        if (same && AsCarried(same, *c) && !Reaches(pages, same, host)) {
            sub->SubPage = IndexIn(pages, same);
            continue;
        }
        if (!copy.placed) {
            copy.placed = copy.page.get();
            copy.page->Report = report;
            copy.page->IsSubReportPage = true;
            pages.Insert(pages.Count(), std::move(copy.page));
            back.push_back(copy.placed);
            for (auto& o : copy.objects) {
                // The objects of a page pasted twice are the report's already.
                if (report->FindObject(o->Name)) o->CreateUniqueName(report);
                wait(copy.placed->Add(std::move(o)), copy.placed);
            }
        }
        if (!Reaches(pages, copy.placed, host)) sub->SubPage = IndexIn(pages, copy.placed);
    }
    return back;
}

std::vector<TRMView*> RMPasteClipboard(TRMDesignSurface& surface, int pageIndex, int mx, int my) {
    TRMPage* page = surface.Page();
    if (!page || (RMDesignerRestrictions & RMdrDontCreateObj)) return {};
    TRMDesignClipboard& c = RMDesignClipboard();
    const int g = surface.GridSize;
    TRMReport* report = page->Report;
    auto pasted = PasteDesignStreams<TRMView>(
        c.Streams, ReadStream, [&] { surface.UnselectAll(); },
        [&](TRMView* v) {
            if (v->ObjectType == rmgtBand) {
                const TRMBandKind k = static_cast<TRMBandView*>(v)->BandType();
                if (DesignBandStandsOncePerPage(k) && surface.BandTypeExists(k)) return false;
            }
            if (report ? report->FindObject(v->Name) != nullptr : page->FindObject(v->Name) != nullptr)
                v->CreateUniqueName(report);
            // A name no number could free stays as it came rather than empty.
            if (v->Name.empty()) v->CreateUniqueName(report);
            v->SetPropValue("Name", v->Name);
            v->AfterPaste();
            return true;
        },
        [&](TRMView* v, int minX, int minY) {
            int dx = mx - minX, dy = my - minY;
            if (pageIndex != c.CopyPageIndex && c.CopiedWholePage) dx = dy = 0;
            v->Left += g * (-surface.SurfaceLeft / g) + dx;
            v->Top += g * (-surface.SurfaceTop / g) + dy;
        },
        [&](std::unique_ptr<TRMView> v) { return page->Add(std::move(v)); });
    surface.ArrangeBands();
    surface.CalcSelectionBounds();
    return pasted;
}
