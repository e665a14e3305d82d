#include "report/designer/RM_DesignHistory.h"

#include <algorithm>
#include <climits>

#include "SysUtils.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"

TRMDesignHistory::TRMDesignHistory() = default;
TRMDesignHistory::~TRMDesignHistory() = default;

namespace {

std::unique_ptr<TRMView> CopyOf(TRMView* v) {
    auto c = RMCreateObject(v->ObjectType, v->ClassName());
    c->Assign(v);
    c->ID = v->ID;
    return c;
}

int IndexOf(TRMPage* page, TRMView* v) {
    for (size_t i = 0; i < page->Objects.size(); ++i)
        if (page->Objects[i].get() == v) return int(i);
    return -1;
}

} // namespace

void TRMDesignHistory::push(std::vector<Entry>& buffer, TRMUndoKind kind, int pageIndex,
                            const std::vector<std::pair<TRMView*, int>>& pairs, TRMPage* page) {
    if (int(buffer.size()) >= kMaxEntries) buffer.erase(buffer.begin());
    Entry e;
    e.kind = kind;
    e.page = pageIndex;
    for (auto& [v, index] : pairs) {
        Record r;
        r.id = v->ID;
        r.index = index;
        if (kind == ukDeleted || kind == ukChanged) r.copy = CopyOf(v);
        e.records.push_back(std::move(r));
    }
    // An order entry keeps the whole order, so that undoing it puts every
    // object back where it stood whatever moved in between.
    if (kind == ukOrder)
        for (auto& o : page->Objects) e.order.push_back(o->ID);
    if (kind == ukDeleted)
        for (auto& [v, index] : pairs)
            if (auto* child = dynamic_cast<TRMBandView*>(v); child && child->BandType() == bkChild)
                for (auto& o : page->Objects)
                    if (auto* b = dynamic_cast<TRMBandView*>(o.get()); b && SameText(b->ChildBand, child->Name))
                        e.links.emplace_back(b->ID, b->ChildBand);
    buffer.push_back(std::move(e));
    if (OnModified) OnModified();
}

void TRMDesignHistory::RecordUndo(TRMUndoKind kind, TRMPage* page, int pageIndex) {
    ClearRedo();
    if (!page) return;
    // Every object the change touches is recorded, whatever its flags: an
    // object left out of a deletion or an order entry could not come back.
    std::vector<std::pair<TRMView*, int>> pairs;
    for (size_t i = 0; i < page->Objects.size(); ++i) {
        TRMView* v = page->Objects[i].get();
        if (v->Selected || kind == ukOrder) pairs.emplace_back(v, int(i));
    }
    if (pairs.empty()) {
        if (OnModified) OnModified();
        return;
    }
    push(undo_, kind, pageIndex, pairs, page);
}

void TRMDesignHistory::pushBackPicture(std::vector<Entry>& buffer, TRMPage* page, int pageIndex) {
    if (int(buffer.size()) >= kMaxEntries) buffer.erase(buffer.begin());
    Entry e;
    e.kind = ukBackPicture;
    e.page = pageIndex;
    e.picture = page->BackPicture;
    e.pictureBounds[0] = page->BackGroundLeft;
    e.pictureBounds[1] = page->BackGroundTop;
    e.pictureBounds[2] = page->BackGroundWidth;
    e.pictureBounds[3] = page->BackGroundHeight;
    buffer.push_back(std::move(e));
    if (OnModified) OnModified();
}

void TRMDesignHistory::RecordBackPicture(TRMPage* page, int pageIndex) {
    ClearRedo();
    if (page) pushBackPicture(undo_, page, pageIndex);
}

bool TRMDesignHistory::apply(std::vector<Entry>& from, std::vector<Entry>& to, TRMPage* page, int pageIndex) {
    if (from.empty() || !page) return false;
    Entry& e = from.back();
    if (e.page != pageIndex) return false;
    if (e.kind == ukBackPicture) {
        Entry entry = std::move(e);
        from.pop_back();
        pushBackPicture(to, page, pageIndex);
        page->BackPicture = std::move(entry.picture);
        page->BackGroundLeft = entry.pictureBounds[0];
        page->BackGroundTop = entry.pictureBounds[1];
        page->BackGroundWidth = entry.pictureBounds[2];
        page->BackGroundHeight = entry.pictureBounds[3];
        for (auto& o : page->Objects) o->Selected = false;
        return true;
    }
    // The reverse entry, from the objects as they stand now. A record whose
    // object is gone (replaced outside the history) is skipped.
    std::vector<std::pair<TRMView*, int>> reverse;
    TRMUndoKind reverseKind = ukChanged;
    switch (e.kind) {
    case ukInserted:
        reverseKind = ukDeleted;
        for (Record& r : e.records)
            if (TRMView* v = page->FindObjectByID(r.id)) reverse.emplace_back(v, IndexOf(page, v));
        break;
    case ukDeleted:
        reverseKind = ukInserted;
        for (Record& r : e.records) reverse.emplace_back(r.copy.get(), r.index);
        break;
    case ukChanged:
        reverseKind = ukChanged;
        for (Record& r : e.records)
            if (TRMView* v = page->FindObjectByID(r.id)) reverse.emplace_back(v, IndexOf(page, v));
        break;
    case ukOrder: reverseKind = ukOrder; break;
    case ukBackPicture: break;
    }
    Entry entry = std::move(e);
    from.pop_back();
    if (entry.kind != ukOrder) {
        std::sort(reverse.begin(), reverse.end(), [](auto& a, auto& b) { return a.second < b.second; });
        push(to, reverseKind, pageIndex, reverse, page);
        if (entry.kind == ukDeleted) to.back().links = entry.links;
    } else {
        push(to, ukOrder, pageIndex, {}, page);
    }
    switch (entry.kind) {
    case ukInserted:
        for (Record& r : entry.records)
            if (TRMView* v = page->FindObjectByID(r.id)) page->Delete(v);
        for (auto& [id, name] : entry.links)
            if (auto* b = dynamic_cast<TRMBandView*>(page->FindObjectByID(id))) b->ChildBand.clear();
        break;
    case ukDeleted:
        for (Record& r : entry.records) {
            r.copy->Parent = page;
            const size_t at = size_t(std::clamp(r.index, 0, int(page->Objects.size())));
            page->Objects.insert(page->Objects.begin() + long(at), std::move(r.copy));
        }
        for (auto& [id, name] : entry.links)
            if (auto* b = dynamic_cast<TRMBandView*>(page->FindObjectByID(id))) b->ChildBand = name;
        break;
    case ukChanged:
        for (Record& r : entry.records)
            if (TRMView* v = page->FindObjectByID(r.id)) {
                v->Assign(r.copy.get());
                v->ID = r.id;
            }
        break;
    case ukOrder: {
        // A permutation by ID: objects named in the entry take its order;
        // any the entry does not know keep theirs, after them.
        std::vector<std::unique_ptr<TRMView>> sorted;
        for (uint32_t id : entry.order)
            for (auto& o : page->Objects)
                if (o && o->ID == id) {
                    sorted.push_back(std::move(o));
                    break;
                }
        for (auto& o : page->Objects)
            if (o) sorted.push_back(std::move(o));
        page->Objects = std::move(sorted);
        break;
    }
    case ukBackPicture: break;
    }
    for (auto& o : page->Objects) o->Selected = false;
    return true;
}

bool TRMDesignHistory::Undo(TRMPage* page, int pageIndex) { return apply(undo_, redo_, page, pageIndex); }
bool TRMDesignHistory::Redo(TRMPage* page, int pageIndex) { return apply(redo_, undo_, page, pageIndex); }

// ------------------------------------------------------------ clipboard

TRMDesignClipboard& RMDesignClipboard() {
    static TRMDesignClipboard clip;
    return clip;
}

void RMCopySelection(TRMPage* page, int pageIndex) {
    TRMDesignClipboard& c = RMDesignClipboard();
    c.Streams.clear();
    int selected = 0;
    for (auto& o : page->Objects) {
        if (!o->Selected) continue;
        ++selected;
        TMemoryStream m;
        RMWriteByte(m, o->ObjectType);
        RMWriteString(m, o->ClassName());
        o->SaveToStream(m);
        c.Streams.push_back(m.Bytes());
    }
    c.CopyPageIndex = pageIndex;
    c.CopiedWholePage = selected == int(page->Objects.size());
}

namespace {

std::unique_ptr<TRMView> ReadStream(const std::string& bytes) {
    TMemoryStream m;
    m.Write(bytes.data(), int64_t(bytes.size()));
    m.Seek(0, 0);
    const uint8_t type = RMReadByte(m);
    const std::string cls = RMReadString(m);
    auto v = RMCreateObject(type, cls);
    const uint8_t keep = std::exchange(RMStreamVersion, uint8_t(43));
    try {
        v->LoadFromStream(m);
    } catch (...) {
        RMStreamVersion = keep;
        throw;
    }
    RMStreamVersion = keep;
    return v;
}

bool OncePerPageBand(const TRMView* v) {
    if (v->ObjectType != rmgtBand) return false;
    const TRMBandKind k = static_cast<const TRMBandView*>(v)->BandType();
    return !((k >= bkMasterHeader && k <= bkSubDetailFooter) || k == bkGroupHeader || k == bkGroupFooter);
}

} // namespace

std::vector<TRMView*> RMPasteClipboard(TRMDesignSurface& surface, int pageIndex, int mx, int my) {
    std::vector<TRMView*> pasted;
    TRMPage* page = surface.Page();
    if (!page || (RMDesignerRestrictions & RMdrDontCreateObj)) return pasted;
    TRMDesignClipboard& c = RMDesignClipboard();
    std::vector<std::unique_ptr<TRMView>> made;
    int minX = 32767, minY = 32767;
    for (const std::string& s : c.Streams) {
        made.push_back(ReadStream(s));
        minX = std::min(minX, made.back()->Left);
        minY = std::min(minY, made.back()->Top);
    }
    surface.UnselectAll();
    int dx = mx - minX, dy = my - minY;
    if (pageIndex != c.CopyPageIndex && c.CopiedWholePage) dx = dy = 0;
    const int g = surface.GridSize;
    TRMReport* report = page->Report;
    for (auto& v : made) {
        if (OncePerPageBand(v.get()) && surface.BandTypeExists(static_cast<TRMBandView*>(v.get())->BandType()))
            continue;
        if (report ? report->FindObject(v->Name) != nullptr : page->FindObject(v->Name) != nullptr)
            v->CreateUniqueName(report);
        // A name no number could free stays as it came rather than empty.
        if (v->Name.empty()) v->CreateUniqueName(report);
        v->SetPropValue("Name", v->Name);
        v->AfterPaste();
        v->Left += g * (-surface.SurfaceLeft / g) + dx;
        v->Top += g * (-surface.SurfaceTop / g) + dy;
        v->Selected = true;
        pasted.push_back(page->Add(std::move(v)));
    }
    surface.ArrangeBands();
    surface.CalcSelectionBounds();
    return pasted;
}
