#include "report2/designer/FR_DesignHistory.h"

#include "SysUtils.h"
#include "report2/model/FR_Report.h"

bool TfrHistoryAdapter::IsChildBand(const TfrView* v) {
    return v->Typ == gtBand && static_cast<const TfrBandView*>(v)->GetBandType() == btChild;
}

std::string* TfrHistoryAdapter::ChildLink(TfrView* v) {
    return v->Typ == gtBand ? &static_cast<TfrBandView*>(v)->ChildBand : nullptr;
}

// ------------------------------------------------------------ clipboard

namespace {

TDesignClipboard& Clipboard() {
    static TDesignClipboard clip;
    return clip;
}

// Streams are written and read at the engine's current version, whatever
// a file being loaded left behind.
struct CurrentStreamVersion {
    int keep = StreamVersion;
    CurrentStreamVersion() { StreamVersion = frCurrentVersion; }
    ~CurrentStreamVersion() { StreamVersion = keep; }
};

} // namespace

std::vector<std::string>& DesignerClipboard() { return Clipboard().Streams; }

void ClearDesignerClipboard() { DesignerClipboard().clear(); }

void CopySelection(TfrPage* page) {
    ClearDesignerClipboard();
    if (!page) return;
    CurrentStreamVersion version;
    CopyToDesignClipboard(Clipboard(), page->Views, -1, [](TfrView* o) {
        TMemoryStream m;
        WriteByteToStream(m, o->Typ);
        WriteTextToStream(m, o->ClassName());
        o->StreamMode = 0;
        o->WriteToStream(m);
        return m.Bytes();
    });
}

std::vector<TfrView*> PasteClipboard(TfrDesignSurface& surface) {
    TfrPage* page = surface.Page();
    if (!page || (DesignerRestrictions & drDontCreateObj)) return {};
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
    auto start = [&] {
        for (auto& o : page->Views)
            if (o->Typ == gtBand && o->Selected && !target) target = static_cast<TfrBandView*>(o.get());
        for (auto& o : page->Views) o->Selected = false;
    };
    std::vector<std::string> refused;
    auto admit = [&](TfrView* v) {
        if (v->Typ == gtBand) {
            const int type = static_cast<TfrBandView*>(v)->GetBandType();
            if (DesignBandStandsOncePerPage(type) && surface.BandTypeExists(type)) {
                if (type == btChild) refused.push_back(v->Name);
                return false;
            }
        }
        if (CurrentReport && CurrentReport->ObjectByName(v->Name)) {
            v->MakeUniqueName();
            v->SetProperty("Name", v->Name);
        }
        return true;
    };
    auto place = [&](TfrView* v, int minLeft, int minTop) {
        const int g = surface.GridSize;
        v->Left = surface.SurfaceLeft < 0 ? v->Left + g * (-surface.SurfaceLeft / g) - minLeft : v->Left - minLeft;
        v->Top = surface.SurfaceTop < 0 ? v->Top + g * (-surface.SurfaceTop / g) - minTop : v->Top - minTop;
        if (target) v->Top = target->Top;
    };
    std::vector<TfrView*> pasted = PasteDesignStreams<TfrView>(
        DesignerClipboard(), read, start, admit, place,
        [&](std::unique_ptr<TfrView> v) { return page->Add(std::move(v)); });
    surface.SortBands();
    surface.ComputeGroupBounds();
    if (!refused.empty() && surface.OnError) {
        std::string names;
        for (const std::string& n : refused) names += (names.empty() ? "" : ", ") + n;
        surface.OnError("此页已有子带区, 没有粘贴: " + names, "错误");
    }
    return pasted;
}
