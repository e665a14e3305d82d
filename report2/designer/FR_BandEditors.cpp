#include "report2/designer/FR_BandEditors.h"

#include <algorithm>

#include "Application.h"
#include "Build.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Page.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Globals.h"

std::vector<std::string> ListBandDataSources(TfrReport* report) {
    std::vector<std::string> found;
    if (!report) return found;
    auto* owner = dynamic_cast<TComponent*>(report->Owner());
    auto collect = [&](TComponent* holder, const std::string& prefix) {
        for (int i = 0; holder && i < holder->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TfrDataset*>(holder->Components(i)); d && !d->Name().empty())
                found.push_back(prefix + d->Name());
    };
    collect(owner, "");
    if (Application)
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            TComponent* form = Application->Components(i);
            if (form && form != owner && !form->Name().empty()) collect(form, form->Name() + ".");
        }
    const TfrVariables& listed = report->Dictionary.BandDatasources;
    std::vector<std::string> rows;
    for (const std::string& name : found) {
        if (listed.Count() > 0 && listed.IndexOf(name) < 0) continue;
        rows.push_back(report->Dictionary.RealNameToAlias(name));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

namespace {

TfrDataDictionary* dictionary() { return CurrentReport ? &CurrentReport->Dictionary : nullptr; }

designkit::TNameMap aliasMap() {
    return [](const std::string& n) { return dictionary() ? dictionary()->RealNameToAlias(n) : n; };
}

designkit::TNameMap realMap() {
    return [](const std::string& a) { return dictionary() ? dictionary()->AliasToRealDataSource(a) : a; };
}

void recordUndo() {
    if (CurrentDesigner) CurrentDesigner->RecordUndo();
}

} // namespace

// ------------------------------------------------------------ data band

TfrBandEditorForm::TfrBandEditorForm()
    : TForm(nullptr), Source(this, this, TRect(8, 8, 252, 188), ListBandDataSources(CurrentReport)) {
    SetName("frBandEditorForm");
    SetCaption("Band 数据源");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(260);
    SetClientHeight(268);
    // "[无]" names no source; the files keep the text itself.
    Source.NoneValue = "[无]";
    LB1 = Source.List;
    LB1->SetName("LB1");
    Label2 = Source.CountLabel;
    Label2->SetName("Label2");
    Edit1 = Source.CountEdit;
    Edit1->SetName("Edit1");
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 96, mrOk},
                                                              {"BtnCancel", "取消", 177, mrCancel}, 234, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    LB1->OnClick = [this](TObject*) { Source.Follow(); };
    LB1->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() == mrOk && Source.CountMissing()) canClose = false;
    };
}

int TfrBandEditorForm::EditObject(TfrView* view) {
    if (!view) return mrCancel;
    Source.Show(view->FormatStr, aliasMap());
    const int r = ShowModal();
    if (r == mrOk) {
        recordUndo();
        view->FormatStr = Source.Value(realMap());
    }
    return r;
}

// ------------------------------------------------------------ cross band

namespace {

TGroupBox* group(TForm* owner, const char* name, const char* caption, int left) {
    return TBuild<TForm>(owner).Add<TGroupBox>(name).Caption(caption).At(left, 4, 212, 220);
}

// Bands a cross data band gives a source: not the titles, the page bands,
// the overlay or the cross bands themselves.
bool fedByCrossBand(int t) {
    return !(t <= btPageFooter || t == btOverlay || (t >= btCrossHeader && t <= btCrossFooter));
}

} // namespace

TfrVBandEditorForm::TfrVBandEditorForm()
    : TForm(nullptr), SourceGroup(group(this, "GroupBox2", "数据源", 220)),
      Source(this, SourceGroup, TRect(8, 6, 204, 146), ListBandDataSources(CurrentReport)), realOf_(realMap()) {
    SetName("frVBandEditorForm");
    SetCaption("Band 数据源");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(440);
    SetClientHeight(268);
    Source.NoneValue = "[无]";
    TGroupBox* bands = group(this, "GroupBox1", "Bands", 8);
    LB1 = TBuild<TForm>(this).In(bands).Add<TListBox>("LB1").At(8, 6, 196, 190);
    CB1 = Source.List;
    CB1->SetName("CB1");
    Label1 = Source.CountLabel;
    Label1->SetName("Label1");
    Edit1 = Source.CountEdit;
    Edit1->SetName("Edit1");
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 276, mrOk},
                                                              {"BtnCancel", "取消", 357, mrCancel}, 234, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    LB1->OnClick = [this](TObject*) {
        storeBand();
        showBand();
    };
    CB1->OnClick = [this](TObject*) {
        Source.Follow();
        storeBand();
    };
    Edit1->OnChange = [this](TObject*) { storeBand(); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() != mrOk) return;
        if (Source.CountMissing()) {
            canClose = false;
            return;
        }
        storeBand();
    };
}

void TfrVBandEditorForm::showBand() {
    const int shown = LB1->ItemIndex();
    if (shown < 0) return;
    shown_ = -1; // the count edit's change is not this band's yet
    Source.Show(values_[size_t(shown)], aliasMap());
    shown_ = shown;
}

void TfrVBandEditorForm::storeBand() {
    if (shown_ < 0 || shown_ >= int(values_.size())) return;
    values_[size_t(shown_)] = Source.Value(realOf_);
}

int TfrVBandEditorForm::EditObject(TfrView* view) {
    if (!view) return mrCancel;
    TfrPage* page = CurrentDesigner && CurrentDesigner->Page ? CurrentDesigner->Page : view->OwnerPage;
    if (!page) return mrCancel;
    const std::vector<std::string>& typeNames = BandTypeNames();
    names_.clear();
    values_.clear();
    LB1->Items()->Clear();
    for (const auto& o : page->Views) {
        auto* b = dynamic_cast<TfrBandView*>(o.get());
        if (!b || !fedByCrossBand(b->GetBandType())) continue;
        const int t = b->GetBandType();
        names_.push_back(b->Name);
        values_.push_back(designkit::CrossBandValue(view->FormatStr, b->Name));
        LB1->Items()->Add(b->Name + ": " + (t < int(typeNames.size()) ? typeNames[size_t(t)] : std::string()));
    }
    if (names_.empty()) return mrCancel;
    LB1->SetItemIndex(0);
    showBand();
    const int r = ShowModal();
    if (r == mrOk) {
        recordUndo();
        std::string text;
        for (size_t k = 0; k < names_.size(); ++k) text += names_[k] + "=" + values_[k] + ";";
        view->FormatStr = text;
    }
    return r;
}

// ------------------------------------------------------------ group

TfrGroupEditorForm::TfrGroupEditorForm() : TForm(nullptr) {
    SetName("frGroupEditorForm");
    SetCaption("分组");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(340);
    SetClientHeight(104);
    GroupBox1 = TBuild<TForm>(this).Add<TGroupBox>("GroupBox1").Caption("条件(&C)").At(8, 4, 324, 56);
    Edit1 = TBuild<TForm>(this).In(GroupBox1).Add<TfrComboEdit>("Edit1").At(10, 8, 304, 21);
    Edit1->SetButtonHint("插入数据字段");
    Edit1->OnButtonClick = [this](TObject*) {
        // What the builder gives replaces the condition.
        const std::string e = CurrentDesigner ? CurrentDesigner->PickExpression("") : std::string();
        if (!e.empty()) Edit1->SetText(e);
        if (Edit1->CanFocus()) Edit1->SetFocus();
    };
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 176, mrOk},
                                                              {"BtnCancel", "取消", 257, mrCancel}, 70, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

int TfrGroupEditorForm::EditObject(TfrView* view) {
    if (!view) return mrCancel;
    Edit1->SetText(view->FormatStr);
    SetActiveControl(Edit1);
    const int r = ShowModal();
    if (r == mrOk) {
        recordUndo();
        view->FormatStr = Edit1->GetText();
    }
    return r;
}

// ------------------------------------------------------------ band types

TfrBandTypesForm::TfrBandTypesForm(bool isSubReportPage, const std::function<bool(int)>& bandTypeExists)
    : TForm(nullptr), IsSubReportPage(isSubReportPage) {
    SetName("frBandTypesForm");
    SetCaption("插入新 band");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    const std::vector<std::string>& names = BandTypeNames();
    TBitmap measure;
    measure.SetSize(8, 8);
    measure.Canvas()->SetFont(Font());
    auto textWidth = [&](const std::string& t) { return measure.Canvas()->TextWidth(t); };
    int w = 0;
    for (int k = 0; k <= btChild; ++k) w = std::max(w, textWidth(names[size_t(k)]));
    w += 20;
    const int groupLeft = 8;
    GroupBox1 = TBuild<TForm>(this).Add<TGroupBox>("GroupBox1").Caption("Band 类型").At(groupLeft, 8, 2 * w + 54,
                                                                                          20 + 20 * 11 + 12);
    SetClientWidth(GroupBox1->Width() + 2 * groupLeft);
    SetClientHeight(GroupBox1->Top() + GroupBox1->Height() + 44);
    for (int k = 0; k <= btChild; ++k) {
        const std::string name = "RB" + std::to_string(k);
        TRadioButton* b = TBuild<TForm>(this).In(GroupBox1).Add<TRadioButton>(name.c_str()).Caption(names[size_t(k)]);
        const int width = textWidth(names[size_t(k)]) + 20;
        if (k <= 10)
            b->SetBounds(12, 6 + 20 * k, width, 17);
        else
            b->SetBounds(w + 42, 20 * k - 214, width, 17);
        b->SetTag(k);
        bool enabled = (k >= btMasterHeader && k <= btSubDetailFooter) || k == btGroupHeader || k == btGroupFooter ||
                       k == btChild || !bandTypeExists(k);
        if (isSubReportPage && (k <= btPageFooter || (k >= btColumnHeader && k <= btGroupFooter))) enabled = false;
        b->SetEnabled(enabled);
        b->OnClick = [this, k](TObject*) { SelectedBandType = k; };
        Buttons.push_back(b);
    }
    for (TRadioButton* b : Buttons)
        if (b->Enabled()) {
            b->SetChecked(true);
            SelectedBandType = int(b->Tag());
            break;
        }
    const int top = GroupBox1->Top() + GroupBox1->Height() + 10;
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", ClientWidth() - 160, mrOk},
                                                              {"BtnCancel", "取消", ClientWidth() - 80, mrCancel}, top,
                                                              75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}
