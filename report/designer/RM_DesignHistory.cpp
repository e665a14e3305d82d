/*
 * Binds this engine's report objects to the shared undo history and clipboard code. The adapter's
 * static functions tell the shared code how to reach a page's objects, copy and restore an object,
 * follow the names one object keeps of another, and save or read pages and objects as byte
 * strings. Copying writes each selected object as a type byte, a class name and its own record,
 * and it also carries the sub-report pages. Pasting reads every stream back first, then renames,
 * places and adds the objects. Reads run under the current stream version, and the previous
 * version is put back afterwards, even when a read throws.
 */
#include "report/designer/RM_DesignHistory.h"

#include <algorithm>
#include <utility>

#include "SysUtils.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"

std::vector<std::unique_ptr<TRMView>>& TRMHistoryAdapter::Objects(TRMPage* page) { return page->Objects; }

// A fresh object of the same type and class takes the properties through Assign. The ID is then
// set explicitly, so the copy always carries the live object's ID whatever Assign does with it.
std::unique_ptr<TRMView> TRMHistoryAdapter::Clone(TRMView* v) {
    auto c = RMCreateObject(v->ObjectType, v->ClassName());
    c->Assign(v);
    c->ID = v->ID;
    return c;
}

// The recorded state goes back into the live object, but the live object keeps its own ID rather
// than the copy's.
void TRMHistoryAdapter::Restore(TRMView* live, TRMView* copy) {
    const uint32_t id = live->ID;
    live->Assign(copy);
    live->ID = id;
}

// Parent is set before the object joins the list. at indexes page->Objects and may be at most its
// size, which appends.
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

// Only master, detail and sub-detail data bands count. Any other band kind, or an object that is
// not a band, gives false.
bool TRMHistoryAdapter::IsDataBand(const TRMView* v) {
    auto* b = dynamic_cast<const TRMBandView*>(v);
    if (!b) return false;
    const TRMBandKind k = b->BandType();
    return k == bkMasterData || k == bkDetailData || k == bkSubDetailData;
}

// An object of another kind under the name would print in the link's
// place, or count what it does not mean: a data band as a child row prints
// its own records there.
std::vector<designkit::TDesignNameLink<TRMView>> TRMHistoryAdapter::NameLinks(TRMView* v) {
    // A master text link accepts only an object that casts to TRMMemoView.
    const auto text = [](const TRMView* o) { return dynamic_cast<const TRMMemoView*>(o) != nullptr; };
    std::vector<designkit::TDesignNameLink<TRMView>> links;
    // A band's two links replace the empty list. The text and total links are appended after them.
    if (auto* b = dynamic_cast<TRMBandView*>(v)) links = {{&b->ChildBand, &IsChildBand}, {&b->Master, &IsDataBand}};
    if (auto* m = dynamic_cast<TRMMemoView*>(v)) links.push_back({&m->MasterMemoView, text});
    if (auto* c = dynamic_cast<TRMCalcMemoView*>(v)) links.push_back({&c->DataBand, &IsDataBand});
    return links;
}

std::vector<designkit::TDesignExpressionLines> TRMHistoryAdapter::ExpressionLines(TRMView* v) {
    // The second field is true only for the object's text lines, not for its two scripts. The
    // highlight condition enters with no line list, only its string.
    std::vector<designkit::TDesignExpressionLines> lines = {
        {&v->Memo, true}, {&v->OnBeforePrint, false}, {&v->OnAfterPrint, false}};
    if (auto* memo = dynamic_cast<TRMMemoView*>(v)) lines.push_back({nullptr, false, &memo->HighlightStr});
    return lines;
}

// bounds holds left, top, width and height in that order, and PutPageState reads them back in the
// same order.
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
    // The picture is moved out of s, so s is spent after this call.
    page->BackPicture = std::move(s.picture);
    page->BackGroundLeft = s.bounds[0];
    page->BackGroundTop = s.bounds[1];
    page->BackGroundWidth = s.bounds[2];
    page->BackGroundHeight = s.bounds[3];
}

// ------------------------------------------------------------ sub-report pages

TRMPages* TRMHistoryAdapter::PagesOf(TRMPage* page) { return page && page->Report ? &page->Report->Pages : nullptr; }

// The object type is checked before the cast. A null view or a view of another type gives null.
int* TRMHistoryAdapter::SubPage(TRMView* v) {
    auto* sub = v && v->ObjectType == rmgtSubReport ? dynamic_cast<TRMSubReportView*>(v) : nullptr;
    return sub ? &sub->SubPage : nullptr;
}

// Selected objects are collected in page order. A null page gives an empty list.
void TRMDesignHistory::RecordUndo(TRMUndoKind kind, TRMPage* page, int pageIndex) {
    std::vector<TRMView*> selected;
    if (page)
        for (auto& o : page->Objects)
            if (o->Selected) selected.push_back(o.get());
    Record(TDesignStep(kind), page, pageIndex, selected);
}

// ------------------------------------------------------------ clipboard

TRMDesignClipboard& RMDesignClipboard() {
    // A function-local static, made on first use and shared by every caller for the life of the
    // process.
    static TRMDesignClipboard clip;
    return clip;
}

namespace {

// The type byte and class name come first, so ReadStream can make the right class before it reads
// the record.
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
    // The old version is kept and restored on both the normal path and the exception path, so a
    // failed read never leaves the global version changed.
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
    // Rewinds, because the write left the position at the end.
    m.Seek(0, 0);
    const uint8_t type = RMReadByte(m);
    const std::string cls = RMReadString(m);
    auto v = RMCreateObject(type, cls);
    AsWritten([&] { v->LoadFromStream(m); });
    return v;
}

} // namespace

// No header is written, since ReadPage always reads its bytes as a page.
std::string TRMHistoryAdapter::PageRecord(TRMPage* page) {
    TMemoryStream m;
    page->SaveToStream(m);
    return m.Bytes();
}

std::string TRMHistoryAdapter::ObjectRecord(TRMView* v) { return WriteStream(v); }

std::unique_ptr<TRMPage> TRMHistoryAdapter::ReadPage(const std::string& bytes) {
    auto page = std::make_unique<TRMPage>();
    TMemoryStream m;
    m.Write(bytes.data(), int64_t(bytes.size()));
    m.Seek(0, 0);
    AsWritten([&] { page->LoadFromStream(m, 11); });
    return page;
}

std::unique_ptr<TRMView> TRMHistoryAdapter::ReadObject(const std::string& bytes) { return ReadStream(bytes); }

// The objects of a page pasted twice are the report's already.
TRMView* TRMHistoryAdapter::AddObject(TRMPage* page, std::unique_ptr<TRMView> v) {
    // An object is renamed only when its name clashes within the report. With no report, the name
    // stays as it came.
    if (page->Report && page->Report->FindObject(v->Name)) v->CreateUniqueName(page->Report);
    return page->Add(std::move(v));
}

void TRMHistoryAdapter::PreparePastedPage(TRMPage* host, TRMPage* made) {
    made->Report = host->Report;
    made->IsSubReportPage = true;
}

std::vector<TRMPageCopy> RMReadCarriedPages() {
    return designkit::ReadCarriedPages<TRMHistoryAdapter>(RMDesignClipboard().Pages);
}

// This replaces both parts of the clipboard: the object streams and the pages carried from the
// same page.
void RMCopySelection(TRMPage* page, int pageIndex) {
    TRMDesignClipboard& c = RMDesignClipboard();
    CopyToDesignClipboard(c, page->Objects, pageIndex, WriteStream);
    c.Pages = designkit::CarrySubReportPages<TRMHistoryAdapter>(page);
}

std::vector<TRMPage*> RMPasteCarriedPages(TRMPage* page, const std::vector<TRMView*>& pasted,
                                          std::vector<TRMPageCopy> made) {
    return designkit::PasteCarriedPages<TRMHistoryAdapter>(page, pasted, RMDesignClipboard().Pages, std::move(made));
}

std::vector<TRMView*> RMPasteClipboard(TRMDesignSurface& surface, int pageIndex, int mx, int my) {
    TRMPage* page = surface.Page();
    // Nothing is pasted without a page, or when the designer forbids creating objects.
    if (!page || (RMDesignerRestrictions & RMdrDontCreateObj)) return {};
    TRMDesignClipboard& c = RMDesignClipboard();
    const int g = surface.GridSize;
    TRMReport* report = page->Report;
    std::vector<designkit::TPastedName<TRMView>> named;
    // A child band left out is said, as the other designer says it: the
    // band it follows would print without it.
    std::vector<std::string> refused;
    auto pasted = PasteDesignStreams<TRMView>(
        c.Streams, ReadStream, [&] { surface.UnselectAll(); },
        [&](TRMView* v) {
            // A band kind that may stand once per page and is already on the surface is rejected.
            // Only rejected child bands are reported by name.
            if (v->ObjectType == rmgtBand) {
                const TRMBandKind k = static_cast<TRMBandView*>(v)->BandType();
                if (DesignBandStandsOncePerPage(k) && surface.BandTypeExists(k)) {
                    if (k == bkChild) refused.push_back(v->Name);
                    return false;
                }
            }
            // Each object is paired with the name it came with, before any renaming. The pairs go
            // to FollowPastedNames once everything is added.
            named.emplace_back(v, v->Name);
            // The clash check covers the whole report when there is one, and only the page
            // otherwise.
            if (report ? report->FindObject(v->Name) != nullptr : page->FindObject(v->Name) != nullptr)
                v->CreateUniqueName(report);
            // A name no number could free stays as it came rather than empty.
            if (v->Name.empty()) v->CreateUniqueName(report);
            v->SetPropValue("Name", v->Name);
            v->AfterPaste();
            return true;
        },
        [&](TRMView* v, int minX, int minY) {
            // The group's top-left (minX, minY) moves to the mouse point. With minX 40 and mx 100,
            // dx is 60.
            int dx = mx - minX, dy = my - minY;
            if (pageIndex != c.CopyPageIndex && c.CopiedWholePage) dx = dy = 0;
            // -SurfaceLeft / g truncates to whole grid steps. With SurfaceLeft -25 and g 8 that is
            // 3, so 24 is added and the object stays on the grid of what shows.
            v->Left += g * (-surface.SurfaceLeft / g) + dx;
            v->Top += g * (-surface.SurfaceTop / g) + dy;
        },
        [&](std::unique_ptr<TRMView> v) { return page->Add(std::move(v)); });
    designkit::FollowPastedNames<TRMHistoryAdapter>(page, named);
    surface.ArrangeBands();
    surface.CalcSelectionBounds();
    if (!refused.empty() && surface.OnError) {
        std::string names;
        // The refused names are joined with ", " into a single message, shown once after the
        // paste.
        for (const std::string& n : refused) names += (names.empty() ? "" : ", ") + n;
        surface.OnError("此页已有子带区, 没有粘贴: " + names, "错误");
    }
    return pasted;
}
