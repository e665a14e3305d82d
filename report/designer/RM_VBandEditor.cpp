#include "report/designer/RM_VBandEditor.h"

#include "Build.h"
#include "SysUtils.h"
#include "report/model/RM_Page.h"
#include "report/model/RM_Report.h"

namespace {

TGroupBox* group(TForm* owner, const char* name, const char* caption, int left) {
    auto* g = new TGroupBox(owner);
    g->SetName(name);
    g->SetParent(owner);
    g->SetCaption(caption);
    g->SetBounds(left, 4, 212, 220);
    return g;
}

} // namespace

TRMVBandEditorForm::TRMVBandEditorForm(std::vector<std::pair<std::string, std::string>> bands,
                                       std::vector<std::string> values, const std::vector<std::string>& sources,
                                       TRMNameMap aliasOf, TRMNameMap realOf)
    : TForm(nullptr), SourceGroup(group(this, "SourceGroup", "数据源", 220)),
      Source(this, SourceGroup, TRect(8, 20, 204, 160), sources), bands_(std::move(bands)),
      values_(std::move(values)), aliasOf_(std::move(aliasOf)), realOf_(std::move(realOf)) {
    SetName("RMVBandEditorForm");
    SetCaption("Band 数据源");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(268);
    TGroupBox* bandGroup = group(this, "BandGroup", "Bands", 8);
    BandList = new TListBox(this);
    BandList->SetName("BandList");
    BandList->SetParent(bandGroup);
    BandList->SetBounds(8, 20, 196, 190);
    for (const auto& b : bands_) BandList->Items()->Add(b.second);
    SourceList = Source.List;
    CountLabel = Source.CountLabel;
    CountEdit = Source.CountEdit;
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 276, mrOk},
                                                              {"BtnCancel", "取消", 357, mrCancel}, 234, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);

    BandList->OnClick = [this](TObject*) {
        storeBand();
        showBand();
    };
    SourceList->OnClick = [this](TObject*) {
        Source.Follow();
        storeBand();
    };
    CountEdit->OnChange = [this](TObject*) { storeBand(); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() != mrOk) return;
        if (Source.CountMissing()) {
            canClose = false;
            return;
        }
        storeBand();
    };
    if (!bands_.empty()) {
        BandList->SetItemIndex(0);
        showBand();
    }
}

void TRMVBandEditorForm::showBand() {
    const int shown = BandList->ItemIndex();
    if (shown < 0) return;
    shown_ = -1; // the count edit's change is not this band's yet
    Source.Show(values_[size_t(shown)], aliasOf_);
    shown_ = shown;
}

void TRMVBandEditorForm::storeBand() {
    if (shown_ < 0 || shown_ >= int(values_.size())) return;
    // "[无]" has no own name behind it: its text is kept.
    values_[size_t(shown_)] = SourceList->ItemIndex() == 0 ? SourceList->Items()->Strings(0) : Source.Value(realOf_);
}

std::string TRMVBandEditorForm::Text() const {
    std::string s;
    for (size_t k = 0; k < bands_.size(); ++k) s += bands_[k].first + "=" + values_[k] + ";";
    return s;
}

int RMEditCrossDataSource(TRMBandView* band, TRMPage* page, TRMReport* report) {
    if (!band || !page || !report) return mrCancel;
    std::vector<std::pair<std::string, std::string>> bands;
    std::vector<std::string> values;
    const std::vector<std::string>& kinds = RMBandKindNames();
    for (const auto& o : page->Objects) {
        auto* b = dynamic_cast<TRMBandView*>(o.get());
        if (!b) continue;
        const int k = b->BandType();
        if (k <= bkPageFooter || k == bkOverlay || (k >= bkCrossHeader && k <= bkCrossFooter)) continue;
        bands.emplace_back(b->Name, b->Name + ": " + (k < int(kinds.size()) ? kinds[size_t(k)] : std::string()));
        values.push_back(RMCrossBandValue(band->DataSet(), b->Name));
    }
    if (bands.empty()) return mrCancel;
    TRMDataDictionary& d = report->Dictionary;
    TStringList l;
    d.GetDataSourceList(&l);
    std::vector<std::string> sources;
    for (int i = 0; i < l.Count(); ++i) sources.push_back(l.Strings(i));
    TRMVBandEditorForm f(bands, values, sources, [&](const std::string& n) { return d.GetAliasName(n); },
                         [&](const std::string& a) { return d.GetRealDataSourceName(a); });
    const int r = f.ShowModal();
    if (r == mrOk) {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
        band->SetDataSet(f.Text());
        if (CurDesigner) CurDesigner->SetReportModified(true);
    }
    return r;
}
