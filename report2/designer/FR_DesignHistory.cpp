#include "report2/designer/FR_DesignHistory.h"

#include <algorithm>

#include "SysUtils.h"
#include "report2/model/FR_Report.h"

namespace {

bool IsChildBand(const TfrView* v) {
    return v->Typ == gtBand && static_cast<const TfrBandView*>(v)->GetBandType() == btChild;
}

// The bands whose child link names one of the child bands about to go.
std::vector<std::pair<uint32_t, std::string>> LinksTo(TfrPage* page, const std::vector<TfrView*>& going) {
    std::vector<std::pair<uint32_t, std::string>> links;
    for (TfrView* child : going) {
        if (!IsChildBand(child)) continue;
        for (auto& o : page->Views)
            if (o->Typ == gtBand && SameText(static_cast<TfrBandView*>(o.get())->ChildBand, child->Name))
                links.emplace_back(o->ID, static_cast<TfrBandView*>(o.get())->ChildBand);
    }
    return links;
}

void ClearLinks(TfrPage* page, const std::vector<std::pair<uint32_t, std::string>>& links) {
    for (auto& [id, name] : links)
        if (int i = page->IndexOfObjectID(id); i >= 0) static_cast<TfrBandView*>(page->View(i))->ChildBand.clear();
}

void RestoreLinks(TfrPage* page, const std::vector<std::pair<uint32_t, std::string>>& links) {
    for (auto& [id, name] : links)
        if (int i = page->IndexOfObjectID(id); i >= 0) static_cast<TfrBandView*>(page->View(i))->ChildBand = name;
}

} // namespace

TfrDesignHistory::Step TfrDesignHistory::makeStep(TfrUndoKind kind, TfrPage* page, int pageIndex,
                                                  const std::vector<TfrView*>& objects) {
    Step step;
    step.Kind = kind;
    step.PageIndex = pageIndex;
    std::vector<TfrView*> list = objects;
    if (kind == ukOrder) {
        list.clear();
        for (auto& o : page->Views) list.push_back(o.get());
    }
    std::vector<TfrView*> recorded;
    for (TfrView* v : list) {
        if (v->Flags & TfrView::flNoUndo) continue;
        Entry e;
        e.ID = v->ID;
        e.Index = page->IndexOfObjectID(v->ID);
        if (kind == ukDelete || kind == ukChange) e.Copy = CloneReportObject(v);
        step.Entries.push_back(std::move(e));
        recorded.push_back(v);
    }
    // Listed in page order, so that re-inserting in this order puts every
    // object back in its slot.
    std::stable_sort(step.Entries.begin(), step.Entries.end(),
                     [](const Entry& a, const Entry& b) { return a.Index < b.Index; });
    if (kind == ukDelete) step.Links = LinksTo(page, recorded);
    return step;
}

void TfrDesignHistory::push(std::vector<Step>& stack, Step step) {
    if (int(stack.size()) >= kMaxSteps) stack.erase(stack.begin());
    stack.push_back(std::move(step));
}

void TfrDesignHistory::RecordStep(TfrUndoKind kind, TfrPage* page, int pageIndex,
                                  const std::vector<TfrView*>& objects) {
    ClearRedo();
    if (!page) return;
    Step step = makeStep(kind, page, pageIndex, objects);
    if (!step.Entries.empty()) push(undo_, std::move(step));
    if (OnModified) OnModified();
}

bool TfrDesignHistory::Undo(TfrPage* page, int pageIndex) { return apply(undo_, redo_, page, pageIndex); }
bool TfrDesignHistory::Redo(TfrPage* page, int pageIndex) { return apply(redo_, undo_, page, pageIndex); }

bool TfrDesignHistory::apply(std::vector<Step>& from, std::vector<Step>& to, TfrPage* page, int pageIndex) {
    if (from.empty() || !page || from.back().PageIndex != pageIndex) return false;
    Step step = std::move(from.back());
    from.pop_back();

    // The reverse step, taken from the page as it is now.
    Step reverse;
    reverse.PageIndex = pageIndex;
    std::vector<TfrView*> live;
    for (const Entry& e : step.Entries)
        if (int i = page->IndexOfObjectID(e.ID); i >= 0) live.push_back(page->View(i));
    switch (step.Kind) {
    case ukInsert: reverse = makeStep(ukDelete, page, pageIndex, live); break;
    case ukDelete:
        reverse.Kind = ukInsert;
        for (const Entry& e : step.Entries) reverse.Entries.push_back({e.ID, nullptr, e.Index});
        break;
    case ukChange: reverse = makeStep(ukChange, page, pageIndex, live); break;
    case ukOrder: reverse = makeStep(ukOrder, page, pageIndex, {}); break;
    }

    switch (step.Kind) {
    case ukInsert:
        ClearLinks(page, reverse.Links);
        for (const Entry& e : step.Entries) page->DeleteObject(page->IndexOfObjectID(e.ID));
        break;
    case ukDelete:
        for (Entry& e : step.Entries) {
            if (!e.Copy || page->IndexOfObjectID(e.ID) >= 0) continue;
            const int at = std::clamp(e.Index, 0, page->Count());
            page->Views.insert(page->Views.begin() + at, std::move(e.Copy));
        }
        RestoreLinks(page, step.Links);
        break;
    case ukChange:
        for (const Entry& e : step.Entries)
            if (int i = page->IndexOfObjectID(e.ID); i >= 0 && e.Copy) page->View(i)->Assign(e.Copy.get());
        break;
    case ukOrder: {
        // The recorded objects take the slots recorded objects hold now, in
        // their recorded order; objects left out of the step keep theirs.
        std::vector<int> from;
        for (const Entry& e : step.Entries)
            if (int i = page->IndexOfObjectID(e.ID); i >= 0) from.push_back(i);
        std::vector<int> slots = from;
        std::sort(slots.begin(), slots.end());
        std::vector<std::unique_ptr<TfrView>> taken;
        for (int i : from) taken.push_back(std::move(page->Views[size_t(i)]));
        for (size_t k = 0; k < slots.size(); ++k) page->Views[size_t(slots[k])] = std::move(taken[k]);
        break;
    }
    }
    for (auto& o : page->Views) o->Selected = false;
    push(to, std::move(reverse));
    return true;
}

// ------------------------------------------------------------ clipboard

std::vector<std::string>& DesignerClipboard() {
    static std::vector<std::string> streams;
    return streams;
}

void ClearDesignerClipboard() { DesignerClipboard().clear(); }

void CopySelection(TfrPage* page) {
    ClearDesignerClipboard();
    if (!page) return;
    const int keep = StreamVersion;
    StreamVersion = frCurrentVersion;
    for (auto& o : page->Views) {
        if (!o->Selected) continue;
        TMemoryStream m;
        WriteByteToStream(m, o->Typ);
        WriteTextToStream(m, o->ClassName());
        o->StreamMode = 0;
        o->WriteToStream(m);
        DesignerClipboard().push_back(m.Bytes());
    }
    StreamVersion = keep;
}

namespace {

// Page header and footer, report title and summary, overlay, column
// header and footer, cross and child bands stand once on a page.
bool OncePerPage(int bandType) {
    return !((bandType >= btMasterHeader && bandType <= btSubDetailFooter) || bandType == btGroupHeader ||
             bandType == btGroupFooter);
}

struct Clip {
    uint8_t Typ = 0;
    std::string ClassName;
    std::unique_ptr<TfrView> View;
};

} // namespace

std::vector<TfrView*> PasteClipboard(TfrDesignSurface& surface) {
    std::vector<TfrView*> pasted;
    TfrPage* page = surface.Page();
    if (!page || (DesignerRestrictions & drDontCreateObj)) return pasted;
    TfrBandView* target = nullptr;
    for (auto& o : page->Views) {
        if (o->Typ != gtBand)
            o->Selected = false;
        else if (o->Selected && !target)
            target = static_cast<TfrBandView*>(o.get());
    }
    if (target) target->Selected = false;
    for (auto& o : page->Views) o->Selected = false;

    auto onePerPageThere = [&](uint8_t typ, const std::string& cls) {
        for (auto& o : page->Views)
            if (o->Typ == typ && o->ClassName() == cls && (o->Flags & TfrView::flOnePerPage)) return true;
        return false;
    };
    // Every stream is read before anything is added: a class that cannot
    // be made leaves the page as it was.
    const int keep = StreamVersion;
    StreamVersion = frCurrentVersion;
    std::vector<Clip> clips;
    int minLeft = 32767, minTop = 32767;
    try {
        for (const std::string& bytes : DesignerClipboard()) {
            TStringStream m(bytes);
            Clip c;
            c.Typ = ReadByteFromStream(m);
            c.ClassName = ReadTextFromStream(m);
            if (onePerPageThere(c.Typ, c.ClassName)) continue;
            c.View = CreateReportObject(c.Typ, c.ClassName);
            if (!c.View) continue;
            c.View->StreamMode = 0;
            c.View->ReadFromStream(m);
            minLeft = std::min(minLeft, c.View->Left);
            minTop = std::min(minTop, c.View->Top);
            clips.push_back(std::move(c));
        }
    } catch (...) {
        StreamVersion = keep;
        throw;
    }
    StreamVersion = keep;

    std::vector<std::string> refused;
    for (Clip& c : clips) {
        TfrView* v = c.View.get();
        if (v->Typ == gtBand) {
            const int type = static_cast<TfrBandView*>(v)->GetBandType();
            if (OncePerPage(type) && surface.BandTypeExists(type)) {
                if (type == btChild) refused.push_back(v->Name);
                continue;
            }
        }
        if (CurrentReport && CurrentReport->ObjectByName(v->Name)) {
            v->MakeUniqueName();
            v->SetProperty("Name", v->Name);
        }
        const int g = surface.GridSize;
        v->Left = surface.SurfaceLeft < 0 ? v->Left + g * (-surface.SurfaceLeft / g) - minLeft : v->Left - minLeft;
        v->Top = surface.SurfaceTop < 0 ? v->Top + g * (-surface.SurfaceTop / g) - minTop : v->Top - minTop;
        if (target) v->Top = target->Top;
        v->Selected = true;
        pasted.push_back(page->Add(std::move(c.View)));
    }
    surface.SortBands();
    surface.ComputeGroupBounds();
    if (!refused.empty() && surface.OnError) {
        std::string names;
        for (const std::string& n : refused) names += (names.empty() ? "" : ", ") + n;
        surface.OnError("此页已有子带区, 没有粘贴: " + names, "错误");
    }
    return pasted;
}
