/*
 * Builds and runs the property dialog of a calculating text. The constructor lays out six type
 * radios, a data band list, and the filter and reset options. It also adds a user group with start
 * and accumulate expressions, where each expression edit has a button that asks OnPickExpression.
 * ShowEditor fills the controls from the view and shows the form modally. On OK it records undo,
 * writes the values back and tells the designer the change is done.
 */
#include "report/designer/RM_CalcEditor.h"

#include "Build.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

namespace {

// Row 0 of the band list; choosing it clears DataBand. bandOfRow cuts each later row at its first
// blank, so "Band1 (Master Data)" gives "Band1", and a row with no blank is taken whole.
const char* const kNone = "[无]";

// The text before the first blank: the band's name in its row.
std::string bandOfRow(const std::string& row) { return row.substr(0, row.find(' ')); }

} // namespace

TRMCalcMemoEditorForm::TRMCalcMemoEditorForm(TRMReport* report, TRMReportDesigner* designer)
    : report_(report), designer_(designer) {
    SetName("RMCalcMemoEditorForm");
    SetCaption("属性");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(380);
    SetClientHeight(330);
    auto* types = TBuild(this).Add<TGroupBox>("GroupBox1").At(8, 4, 364, 76).Caption("统计类型").Get();
    static const char* const kTypes[] = {"合计(SUM)",   "计数(COUNT)", "平均值(AVG)",
                                         "最大值(MAX)", "最小值(MIN)", "User"};
    for (int i = 0; i < 6; ++i) {
        auto* rb = new TRadioButton(this);
        rb->SetName("RB" + std::to_string(i + 1));
        rb->SetParent(types);
        rb->SetCaption(kTypes[i]);
        rb->SetBounds(10 + (i % 3) * 118, 20 + (i / 3) * 26, 112, 20);
        rb->OnClick = [this](TObject*) { typeChanged(); };
        // The array index is the value stored in DBCalcType.
        Types[size_t(i)] = rb;
    }
    auto label = [this](const char* name, const char* caption, TWinControl* parent, int left, int top) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(parent);
        l->SetCaption(caption);
        l->SetBounds(left, top + 3, 70, 16);
    };
    auto exprButton = [this](int tag, TWinControl* parent, int left, int top) {
        auto* b = new TButton(this);
        b->SetName("BtnExpr" + std::to_string(tag));
        b->SetParent(parent);
        b->SetCaption("...");
        b->SetHint("插入表达式");
        b->SetShowHint(true);
        b->SetTag(tag);
        b->SetBounds(left, top, 24, 22);
        // Tags 0, 1 and 2 choose the filter, initial and aggregate edit; a missing picker or an
        // empty result leaves the edit as it is.
        b->OnClick = [this, tag](TObject*) {
            if (!OnPickExpression) return;
            const std::string e = OnPickExpression();
            if (e.empty()) return;
            (tag == 0 ? edFilter : tag == 1 ? edInitValue : edAggrValue)->SetText(e);
        };
        ExprButtons[size_t(tag)] = b;
    };
    label("Label1", "统计Band:", this, 8, 88);
    cbBand = new TComboBox(this);
    cbBand->SetName("cbBand");
    cbBand->SetParent(this);
    cbBand->SetStyle(csDropDownList);
    cbBand->SetBounds(84, 88, 260, 22);
    label("Label2", "统计条件:", this, 8, 116);
    edFilter = TBuild(this).Add<TEdit>("edFilter").At(84, 116, 260, 22);
    exprButton(0, this, 348, 116);
    chkResetAfterPrint = new TCheckBox(this);
    chkResetAfterPrint->SetName("chkResetAfterPrint");
    chkResetAfterPrint->SetParent(this);
    chkResetAfterPrint->SetCaption("打印后初始化");
    chkResetAfterPrint->SetBounds(84, 146, 130, 20);
    chkCalcNoVisible = new TCheckBox(this);
    chkCalcNoVisible->SetName("chkCalcNoVisible");
    chkCalcNoVisible->SetParent(this);
    chkCalcNoVisible->SetCaption("统计不可见行");
    chkCalcNoVisible->SetBounds(220, 146, 130, 20);
    UserGroup = TBuild(this).Add<TGroupBox>("UserGroup").At(8, 174, 364, 110).Caption(RMLoadStr(45765));
    label("Label3", "初始化值:", UserGroup, 8, 22);
    edInitValue = TBuild(this).In(UserGroup).Add<TEdit>("edInitValue").At(76, 22, 250, 22);
    exprButton(1, UserGroup, 330, 22);
    label("Label4", "计算值:", UserGroup, 8, 56);
    edAggrValue = TBuild(this).In(UserGroup).Add<TEdit>("edAggrValue").At(76, 56, 250, 22);
    exprButton(2, UserGroup, 330, 56);
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 216, mrOk},
                                                              {"BtnCancel", "取消", 297, mrCancel}, 296, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

// The user group is enabled only while the radio at index rmdcUser is checked.
void TRMCalcMemoEditorForm::typeChanged() { UserGroup->SetEnabled(Types[rmdcUser]->Checked()); }

int TRMCalcMemoEditorForm::ShowEditor(TRMView* view) {
    auto* m = dynamic_cast<TRMCalcMemoView*>(view);
    if (!m) return mrCancel;
    cbBand->Items()->Clear();
    cbBand->Items()->Add(kNone);
    // Lists every master, detail and subdetail band of all pages, with its kind after its name;
    // other bands are left out.
    for (int p = 0; p < report_->Pages.Count(); ++p)
        for (auto& o : report_->Pages[p]->Objects) {
            auto* b = dynamic_cast<TRMBandView*>(o.get());
            if (!b) continue;
            const TRMBandKind k = b->BandType();
            const char* suffix = k == bkMasterData      ? " (Master Data)"
                                 : k == bkDetailData    ? " (Detail Data)"
                                 : k == bkSubDetailData ? " (SubDetail Data)"
                                                        : nullptr;
            if (suffix) cbBand->Items()->Add(b->Name + suffix);
        }
    cbBand->SetItemIndex(0);
    // The search starts after the kNone row and ignores case; no match leaves kNone selected.
    for (int i = 1; i < cbBand->Items()->Count(); ++i)
        if (AnsiSameText(bandOfRow(cbBand->Items()->Strings(i)), m->DataBand)) {
            cbBand->SetItemIndex(i);
            break;
        }
    // A stored type beyond the last radio shows as the last one.
    Types[std::min<size_t>(m->DBCalcType, 5)]->SetChecked(true);
    chkResetAfterPrint->SetChecked(m->ResetAfterPrint);
    chkCalcNoVisible->SetChecked(m->CalcNoVisible());
    edFilter->SetText(m->Filter);
    edInitValue->SetText(m->IntalizeValue);
    edAggrValue->SetText(m->AggregateValue);
    typeChanged();
    const int result = ShowModal();
    if (result != mrOk) return result;
    // Undo is recorded before any field changes, so it holds the old values.
    if (designer_) designer_->RecordChangeForUndo();
    for (size_t i = 0; i < Types.size(); ++i)
        if (Types[i]->Checked()) m->DBCalcType = uint8_t(i);
    const int row = cbBand->ItemIndex();
    m->DataBand = row > 0 ? bandOfRow(cbBand->Items()->Strings(row)) : std::string();
    m->ResetAfterPrint = chkResetAfterPrint->Checked() ? 1 : 0;
    // Only the filter is trimmed; the two expressions are stored as typed.
    m->Filter = Trim(edFilter->Text());
    // Only bit 0x4000 of Flags follows the checkbox; the other bits are kept.
    m->Flags = uint16_t(chkCalcNoVisible->Checked() ? (m->Flags | 0x4000) : (m->Flags & ~0x4000));
    m->IntalizeValue = edInitValue->Text();
    m->AggregateValue = edAggrValue->Text();
    if (designer_) designer_->ChangeDone();
    return result;
}
