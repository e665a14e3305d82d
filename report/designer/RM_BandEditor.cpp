#include "report/designer/RM_BandEditor.h"

#include "Build.h"
#include "report/model/RM_Report.h"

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
