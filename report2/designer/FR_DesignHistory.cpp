/*
 * Supplies the TfrHistoryAdapter hooks that let the designkit undo histories and sub-report page
 * helpers work on this engine's views and pages, and implements the designer clipboard over them.
 * Objects and pages become byte strings. Each is written and read inside a CurrentStreamVersion
 * guard, which sets the global StreamVersion to the engine's own and restores it afterwards.
 * CopySelection fills one shared clipboard, ReadCarriedPages and PasteCarriedPages handle its
 * carried sub-report pages, and PasteClipboard rebuilds the copied objects onto a surface's page.
 */
#include "report2/designer/FR_DesignHistory.h"

#include "SysUtils.h"
#include "report2/model/FR_Report.h"

bool TfrHistoryAdapter::IsChildBand(const TfrView* v) {
    return v->Typ == gtBand && static_cast<const TfrBandView*>(v)->GetBandType() == btChild;
}

std::string* TfrHistoryAdapter::ChildLink(TfrView* v) {
    // Returns the address of the ChildBand field so the caller can rewrite the link in place;
    // non-bands give null.
    return v->Typ == gtBand ? &static_cast<TfrBandView*>(v)->ChildBand : nullptr;
}

bool TfrHistoryAdapter::IsDataBand(const TfrView* v) {
    if (v->Typ != gtBand) return false;
    const int t = static_cast<const TfrBandView*>(v)->GetBandType();
    return t == btMasterData || t == btDetailData || t == btSubDetailData;
}

// A band of another kind under the name would print in the link's place:
// a data band as a child row prints its own records there.
std::vector<designkit::TDesignNameLink<TfrView>> TfrHistoryAdapter::NameLinks(TfrView* v) {
    if (v->Typ != gtBand) return {};
    auto* b = static_cast<TfrBandView*>(v);
    // Two links per band: ChildBand must name a child band, and Master a band of one of the three
    // data types.
    return {{&b->ChildBand, &IsChildBand}, {&b->Master, &IsDataBand}};
}

std::vector<designkit::TDesignExpressionLines> TfrHistoryAdapter::ExpressionLines(TfrView* v) {
    std::vector<designkit::TDesignExpressionLines> lines;
    if (auto* memo = dynamic_cast<TfrMemoView*>(v)) {
        // A memo adds its text lines with the flag set, then its highlight string as the third
        // field with no lines pointer.
        lines.push_back({&v->Memo, true});
        lines.push_back({nullptr, false, &memo->HighlightStr});
    }
    lines.push_back({&v->Script, false});
    return lines;
}

// ------------------------------------------------------------ clipboard

namespace {

// The objects' streams and the pages their sub-reports show.
struct TfrDesignClipboard : TDesignClipboard {
    std::vector<designkit::TDesignCarriedPage> Pages;
};

TfrDesignClipboard& Clipboard() {
    // Built on first use and kept for the program's life, so every caller shares one clipboard.
    static TfrDesignClipboard clip;
    return clip;
}

// Streams are written and read at the engine's current version, whatever
// a file being loaded left behind.
struct CurrentStreamVersion {
    // The initialiser captures the old value before the constructor body overwrites it; the
    // destructor restores it, even when reading throws.
    int keep = StreamVersion;
    CurrentStreamVersion() { StreamVersion = frCurrentVersion; }
    ~CurrentStreamVersion() { StreamVersion = keep; }
};

std::string WriteObject(TfrView* o) {
    TMemoryStream m;
    // Type byte, then class name, then body: ReadObject and PasteClipboard's read lambda take them
    // back in this order to create the right class first.
    WriteByteToStream(m, o->Typ);
    WriteTextToStream(m, o->ClassName());
    o->StreamMode = 0;
    o->WriteToStream(m);
    return m.Bytes();
}

} // namespace

TfrPages* TfrHistoryAdapter::PagesOf(TfrPage* page) {
    // Only the current report's page list is searched; a page outside it, or no report, gives
    // null.
    if (!CurrentReport) return nullptr;
    TfrPages& pages = CurrentReport->Pages;
    for (int i = 0; i < pages.Count(); ++i)
        if (pages[i] == page) return &pages;
    return nullptr;
}

int* TfrHistoryAdapter::SubPage(TfrView* v) {
    return v && v->Typ == gtSubReport ? &static_cast<TfrSubReportView*>(v)->SubPage : nullptr;
}

std::string TfrHistoryAdapter::PageRecord(TfrPage* page) {
    CurrentStreamVersion version;
    TMemoryStream m;
    page->WriteToStream(m);
    return m.Bytes();
}

std::string TfrHistoryAdapter::ObjectRecord(TfrView* v) {
    CurrentStreamVersion version;
    return WriteObject(v);
}

std::unique_ptr<TfrPage> TfrHistoryAdapter::ReadPage(const std::string& bytes) {
    CurrentStreamVersion version;
    TStringStream m(bytes);
    auto page = std::make_unique<TfrPage>(9, 0, 0, frDefaultBin, 0);
    page->ReadFromStream(m);
    return page;
}

std::unique_ptr<TfrView> TfrHistoryAdapter::ReadObject(const std::string& bytes) {
    CurrentStreamVersion version;
    TStringStream m(bytes);
    const uint8_t typ = ReadByteFromStream(m);
    const std::string cls = ReadTextFromStream(m);
    // An unknown type and class pair gives no object, and the read returns null.
    std::unique_ptr<TfrView> v = CreateReportObject(typ, cls);
    if (!v) return nullptr;
    v->StreamMode = 0;
    v->ReadFromStream(m);
    return v;
}

TfrView* TfrHistoryAdapter::AddObject(TfrPage* page, std::unique_ptr<TfrView> v) {
    // On a name clash the object gets a fresh name, which SetProperty also writes through the Name
    // property.
    if (CurrentReport && CurrentReport->ObjectByName(v->Name)) {
        v->MakeUniqueName();
        v->SetProperty("Name", v->Name);
    }
    return page->Add(std::move(v));
}

// Scripts and dialog forms find a page by its name.
void TfrHistoryAdapter::PreparePastedPage(TfrPage* host, TfrPage* made) {
    TfrPages* pages = PagesOf(host);
    if (!pages) return;
    for (int i = 0; i < pages->Count(); ++i)
        if (SameText((*pages)[i]->Name, made->Name)) {
            made->MakeUniqueName();
            return;
        }
}

std::vector<std::string>& DesignerClipboard() { return Clipboard().Streams; }

void ClearDesignerClipboard() {
    DesignerClipboard().clear();
    Clipboard().Pages.clear();
}

void CopySelection(TfrPage* page) {
    // Cleared before the null check, so copying with no page leaves an empty clipboard.
    ClearDesignerClipboard();
    if (!page) return;
    CurrentStreamVersion version;
    CopyToDesignClipboard(Clipboard(), page->Views, -1, WriteObject);
    Clipboard().Pages = designkit::CarrySubReportPages<TfrHistoryAdapter>(page);
}

std::vector<designkit::TDesignPageCopy<TfrHistoryAdapter>> ReadCarriedPages() {
    return designkit::ReadCarriedPages<TfrHistoryAdapter>(Clipboard().Pages);
}

std::vector<TfrPage*> PasteCarriedPages(TfrPage* page, const std::vector<TfrView*>& pasted,
                                        std::vector<designkit::TDesignPageCopy<TfrHistoryAdapter>> copies) {
    return designkit::PasteCarriedPages<TfrHistoryAdapter>(page, pasted, Clipboard().Pages, std::move(copies));
}

std::vector<TfrView*> PasteClipboard(TfrDesignSurface& surface) {
    TfrPage* page = surface.Page();
    // Under the drDontCreateObj restriction nothing is pasted.
    if (!page || (DesignerRestrictions & drDontCreateObj)) return {};
    // True when the page already holds an object with the same type byte and class name that is
    // flagged flOnePerPage; that stream is skipped before its body is read.
    auto onePerPageThere = [&](uint8_t typ, const std::string& cls) {
        for (auto& o : page->Views)
            if (o->Typ == typ && o->ClassName() == cls && (o->Flags & TfrView::flOnePerPage)) return true;
        return false;
    };
    auto read = [&](const std::string& bytes) -> std::unique_ptr<TfrView> {
        CurrentStreamVersion version;
        TStringStream m(bytes);
        const uint8_t typ = ReadByteFromStream(m);
        const std::string cls = ReadTextFromStream(m);
        if (onePerPageThere(typ, cls)) return nullptr;
        std::unique_ptr<TfrView> v = CreateReportObject(typ, cls);
        if (!v) return nullptr;
        v->StreamMode = 0;
        v->ReadFromStream(m);
        return v;
    };
    // A selected band is where the paste goes: every object at its top.
    TfrBandView* target = nullptr;
    // The first selected band becomes the target; then the whole page is deselected.
    auto start = [&] {
        for (auto& o : page->Views)
            if (o->Typ == gtBand && o->Selected && !target) target = static_cast<TfrBandView*>(o.get());
        for (auto& o : page->Views) o->Selected = false;
    };
    std::vector<std::string> refused;
    std::vector<designkit::TPastedName<TfrView>> named;
    auto admit = [&](TfrView* v) {
        // A band of a once-per-page type is refused when the surface already has one; only refused
        // child bands are named in the message.
        if (v->Typ == gtBand) {
            const int type = static_cast<TfrBandView*>(v)->GetBandType();
            if (DesignBandStandsOncePerPage(type) && surface.BandTypeExists(type)) {
                if (type == btChild) refused.push_back(v->Name);
                return false;
            }
        }
        // The name from before any renaming is paired with the object for FollowPastedNames below.
        named.emplace_back(v, v->Name);
        if (CurrentReport && CurrentReport->ObjectByName(v->Name)) {
            v->MakeUniqueName();
            v->SetProperty("Name", v->Name);
        }
        return true;
    };
    auto place = [&](TfrView* v, int minLeft, int minTop) {
        const int g = surface.GridSize;
        // Shifts the set so its leftmost edge lands on a grid line at the scrolled left edge: with
        // GridSize 8 and SurfaceLeft -20, 20 / 8 = 2, so the object at minLeft goes to 16;
        // unscrolled, it goes to 0.
        v->Left = surface.SurfaceLeft < 0 ? v->Left + g * (-surface.SurfaceLeft / g) - minLeft : v->Left - minLeft;
        v->Top = surface.SurfaceTop < 0 ? v->Top + g * (-surface.SurfaceTop / g) - minTop : v->Top - minTop;
        // A target band overrides the vertical placement: every pasted object takes the band's
        // Top.
        if (target) v->Top = target->Top;
    };
    std::vector<TfrView*> pasted = PasteDesignStreams<TfrView>(
        DesignerClipboard(), read, start, admit, place,
        [&](std::unique_ptr<TfrView> v) { return page->Add(std::move(v)); });
    designkit::FollowPastedNames<TfrHistoryAdapter>(page, named);
    // Bands are sorted and group bounds recomputed only once the whole set is on the page.
    surface.SortBands();
    surface.ComputeGroupBounds();
    if (!refused.empty() && surface.OnError) {
        std::string names;
        for (const std::string& n : refused) names += (names.empty() ? "" : ", ") + n;
        surface.OnError("此页已有子带区, 没有粘贴: " + names, "错误");
    }
    return pasted;
}
