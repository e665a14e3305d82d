// The page setup dialog and its page setting.
#include <algorithm>
#include <cmath>

#include "ComCtrls.h"
#include "Dialogs.h"
#include "Printers.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/print/RM_PrintDialog.h"
#include "report/toolkit/RM_Common.h"

// Stores a length in millimetres by index: 0 to 3 are left, top, right and bottom, and 4 is the
// column gap, the order ReadMargins and lengthsOk use. A negative length or an unknown index
// leaves the setting unchanged.
void TRMPageSetting::SetMargin(int index, double mm) {
    if (mm < 0) return;
    switch (index) {
    case 0: MarginLeft = mm; break;
    case 1: MarginTop = mm; break;
    case 2: MarginRight = mm; break;
    case 3: MarginBottom = mm; break;
    case 4: ColGap = mm; break;
    default: break;
    }
}

// A count of zero or less is dropped, so ColCount only changes to a positive number.
void TRMPageSetting::SetColCount(int n) {
    if (n > 0) ColCount = n;
}

// Width and height are kept as the paper is seen in its orientation, so turning it swaps them.
// Setting the same orientation again swaps nothing.
void TRMPageSetting::SetOrientation(int o) {
    if (o == Orientation) return;
    Orientation = o;
    std::swap(PaperWidth, PaperHeight);
}

// ------------------------------------------------------------ thumbnail

TRMPageImage::TRMPageImage(TComponent* owner, TRMPageSetupForm* form) : TGraphicControl(owner), form_(form) {}

// Paints the thumbnail into the off-screen bitmap and asks for a repaint; Paint only copies that
// bitmap. The paper is shrunk in steps of 20 pixels until it fits across. For example, a 140 by
// 194 box with A4 (2100 by 2970 tenths, ratio about 0.707) gives 194 × 0.707 ≈ 137, which is under
// 140, so h = 194 and w = 137.
void TRMPageImage::DrawPage() {
    const TRMPageSetting& s = form_->Setting;
    bmp_.SetSize(std::max(1, Width()), std::max(1, Height()));
    TCanvas* c = bmp_.Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, Width(), Height()));
    // A paper with no size has no ratio to draw, so only the grey background is shown.
    if (s.PaperHeight <= 0 || s.PaperWidth <= 0) {
        Invalidate();
        return;
    }
    double r = double(s.PaperWidth) / s.PaperHeight;
    int h = Height();
    while (h > 20 && std::lround(h * r) >= Width()) h -= 20;
    int w = int(std::lround(h * r));
    // Pixels per tenth of a millimetre. Margins are in millimetres, hence the × 10 below: a 20 mm
    // top margin on A4 at h = 194 gives 200 × 194 / 2970 ≈ 13 pixels.
    double sx = double(w) / s.PaperWidth, sy = double(h) / s.PaperHeight;
    int top = int(std::lround(s.MarginTop * 10 * sy)), bottom = int(std::lround(s.MarginBottom * 10 * sy));
    int left = int(std::lround(s.MarginLeft * 10 * sx)), right = int(std::lround(s.MarginRight * 10 * sx));
    int x0 = (Width() - w) / 2, y0 = (Height() - h) / 2;
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetColor(clWindow);
    // The sheet is drawn 5 pixels short on the right and bottom, and those strips are filled dark
    // grey as a shadow, offset 6 pixels from the corner.
    c->Rectangle(x0, y0, x0 + w - 5, y0 + h - 5);
    c->Brush()->SetColor(TColor(0x808080));
    c->FillRect(TRect(x0 + 6, y0 + h - 5, x0 + w, y0 + h));
    c->FillRect(TRect(x0 + w - 5, y0 + 6, x0 + w, y0 + h));
    c->Pen()->SetStyle(psDot);
    c->Brush()->SetColor(clWindow);
    // The dotted frame is the printable area inside the margins, kept clear of the shadow strip.
    c->Rectangle(x0 + left + 1, y0 + top + 1, x0 + w - right - 6, y0 + h - bottom - 6);
    c->Pen()->SetStyle(psSolid);
    // A few grey lines stand for the text inside the margins.
    c->Pen()->SetColor(clSilver);
    for (int y = y0 + top + 5; y < y0 + h - bottom - 10; y += 5) {
        c->MoveTo(x0 + left + 4, y);
        c->LineTo(x0 + w - right - 9, y);
    }
    Invalidate();
}

void TRMPageImage::Paint() { Canvas()->Draw(0, 0, &bmp_); }

// ------------------------------------------------------------ dialog

namespace {
// Labels sit 3 pixels below the given top so their text lines up with the 21-pixel edits placed at
// the same top.
TLabel* label(TForm* f, TWinControl* parent, const char* name, const char* caption, int l, int t) {
    auto* x = new TLabel(f);
    x->SetName(name);
    x->SetParent(parent);
    x->SetCaption(caption);
    x->SetBounds(l, t + 3, 110, 16);
    return x;
}
// The lengths a page keeps, in centimetres: a side of its paper from
// RMShortestPaper to RMLongestPaper, and margins and the gap within the
// longest paper (past it, thousandths of a millimetre would spill out of
// the 32 bits a file keeps them in).
constexpr double kShortestPaperCm = RMShortestPaper / 10000.0, kLongestPaperCm = RMLongestPaper / 10000.0;
// A margin or the gap as typed, in millimetres: false for what every
// typed box of the designers refuses, text that is no plain number and a
// length no page keeps.
bool typedLength(const TRMSpinEdit* e, double& mm) {
    // TypedNumber reads centimetres with a fraction allowed, from 0 up to the longest paper; a
    // margin of 1.5 cm becomes 15 mm.
    double cm = 0;
    if (!designkit::TypedNumber(e->Text(), true, 0, kLongestPaperCm, cm)) return false;
    mm = cm * 10;
    return true;
}
// A side of the custom paper as typed, in tenths of a millimetre.
bool typedPaperSide(const TRMSpinEdit* e, int& tenths) {
    double cm = 0;
    // A side must lie between the shortest and longest paper. For example, 21 cm becomes
    // lround(2100) = 2100 tenths.
    if (!designkit::TypedNumber(e->Text(), true, kShortestPaperCm, kLongestPaperCm, cm)) return false;
    tenths = int(std::lround(cm * 100));
    return true;
}
bool typedColumns(const TRMSpinEdit* e, int& n) {
    double typed = 0;
    // Only whole numbers from 1 to RMMostColumns pass, so the int conversion drops nothing.
    if (!designkit::TypedNumber(e->Text(), false, 1, RMMostColumns, typed)) return false;
    n = int(typed);
    return true;
}
TRMSpinEdit* spin(TForm* f, TWinControl* parent, const char* name, int l, int t, int w, TRMValueType type, double min,
                  double inc) {
    auto* e = new TRMSpinEdit(f);
    // What is typed is read as typed, and refused aloud when no number.
    e->KeepsEveryKey = true;
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(l, t, w, 21);
    e->SetValueType(type);
    e->MinValue = min;
    e->Increment = inc;
    // Float boxes show two decimals and integer boxes none; the margin boxes are set to one
    // decimal afterwards.
    e->SetDecimal(type == rmvtFloat ? 2 : 0);
    return e;
}
TCheckBox* check(TForm* f, TWinControl* parent, const char* name, const char* caption, int l, int t) {
    auto* c = new TCheckBox(f);
    c->SetName(name);
    c->SetParent(parent);
    c->SetCaption(caption);
    c->SetBounds(l, t, 200, 20);
    return c;
}
TTabSheet* sheet(TForm* f, TPageControl* pc, const char* name, const char* caption) {
    auto* s = new TTabSheet(f);
    s->SetName(name);
    s->SetPageControl(pc);
    s->SetCaption(caption);
    return s;
}
} // namespace

// Builds the controls, sets their captions from numbered texts, wires the events and reads the
// report's first page into Setting. fill then shows the setting, and fill runs again on every
// show.
TRMPageSetupForm::TRMPageSetupForm(TComponent* owner, TRMReport* report) : TForm(owner), report_(report) {
    SetName("RMPageSetupForm");
    SetCaption("页面设置");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(494);
    SetClientHeight(280);
    RMSetDialogFont(Font());

    PageControl1 = new TPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 8, 320, 264);
    TabSheet1 = sheet(this, PageControl1, "TabSheet1", "纸张类型(&S)");
    TabSheet4 = sheet(this, PageControl1, "TabSheet4", "纸张来源(&P)");
    TabSheet2 = sheet(this, PageControl1, "TabSheet2", "页边距(&M)");
    TabSheet3 = sheet(this, PageControl1, "TabSheet3", "其它");

    label(this, TabSheet1, "lblPrinterName", "打印机:", 8, 10);
    cmbPrinterNames = new TComboBox(this);
    cmbPrinterNames->SetName("cmbPrinterNames");
    cmbPrinterNames->SetParent(TabSheet1);
    cmbPrinterNames->SetStyle(csDropDownList);
    cmbPrinterNames->SetBounds(79, 10, 225, 21);
    label(this, TabSheet1, "lblPaperSize", "大小:", 8, 38);
    cmbPaperNames = new TComboBox(this);
    cmbPaperNames->SetName("cmbPaperNames");
    cmbPaperNames->SetParent(TabSheet1);
    cmbPaperNames->SetStyle(csDropDownList);
    cmbPaperNames->SetBounds(79, 38, 225, 21);
    label(this, TabSheet1, "Label1", "宽度(厘米):", 8, 68);
    edtWidth = spin(this, TabSheet1, "edtWidth", 79, 68, 86, rmvtFloat, 0, 1);
    label(this, TabSheet1, "Label2", "高度(厘米):", 8, 94);
    edtHeight = spin(this, TabSheet1, "edtHeight", 79, 94, 86, rmvtFloat, 0, 1);
    auto* g2 = new TGroupBox(this);
    g2->SetName("GroupBox2");
    g2->SetParent(TabSheet1);
    g2->SetCaption("打印方向");
    g2->SetBounds(180, 62, 124, 76);
    rdbPortrait = new TRadioButton(this);
    rdbPortrait->SetName("rdbPortrait");
    rdbPortrait->SetParent(g2);
    rdbPortrait->SetCaption("纵向(&P)");
    rdbPortrait->SetBounds(8, 18, 100, 18);
    rdbPortrait->SetChecked(true);
    rdbLandscape = new TRadioButton(this);
    rdbLandscape->SetName("rdbLandscape");
    rdbLandscape->SetParent(g2);
    rdbLandscape->SetCaption("横向(&L)");
    rdbLandscape->SetBounds(8, 38, 100, 18);
    chkUnlimitedHeight = check(this, TabSheet1, "chkUnlimitedHeight", "不限制高度", 8, 146);
    chkUnlimitedHeight->SetWidth(160);
    label(this, TabSheet1, "Label9", "标题:", 8, 174);
    edtTitle = new TEdit(this);
    edtTitle->SetName("edtTitle");
    edtTitle->SetParent(TabSheet1);
    edtTitle->SetBounds(79, 174, 225, 21);

    label(this, TabSheet4, "lblPaperTray", "纸张来源:", 8, 10);
    lstBinNames = new TListBox(this);
    lstBinNames->SetName("lstBinNames");
    lstBinNames->SetParent(TabSheet4);
    lstBinNames->SetBounds(8, 32, 296, 150);

    label(this, TabSheet2, "Label4", "上(厘米):", 30, 21);
    // Margin boxes show centimetres while Setting keeps millimetres; ShowSetting divides by 10 and
    // typedLength multiplies back.
    edtTop = spin(this, TabSheet2, "edtTop", 119, 21, 83, rmvtFloat, -2147483647, 0.1);
    label(this, TabSheet2, "Label6", "下(厘米):", 30, 48);
    edtBottom = spin(this, TabSheet2, "edtBottom", 119, 48, 83, rmvtFloat, -2147483647, 0.1);
    label(this, TabSheet2, "Label3", "左(厘米):", 30, 75);
    edtLeft = spin(this, TabSheet2, "edtLeft", 119, 75, 83, rmvtFloat, -2147483647, 0.1);
    label(this, TabSheet2, "Label5", "右(厘米):", 30, 102);
    edtRight = spin(this, TabSheet2, "edtRight", 119, 102, 83, rmvtFloat, -2147483647, 0.1);
    for (auto* e : {edtTop, edtBottom, edtLeft, edtRight}) e->SetDecimal(1);

    auto* g5 = new TGroupBox(this);
    g5->SetName("GroupBox5");
    g5->SetParent(TabSheet3);
    g5->SetCaption("分栏");
    g5->SetBounds(8, 8, 296, 76);
    label(this, g5, "Label7", "栏数(&N):", 8, 21);
    edtColCount = spin(this, g5, "edtColCount", 110, 21, 60, rmvtInteger, 1, 1);
    label(this, g5, "Label8", "栏间隔(厘米):", 8, 48);
    edtColGap = spin(this, g5, "edtColGap", 110, 48, 105, rmvtFloat, -2147483647, 0.1);
    auto* g1 = new TGroupBox(this);
    g1->SetName("GroupBox1");
    g1->SetParent(TabSheet3);
    g1->SetCaption("选项");
    g1->SetBounds(8, 90, 296, 120);
    chkPrintToPrevPage = check(this, g1, "chkPrintToPrevPage", "打印到前一页(&P)", 8, 18);
    chkDoublePass = check(this, g1, "chkDoublePass", "两遍报表(&T)", 8, 42);
    chkTaoda = check(this, g1, "chkTaoda", "不打印背景图", 8, 66);
    chkPrintBackColor = check(this, g1, "chkPrintBackColor", "打印时打印背景颜色", 8, 90);

    grbPreview = new TGroupBox(this);
    grbPreview->SetName("grbPreview");
    grbPreview->SetParent(this);
    grbPreview->SetCaption("预览");
    grbPreview->SetBounds(336, 8, 150, 224);
    PageImage = new TRMPageImage(this, this);
    PageImage->SetName("PageImage");
    PageImage->SetParent(grbPreview);
    PageImage->SetBounds(5, 20, grbPreview->Width() - 10, grbPreview->Height() - 30);

    btnOK = new TButton(this);
    btnOK->SetName("btnOK");
    btnOK->SetParent(this);
    btnOK->SetCaption("确认");
    btnOK->SetBounds(336, 244, 72, 25);
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject*) { okClick(); };
    btnCancel = new TButton(this);
    btnCancel->SetName("btnCancel");
    btnCancel->SetParent(this);
    btnCancel->SetCaption("取消");
    btnCancel->SetBounds(414, 244, 72, 25);
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);

    // The engine's numbered texts, where the table has them.
    static const std::pair<const char*, int> kTexts[] = {
        {"TabSheet1", 45391},         {"GroupBox2", 45392},     {"rdbPortrait", 45393},       {"rdbLandscape", 45394},
        {"lblPaperSize", 45395},      {"Label1", 45396},        {"Label2", 45397},            {"TabSheet2", 45398},
        {"Label3", 45400},            {"Label4", 45401},        {"Label5", 45402},            {"Label6", 45403},
        {"chkPrintBackColor", 45369}, {"TabSheet3", 45405},     {"GroupBox1", 45406},         {"chkPrintToPrevPage", 45407},
        {"chkUnlimitedHeight", 45413}, {"GroupBox5", 45408},    {"Label7", 45409},            {"Label8", 45410},
        {"TabSheet4", 45411},         {"lblPaperTray", 45412},  {"Label9", 45372},            {"chkDoublePass", 45374},
        {"lblPrinterName", 45371},    {"chkTaoda", 45375},      {"grbPreview", 45399},        {"btnOK", 47000},
        {"btnCancel", 47001},
    };
    RMSetStrProp(this, "Caption", 45390);
    // Each listed component gets its numbered caption, and the Chinese captions set above remain
    // where the table has no text.
    for (auto& [name, id] : kTexts) RMSetStrProp(FindComponent(name), "Caption", id);

    // Items follow the engine's printer list in order, so an item index is also an engine printer
    // index. fill and okClick map between these items and the platform printer index.
    for (int i = 0; i < RMPrinters()->Count(); ++i) cmbPrinterNames->Items()->Add(RMPrinters()->Name(i));

    // Events: the edits store on leaving and on their arrows; nothing is
    // stored while Cancel is being pressed.
    cmbPrinterNames->OnChange = [this](TObject*) { PrinterChanged(); };
    // showing_ is set while the dialog writes to its own controls, so the changes it makes there
    // do not write back into Setting.
    cmbPaperNames->OnChange = [this](TObject*) {
        if (showing_) return;
        int i = cmbPaperNames->ItemIndex();
        if (i < 0) return;
        const TRMPrinterInfo& info = chosenInfo();
        // The paper list may hold more items than this printer's papers, so an index past its
        // papers is ignored.
        if (i >= info.GetPaperCount()) return;
        const TRMPaperInfo& p = info.Papers[size_t(i)];
        Setting.PaperSize = p.Code;
        // A listed paper supplies its sizes, swapped for landscape. The custom paper keeps the
        // sizes already in Setting, which are typed in the width and height boxes.
        if (p.Code != info.CustomPaperCode) {
            Setting.PaperWidth = Setting.Orientation ? p.Height : p.Width;
            Setting.PaperHeight = Setting.Orientation ? p.Width : p.Height;
        }
        ShowSetting();
    };
    auto orient = [this](TObject*) {
        if (showing_) return;
        // The radio buttons decide the orientation, and SetOrientation swaps the sides only when
        // the orientation actually changes.
        Setting.SetOrientation(rdbPortrait->Checked() ? 0 : 1);
        ShowSetting();
    };
    rdbPortrait->OnClick = orient;
    rdbLandscape->OnClick = orient;
    for (auto* e : {edtWidth, edtHeight}) {
        auto read = [this](TObject*) {
            // A press on Cancel takes the focus from the edit first; cancelling() sees that, so
            // leaving the edit on the way to Cancel stores nothing.
            if (showing_ || cancelling()) return;
            // A side no paper has stays as typed, for OK to refuse aloud,
            // rather than being shown over with the paper's own.
            int tenths = 0;
            // Both sides are checked before either is stored, so one valid side is never paired
            // with an invalid one.
            if (!typedPaperSide(edtWidth, tenths) || !typedPaperSide(edtHeight, tenths)) return;
            ReadPaperSize();
            ShowSetting();
        };
        e->OnExit = read;
        e->OnTopClick = read;
        e->OnBottomClick = read;
    }
    for (auto* e : {edtTop, edtBottom, edtLeft, edtRight, edtColCount, edtColGap}) {
        auto read = [this](TObject*) {
            if (showing_ || cancelling()) return;
            ReadMargins();
        };
        e->OnExit = read;
        e->OnTopClick = read;
        e->OnBottomClick = read;
    }
    lstBinNames->OnClick = [this](TObject*) {
        int i = lstBinNames->ItemIndex();
        // The list index is turned into the printer's bin number before it is stored; Bin holds
        // that number, not the index.
        if (i >= 0) Setting.Bin = chosenInfo().GetBin(i);
    };
    // Each check box writes its own bool field of Setting through a member pointer. chkTaoda
    // drives PrintVisible despite its caption.
    auto box = [this](TCheckBox* c, bool TRMPageSetting::*field) {
        c->OnClick = [this, c, field](TObject*) {
            if (!showing_) Setting.*field = c->Checked();
        };
    };
    box(chkPrintToPrevPage, &TRMPageSetting::PrintToPrevPage);
    box(chkUnlimitedHeight, &TRMPageSetting::UnlimitedHeight);
    box(chkDoublePass, &TRMPageSetting::DoublePass);
    box(chkTaoda, &TRMPageSetting::PrintVisible);
    box(chkPrintBackColor, &TRMPageSetting::PrintBackColor);
    // The title is stored on leaving the edit, and again on OK, where the text still in the box is
    // read.
    edtTitle->OnExit = [this](TObject*) { Setting.Title = edtTitle->Text(); };

    // The report's first page gives the setting.
    if (report_) ReadPage(report_, report_->Pages.Count() ? report_->Pages[0] : nullptr);
    // fill shows the setting read above, or the defaults when there is no report.
    fill();
}

// A page keeps paper sides and margins in thousandths of a millimetre, and Setting keeps sides in
// tenths and margins in millimetres. For example, a 210 mm page width of 210000 becomes 2100, and
// a 20 mm margin of 20000 becomes 20.0. Without a page, only the report-wide options are read.
void TRMPageSetupForm::ReadPage(const TRMReport* report, const TRMPage* p) {
    if (p) {
        // RMPaperCodeOf puts the shorter side first and matches within 10 tenths (1 mm); with no
        // match it gives 256.
        Setting.PaperSize = RMPaperCodeOf(p->PaperWidth / 100, p->PaperHeight / 100);
        Setting.Orientation = p->Orientation;
        // The page stores its sides by orientation, and Setting takes them swapped in landscape,
        // the same way applyToReport writes them back.
        Setting.PaperWidth = (p->Orientation ? p->PaperHeight : p->PaperWidth) / 100;
        Setting.PaperHeight = (p->Orientation ? p->PaperWidth : p->PaperHeight) / 100;
        Setting.MarginLeft = p->MarginLeft / 1000.0;
        Setting.MarginTop = p->MarginTop / 1000.0;
        Setting.MarginRight = p->MarginRight / 1000.0;
        Setting.MarginBottom = p->MarginBottom / 1000.0;
        Setting.ColCount = p->Columns;
        Setting.ColGap = p->ColumnGap / 1000.0;
        Setting.PrintToPrevPage = p->PrintToPrevPage;
        Setting.Bin = p->Bin;
    }
    Setting.Title = report->ReportInfo.Title;
    Setting.DoublePass = report->DoublePass;
    Setting.PrintVisible = report->PrintVisibleDefault;
    Setting.PrintBackColor = report->PrintBackColor;
}

// True while Cancel holds the focus, which is the case when Cancel is being pressed.
bool TRMPageSetupForm::cancelling() const { return ActiveControl() == btnCancel; }

int TRMPageSetupForm::ChosenPrinter() const { return cmbPrinterNames->ItemIndex(); }

// With no printer chosen (index -1), entry 0's information is used, so the reference always names
// a printer.
const TRMPrinterInfo& TRMPageSetupForm::chosenInfo() const {
    return RMPrinters()->GetPrinterInfo(std::max(0, ChosenPrinter()));
}

// Refilling on each show lets settings written into Setting after construction reach the controls.
void TRMPageSetupForm::DoShow() {
    fill();
    TForm::DoShow();
}

// A column count of zero or less becomes 1 before it is shown.
void TRMPageSetupForm::fill() {
    if (Setting.ColCount <= 0) Setting.ColCount = 1;
    int idx = Printer()->PrinterIndex();
    showing_ = true;
    // Platform printer n is item n + 2, and no platform printer (-1) is item 0; item 1 has no
    // platform printer, and okClick leaves the platform index as it is for it.
    shownPrinter_ = idx < 0 ? 0 : idx + 2;
    cmbPrinterNames->SetItemIndex(shownPrinter_);
    edtTitle->SetText(Setting.Title);
    showing_ = false;
    // PrinterChanged runs even if the item index did not change, so the paper and bin lists are
    // always refilled.
    PrinterChanged();
}

void TRMPageSetupForm::PrinterChanged() {
    // The chosen printer's papers and sources; the paper is found in
    // portrait terms, within a tenth of a millimetre either way; else it is
    // the custom size.
    const TRMPrinterInfo& info = chosenInfo();
    // Clearing and refilling the lists must not run their change events into Setting.
    showing_ = true;
    cmbPaperNames->Items()->Clear();
    for (auto& p : info.Papers) cmbPaperNames->Items()->Add(p.Name);
    lstBinNames->Items()->Clear();
    for (auto& b : info.Bins) lstBinNames->Items()->Add(b.Name);
    showing_ = false;
    // The oriented sides are turned back to portrait terms to match the printer's papers. A
    // landscape 2970 by 2100 gives w = 2100 and h = 2970, which matches an A4 entry that is 2100
    // by 2970.
    int w = Setting.Orientation ? Setting.PaperHeight : Setting.PaperWidth;
    int h = Setting.Orientation ? Setting.PaperWidth : Setting.PaperHeight;
    const auto& papers = info.Papers;
    Setting.PaperSize = info.CustomPaperCode;
    for (auto& p : papers)
        if (p.Code != info.CustomPaperCode && std::abs(p.Width - w) <= 1 && std::abs(p.Height - h) <= 1) {
            Setting.PaperSize = p.Code;
            break;
        }
    ShowSetting();
}

// Copies Setting into every control. showing_ keeps the events those writes fire from storing
// back, and it also stops a nested call to this method.
void TRMPageSetupForm::ShowSetting() {
    if (showing_) return;
    showing_ = true;
    // Millimetres are shown as centimetres, and sides in tenths are shown ÷ 100. For example, 2100
    // is shown as 21.00.
    edtTop->SetValue(Setting.MarginTop / 10);
    edtBottom->SetValue(Setting.MarginBottom / 10);
    edtLeft->SetValue(Setting.MarginLeft / 10);
    edtRight->SetValue(Setting.MarginRight / 10);
    edtColCount->SetValue(Setting.ColCount);
    edtColGap->SetValue(Setting.ColGap / 10);
    chkPrintToPrevPage->SetChecked(Setting.PrintToPrevPage);
    chkUnlimitedHeight->SetChecked(Setting.UnlimitedHeight);
    chkDoublePass->SetChecked(Setting.DoublePass);
    chkTaoda->SetChecked(Setting.PrintVisible);
    chkPrintBackColor->SetChecked(Setting.PrintBackColor);
    (Setting.Orientation ? rdbLandscape : rdbPortrait)->SetChecked(true);
    edtWidth->SetValue(Setting.PaperWidth / 100.0);
    edtHeight->SetValue(Setting.PaperHeight / 100.0);
    const TRMPrinterInfo& info = chosenInfo();
    lstBinNames->SetItemIndex(info.GetBinIndex(Setting.Bin));
    const auto& papers = info.Papers;
    // The last paper is taken as the custom one: when no code matches, it is chosen and the size
    // boxes are enabled.
    int sel = int(papers.size()) - 1;
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i].Code == Setting.PaperSize) sel = int(i);
    cmbPaperNames->SetItemIndex(sel);
    bool custom = sel == int(papers.size()) - 1;
    edtWidth->SetEnabled(custom);
    edtHeight->SetEnabled(custom);
    showing_ = false;
    // With a custom paper the sides are read back from the boxes just filled. This runs after
    // showing_ is cleared and stores only valid sides.
    if (custom) ReadPaperSize();
    PageImage->DrawPage();
}

void TRMPageSetupForm::ReadPaperSize() {
    int tenths = 0;
    // Each side is stored only if it is valid, so an invalid width still lets a valid height
    // through.
    if (typedPaperSide(edtWidth, tenths)) Setting.PaperWidth = tenths;
    if (typedPaperSide(edtHeight, tenths)) Setting.PaperHeight = tenths;
}

void TRMPageSetupForm::ReadMargins() {
    // This order matches the indexes SetMargin expects.
    TRMSpinEdit* const lengths[5] = {edtLeft, edtTop, edtRight, edtBottom, edtColGap};
    for (int k = 0; k < 5; ++k) {
        double mm = 0;
        if (typedLength(lengths[k], mm)) Setting.SetMargin(k, mm);
    }
    if (int n = 0; typedColumns(edtColCount, n)) Setting.SetColCount(n);
    // While showing, ShowSetting draws the thumbnail itself once at the end.
    if (!showing_) PageImage->DrawPage();
}

// Checks each enabled box in the order width, height, margins, gap and column count, and stops at
// the first invalid one. Disabled boxes, such as the sides of a listed paper, are not checked.
bool TRMPageSetupForm::lengthsOk() {
    const auto refuse = [this](TRMSpinEdit* box, const std::string& said, double held, TTabSheet* sheet) {
        Application->MessageBox(said, "错误", MB_OK | MB_ICONERROR);
        // The box is set back to the stored value with showing_ raised, so writing the value does
        // not store it again. Its tab is then brought forward and its text selected for retyping.
        showing_ = true;
        box->SetValue(held);
        showing_ = false;
        PageControl1->SetActivePage(sheet);
        if (box->CanFocus()) box->SetFocus();
        box->SelectAll();
        return false;
    };
    int tenths = 0;
    for (TRMSpinEdit* side : {edtWidth, edtHeight})
        if (side->Enabled() && !typedPaperSide(side, tenths))
            return refuse(side, designkit::RefusedValueText(side->Text()),
                          (side == edtWidth ? Setting.PaperWidth : Setting.PaperHeight) / 100.0, TabSheet1);
    TRMSpinEdit* const lengths[5] = {edtLeft, edtTop, edtRight, edtBottom, edtColGap};
    const double held[5] = {Setting.MarginLeft, Setting.MarginTop, Setting.MarginRight, Setting.MarginBottom,
                            Setting.ColGap};
    for (int k = 0; k < 5; ++k) {
        double mm = 0;
        if (!lengths[k]->Enabled() || typedLength(lengths[k], mm)) continue;
        // The stored millimetres are shown in centimetres; the four margins are on the margin tab
        // and the gap on the "其它" tab.
        return refuse(lengths[k], designkit::RefusedValueText(lengths[k]->Text()), held[k] / 10,
                      k < 4 ? TabSheet2 : TabSheet3);
    }
    if (int n = 0; edtColCount->Enabled() && !typedColumns(edtColCount, n))
        return refuse(edtColCount, designkit::WholeRangeText("栏数", 1, RMMostColumns), Setting.ColCount, TabSheet3);
    return true;
}

void TRMPageSetupForm::okClick() {
    // A side, a margin or a column count the setting would drop or hold
    // without a word is refused aloud, the setting kept as it was.
    if (!lengthsOk()) return;
    // What is still typed in an edit counts, as leaving it would store it.
    if (edtWidth->Enabled()) ReadPaperSize();
    // After lengthsOk has passed, every enabled box holds a valid value, so ReadMargins stores all
    // of them.
    ReadMargins();
    Setting.Title = edtTitle->Text();
    // The radio button, not the stored field, gives the final orientation, in case the click event
    // did not store it.
    Setting.SetOrientation(rdbLandscape->Checked() ? 1 : 0);
    // Margins are held to the pixels a page keeps them in: ones that leave
    // no pixel to print on across or down would be dropped by the file
    // they are saved to.
    const auto px = [](double mm) { return RMToPixels(std::lround(mm * 1000) / 1000.0); };
    // Lengths are rounded to thousandths of a millimetre, as the page stores them, before they are
    // turned into pixels. For example, a 210 mm width with left and right margins of 105 mm each
    // leaves 0 pixels and is refused, while 100 mm each leaves 10 mm.
    if (Setting.PaperWidth <= 0 || Setting.PaperHeight <= 0 ||
        px(Setting.PaperWidth / 10.0) - px(Setting.MarginLeft) - px(Setting.MarginRight) < 1 ||
        px(Setting.PaperHeight / 10.0) - px(Setting.MarginTop) - px(Setting.MarginBottom) < 1) {
        // Said, and the dialog stays open, rather than closing as if done.
        Application->MessageBox("页边距超出纸张大小。", "错误", MB_OK | MB_ICONERROR);
        return;
    }
    // Item 0 means no platform printer (-1), and items from 2 up are platform printer item − 2.
    // Item 1 leaves the platform printer as it is, and the offset check below is skipped for it.
    int chosen = ChosenPrinter();
    try {
        if (chosen == 0)
            Printer()->SetPrinterIndex(-1);
        else if (chosen >= 2)
            Printer()->SetPrinterIndex(chosen - 2);
    } catch (const Exception& e) {
        // A printer that cannot be selected is reported, and the dialog stays open with nothing
        // applied.
        ShowMessage(e.Message);
        return;
    }
    if (chosen != 1) {
        // Margins outside what the printer can reach are offered a fix.
        TPrinter* pr = Printer();
        // The unprintable edge is in device dots and is turned into millimetres: 100 dots at 600
        // dpi is 100 × 25.4 / 600 ≈ 4.23 mm. With no dpi, the minimum is 0.
        double dx = pr->XDpi() > 0 ? pr->GetDeviceCaps(PHYSICALOFFSETX) * 25.4 / pr->XDpi() : 0;
        double dy = pr->YDpi() > 0 ? pr->GetDeviceCaps(PHYSICALOFFSETY) * 25.4 / pr->YDpi() : 0;
        double* sides[] = {&Setting.MarginLeft, &Setting.MarginTop, &Setting.MarginRight, &Setting.MarginBottom};
        double mins[] = {dx, dy, dx, dy};
        bool below = false;
        // The 1e-9 allowance keeps a margin equal to the minimum, give or take rounding, from
        // counting as below it.
        for (int i = 0; i < 4; ++i) below |= *sides[i] < mins[i] - 1e-9;
        if (below && Application->MessageBox("有一处或多处页边距设置了页面的可打印区域之外，是否自动调整页边距？",
                                             "警告", MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
            for (int i = 0; i < 4; ++i)
                if (*sides[i] < mins[i]) *sides[i] = mins[i] + 0.5;
    }
    // The engine printer index is the combo item, since the list follows the engine's printers in
    // order.
    RMPrinter()->SetPrinterIndex(chosen);
    RMPrinter()->SetPrinterInfo(Setting.PaperSize, Setting.PaperWidth, Setting.PaperHeight, Setting.Orientation,
                                Setting.Bin);
    // With no report, only the engine printer receives the setting.
    if (report_) applyToReport();
    SetModalResult(mrOk);
}

// Writes Setting to every page of type 0, other page types are left alone, and the report-wide
// options go to the report, which is then marked as modified.
void TRMPageSetupForm::applyToReport() {
    const TRMPageSetting& s = Setting;
    for (int i = 0; i < report_->Pages.Count(); ++i) {
        TRMPage* p = report_->Pages[i];
        if (p->PageType != 0) continue;
        // Sides go back to thousandths of a millimetre and to the page's own order. For example, a
        // landscape setting of 2970 by 2100 gives w = 2100 × 100 = 210000.
        int w = (s.Orientation ? s.PaperHeight : s.PaperWidth) * 100;
        int h = (s.Orientation ? s.PaperWidth : s.PaperHeight) * 100;
        p->ChangePaper(s.PaperSize, w, h, s.Bin, uint8_t(s.Orientation));
        p->MarginLeft = int(std::lround(s.MarginLeft * 1000));
        p->MarginTop = int(std::lround(s.MarginTop * 1000));
        p->MarginRight = int(std::lround(s.MarginRight * 1000));
        p->MarginBottom = int(std::lround(s.MarginBottom * 1000));
        // Columns and their gap are written only when the column box is enabled.
        if (edtColCount->Enabled()) {
            p->Columns = s.ColCount;
            p->ColumnGap = int(std::lround(s.ColGap * 1000));
        }
        p->PrintToPrevPage = s.PrintToPrevPage;
    }
    report_->ReportInfo.Title = s.Title;
    report_->DoublePass = s.DoublePass;
    report_->PrintVisibleDefault = s.PrintVisible;
    report_->PrintBackColor = s.PrintBackColor;
    report_->Modified = true;
}
