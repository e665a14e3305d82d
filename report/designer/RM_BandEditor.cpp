#include "report/designer/RM_BandEditor.h"

#include <algorithm>

#include "Build.h"
#include "report/model/RM_Report.h"

std::vector<std::string> RMDataSourceRows(std::vector<std::string> sources) {
    std::sort(sources.begin(), sources.end());
    sources.insert(sources.begin(), {"[无]", "虚拟数据集"});
    return sources;
}

bool RMIsRecordCount(const std::string& text) { return !text.empty() && text[0] >= '1' && text[0] <= '9'; }

TRMSourceControls::TRMSourceControls(TForm* owner, TWinControl* parent, TRect r,
                                     const std::vector<std::string>& sources) {
    TBuild<TForm> b = TBuild<TForm>(owner).In(parent);
    List = b.Add<TListBox>("SourceList").At(r.Left, r.Top, r.Width(), r.Height());
    for (const std::string& s : RMDataSourceRows(sources)) List->Items()->Add(s);
    CountLabel = b.Add<TLabel>("CountLabel").Caption("记录数(&R)").At(r.Left, r.Bottom + 12);
    CountEdit = b.Add<TEdit>("CountEdit").At(r.Left + 82, r.Bottom + 8, 80, 21);
    CountEdit->SetText("1");
    CountLabel->SetFocusControl(CountEdit);
    // A count is a number: letters never reach it.
    CountEdit->OnKeyPress = [](TObject*, char32_t& key) {
        if (key >= 32 && (key < '0' || key > '9')) key = 0;
    };
}

void TRMSourceControls::Follow() {
    const bool virt = List->ItemIndex() == 1;
    CountLabel->SetEnabled(virt);
    CountEdit->SetEnabled(virt);
}

void TRMSourceControls::Show(const std::string& text, const TRMNameMap& aliasOf) {
    int row = 0;
    if (RMIsRecordCount(text)) {
        row = 1;
        CountEdit->SetText(text);
    } else if (!text.empty()) {
        const int i = List->Items()->IndexOf(aliasOf(text));
        if (i >= 2) row = i;
    }
    List->SetItemIndex(row);
    Follow();
}

std::string TRMSourceControls::Value(const TRMNameMap& realOf) const {
    const int i = List->ItemIndex();
    if (i <= 0) return {};
    if (i == 1) return CountEdit->Text();
    return realOf(List->Items()->Strings(i));
}

bool TRMSourceControls::CountMissing() const {
    // A virtual data set of no records would read back as a source's name.
    if (List->ItemIndex() != 1 || RMIsRecordCount(CountEdit->Text())) return false;
    if (CountEdit->CanFocus()) {
        CountEdit->SetFocus();
        CountEdit->SelectAll();
    }
    return true;
}

TRMBandEditorForm::TRMBandEditorForm(const std::vector<std::string>& sources)
    : TForm(nullptr), Source(this, this, TRect(8, 8, 252, 188), sources) {
    SetName("RMBandEditorForm");
    SetCaption("Band 数据源");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(260);
    SetClientHeight(268);
    SourceList = Source.List;
    CountLabel = Source.CountLabel;
    CountEdit = Source.CountEdit;
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 96, mrOk},
                                                              {"BtnCancel", "取消", 177, mrCancel}, 234, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    SourceList->OnClick = [this](TObject*) { Source.Follow(); };
    SourceList->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() == mrOk && Source.CountMissing()) canClose = false;
    };
}

int RMEditBandDataSource(TRMBandView* band, TRMReport* report) {
    if (!band || !report) return mrCancel;
    TRMDataDictionary& d = report->Dictionary;
    TStringList l;
    d.GetDataSourceList(&l);
    std::vector<std::string> sources;
    for (int i = 0; i < l.Count(); ++i) sources.push_back(l.Strings(i));
    TRMBandEditorForm f(sources);
    f.Source.Show(band->DataSet(), [&](const std::string& n) { return d.GetAliasName(n); });
    const int r = f.ShowModal();
    if (r == mrOk) {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
        band->SetDataSet(f.Source.Value([&](const std::string& a) { return d.GetRealDataSourceName(a); }));
        if (CurDesigner) CurDesigner->SetReportModified(true);
    }
    return r;
}
