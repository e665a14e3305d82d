/*
 * Defines the page-setup, report-options, designer-options and restrictions dialogs, plus
 * conversions between pixels and millimetres at 18 pixels per 5 mm. The page dialog is loaded by
 * ReadPage. On OK, OnCloseQuery checks the paper, the column count and the lengths in that order.
 * The length check tries the dialog's values on the page through LeavesRoom, and ApplyTo writes
 * them into a page. The designer-options dialog reads the editor fonts from the registry when
 * built and writes them back on a valid OK. ApplyEditorFont reads those settings back for an
 * editor.
 */
#include "report2/designer/FR_OptionsDialogs.h"

#include <algorithm>
#include <cmath>

#include "Application.h"
#include "Build.h"
#include "Graphics.h"
#include "Registry.h"
#include "Screen.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/io/FR_Stream.h"
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Page.h"
#include "report2/print/FR_Printer.h"

namespace {

// A side of a custom paper as typed, in millimetres: from a centimetre to
// the longest paper a template keeps.
bool typedPaperSide(const std::string& text, double& mm) {
    // Both bounds are in millimetres; frLongestPaper is divided by 10 because page sizes are kept
    // in tenths of a millimetre.
    return designkit::TypedNumber(text, true, 10, frLongestPaper / 10.0, mm);
}

// Text that does not convert, is not finite, or has a magnitude of 1e7 or more is refused.
// Accepted values stay far inside int range after the pixel conversion.
bool readNumber(const std::string& text, double& v) {
    try {
        v = StrToFloatAnySeparator(text);
    } catch (const EConvertError&) {
        return false;
    }
    return std::isfinite(v) && std::abs(v) < 1e7;
}

TTabSheet* sheet(TPageControl* pc, const char* name, const char* caption) {
    // Each sheet is owned by the form and attached in call order, so the page-setup tabs get
    // indices 0 to 3 (paper, source, margins, options). The validators use those indices.
    auto* s = new TTabSheet(pc->Owner());
    s->SetName(name);
    s->SetPageControl(pc);
    s->SetCaption(caption);
    return s;
}

// A sheet of paper, upright or lying, for the orientation group.
void drawSheet(TImage* image, bool landscape) {
    // The background matches the button face, and ruled lines run every 4 pixels inside the white
    // sheet. Upright, the sheet spans 9,4 to 31,36 and gets lines at y 9, 13, 17, 21, 25 and 29.
    TBitmap* b = image->Picture()->Bitmap();
    b->SetSize(40, 40);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, 40, 40));
    const TRect r = landscape ? TRect(4, 10, 36, 32) : TRect(9, 4, 31, 36);
    c->Brush()->SetColor(TColor(0xFFFFFF));
    c->Pen()->SetColor(TColor(0));
    c->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    for (int y = r.Top + 5; y < r.Bottom - 3; y += 4) {
        c->MoveTo(r.Left + 4, y);
        c->LineTo(r.Right - 4, y);
    }
    image->Invalidate();
}

} // namespace

// Uses 18 pixels per 5 mm, with 4 significant digits: 36 pixels shows as 10 and 100 pixels as
// 27.78.
std::string PixelsAsMillimetres(int px) { return FloatToStrF(px * 5.0 / 18.0, ffGeneral, 4, 0); }

// Text is refused unless it is a plain number that also reads as one, and px is left untouched on
// failure. 10 mm gives 36 pixels, rounded by RoundEven.
bool MillimetresAsPixels(const std::string& text, int& px) {
    double mm = 0;
    if (!designkit::PlainNumber(text, true) || !readNumber(Trim(text), mm)) return false;
    px = designkit::RoundEven(mm * 18.0 / 5.0);
    return true;
}

// ------------------------------------------------------------ page options

TfrPgoptForm::TfrPgoptForm() : TForm(nullptr) {
    SetName("frPgoptForm");
    SetCaption("页面设置");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(356);
    SetClientHeight(290);
    TBuild<TForm> b(this);
    PageControl1 = b.Add<TPageControl>("PageControl1").At(8, 8, 340, 240);
    TTabSheet* paper = sheet(PageControl1, "TabSheet1", "纸张");
    TTabSheet* source = sheet(PageControl1, "TabSheet2", "源");
    TTabSheet* margins = sheet(PageControl1, "TabSheet3", "边界");
    TTabSheet* options = sheet(PageControl1, "TabSheet4", "选项");

    TGroupBox* orientation = b.In(paper).Add<TGroupBox>("GroupBox2").Caption("打印方向").At(8, 4, 316, 66);
    RB1 = b.In(orientation).Add<TRadioButton>("RB1").Caption("纵向(&P)").At(60, 12, 90, 20);
    RB2 = b.In(orientation).Add<TRadioButton>("RB2").Caption("横向(&L)").At(170, 12, 90, 20);
    // Both pictures sit in the same place, and orientationRule shows exactly one of them.
    imgPortrait = b.In(orientation).Add<TImage>("imgPortrait").At(10, 2, 40, 40);
    imgLandScape = b.In(orientation).Add<TImage>("imgLandScape").At(10, 2, 40, 40);
    drawSheet(imgPortrait, false);
    drawSheet(imgLandScape, true);
    TGroupBox* size = b.In(paper).Add<TGroupBox>("GroupBox3").Caption("大小").At(8, 74, 316, 122);
    ComB1 = b.In(size).Add<TComboBox>("ComB1").At(10, 6, 296, 22);
    // A drop-down list allows only the listed papers to be chosen.
    ComB1->SetStyle(csDropDownList);
    Label1 = b.In(size).Add<TLabel>("Label1").Caption("宽度(&W), mm").At(10, 40);
    E1 = b.In(size).Add<TEdit>("E1").At(100, 36, 60, 21);
    Label2 = b.In(size).Add<TLabel>("Label2").Caption("高度(&H), mm").At(170, 40);
    E2 = b.In(size).Add<TEdit>("E2").At(246, 36, 60, 21);
    Label1->SetFocusControl(E1);
    Label2->SetFocusControl(E2);
    CB2 = b.In(size).Add<TCheckBox>("CB2").Caption("高度不限(&U)").At(10, 70, 140, 20);

    TGroupBox* bins = b.In(source).Add<TGroupBox>("GroupBox4").Caption("进纸源").At(8, 4, 316, 190);
    BinList = b.In(bins).Add<TListBox>("BinList").At(10, 6, 296, 156);

    TGroupBox* edges = b.In(margins).Add<TGroupBox>("GroupBox5").Caption("页边界").At(8, 4, 316, 96);
    struct Box {
        const char* label;
        const char* caption;
        const char* edit;
        int left, top;
    };
    // The margin boxes form a 2x2 grid, with left and top in one column and right and bottom at x
    // 164. Each edit sits 80 pixels right of its label's left.
    const Box boxes[] = {{"Label3", "左(&L), mm", "E3", 10, 10},
                         {"Label4", "顶(&T), mm", "E4", 10, 44},
                         {"Label5", "右(&R), mm", "E5", 164, 10},
                         {"Label6", "底(&B), mm", "E6", 164, 44}};
    // The member pointers are written through these addresses inside the loop, which sets E3 to
    // E6.
    TEdit** edits[] = {&E3, &E4, &E5, &E6};
    for (int i = 0; i < 4; ++i) {
        const Box& x = boxes[i];
        TLabel* l = b.In(edges).Add<TLabel>(x.label).Caption(x.caption).At(x.left, x.top + 4);
        *edits[i] = b.In(edges).Add<TEdit>(x.edit).At(x.left + 80, x.top, 60, 21);
        l->SetFocusControl(*edits[i]);
    }
    CB5 = b.In(margins).Add<TCheckBox>("CB5").Caption("伸展至打印区(&S)").At(16, 108, 150, 20);

    TGroupBox* other = b.In(options).Add<TGroupBox>("GroupBox1").Caption("选项").At(8, 4, 316, 52);
    CB1 = b.In(other).Add<TCheckBox>("CB1").Caption("打印到前一页(&P)").At(10, 8, 150, 20);
    TGroupBox* columns = b.In(options).Add<TGroupBox>("GroupBox6").Caption("分栏").At(8, 62, 316, 92);
    TLabel* l7 = b.In(columns).Add<TLabel>("Label7").Caption("栏数(&N)").At(10, 14);
    Edit1 = b.In(columns).Add<TEdit>("Edit1").Text("1").At(110, 10, 50, 21);
    SB1 = b.In(columns).Add<TSpeedButton>("SB1").Caption("+").At(162, 10, 18, 21);
    SB2 = b.In(columns).Add<TSpeedButton>("SB2").Caption("-").At(182, 10, 18, 21);
    TLabel* l8 = b.In(columns).Add<TLabel>("Label8").Caption("栏间隔(&C), mm").At(10, 46);
    E7 = b.In(columns).Add<TEdit>("E7").At(110, 42, 50, 21);
    l7->SetFocusControl(Edit1);
    l8->SetFocusControl(E7);
    auto step = [this](int by) {
        // A count that is none steps from one; the buttons stay within the
        // columns a page keeps.
        double n = 1;
        if (!designkit::TypedNumber(Edit1->Text(), false, 1, frMostColumns, n)) n = 1;
        // For example, 7 with plus gives 8, and 1 with minus stays 1.
        Edit1->SetText(IntToStr(std::clamp(int(n) + by, 1, frMostColumns)));
    };
    SB1->OnClick = [step](TObject*) { step(1); };
    SB2->OnClick = [step](TObject*) { step(-1); };

    auto [ok, cancel] =
        b.OkCancel<TButton>({"BtnOk", "确认", 192, mrOk}, {"BtnCancel", "取消", 273, mrCancel}, 258, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    ComB1->OnChange = [this](TObject*) { paperRule(); };
    RB1->OnClick = [this](TObject*) { orientationRule(); };
    RB2->OnClick = [this](TObject*) { orientationRule(); };
    // Checks run only for OK, in the order paper, columns, lengths. The first failure stops the
    // others and leaves its box focused, so the dialog stays open. Cancel closes without any
    // check.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() == mrOk) canClose = paperOk() && columnsOk() && lengthsOk();
    };
    PageControl1->SetActivePageIndex(0);
}

// The rules run once the form shows, so the enabled size boxes and the visible picture match the
// values ReadPage loaded.
void TfrPgoptForm::DoShow() {
    TForm::DoShow();
    orientationRule();
    paperRule();
}

void TfrPgoptForm::paperRule() {
    const int i = ComB1->ItemIndex();
    // The size boxes are enabled only when the chosen entry's paper code is frCustomPaper. Without
    // a printer, or with no entry chosen, they are disabled.
    const bool custom = EnginePrinter && i >= 0 && i < EnginePrinter->PaperCount() &&
                        EnginePrinter->PaperCodes[size_t(i)] == frCustomPaper;
    for (TControl* c : std::initializer_list<TControl*>{Label1, E1, Label2, E2}) c->SetEnabled(custom);
}

void TfrPgoptForm::orientationRule() {
    imgPortrait->SetVisible(!RB2->Checked());
    imgLandScape->SetVisible(RB2->Checked());
}

bool TfrPgoptForm::paperOk() {
    // A paper that is not custom has disabled size boxes and always passes. Otherwise the first
    // side that fails is shown on the paper tab, focused and selected.
    if (!E1->Enabled()) return true;
    for (TEdit* side : {E1, E2}) {
        double mm = 0;
        if (typedPaperSide(side->Text(), mm)) continue;
        designkit::ShowRefusedValue(side->Text());
        PageControl1->SetActivePageIndex(0);
        if (side->CanFocus()) side->SetFocus();
        side->SelectAll();
        return false;
    }
    return true;
}

bool TfrPgoptForm::columnsOk() {
    double n = 0;
    // The count must be a whole number from 1 to frMostColumns. A failure is reported with that
    // range on the options tab.
    if (designkit::TypedNumber(Edit1->Text(), false, 1, frMostColumns, n)) return true;
    Application->MessageBox(designkit::WholeRangeText("栏数", 1, frMostColumns), "错误", MB_OK | MB_ICONERROR);
    PageControl1->SetActivePageIndex(3);
    if (Edit1->CanFocus()) Edit1->SetFocus();
    Edit1->SelectAll();
    return false;
}

bool TfrPgoptForm::lengthsOk() {
    TEdit* const boxes[5] = {E3, E4, E5, E6, E7};
    static const char* const rows[5] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin", "ColumnGap"};
    // A refused box is given back the text ReadPage loaded, after the refused value has been
    // shown. The focus moves to the tab holding the box: options for the column gap, margins
    // otherwise.
    const auto refuse = [this](TEdit* box, const std::string& held) {
        designkit::ShowRefusedValue(box->Text());
        box->SetText(held);
        PageControl1->SetActivePageIndex(box == E7 ? 3 : 2);
        if (box->CanFocus()) box->SetFocus();
        box->SelectAll();
        return false;
    };
    // Each box is held to the rule of the inspector's rows: a plain number,
    // no negative length, none out of reach. Text that is no number is
    // refused like the rest rather than taking every margin to 0.
    for (int k = 0; k < 5; ++k) {
        try {
            // Only whether TypedPixels throws matters here; the pixel value it works out is not
            // kept.
            designkit::TypedPixels(rows[k], boxes[k]->Text(), [](double mm) { return mm * 18.0 / 5.0; }, true);
        } catch (const EConvertError&) {
            return refuse(boxes[k], held_[k]);
        }
    }
    // Without a page from ReadPage the room check is skipped.
    if (!page_) return true;
    bool unlimited = false;
    TRect limits;
    // LeavesRoom is given a step that applies the dialog's values to the page it is handed and
    // records that page's limits for the choice below.
    const bool room = LeavesRoom(page_, [&](TfrPage* p) {
        ApplyTo(p, unlimited);
        limits = PageLimits(p);
    });
    if (room) return true;
    // Of the two margins across (or down) that leave no room, the one
    // changed here is refused; the left (top) one when both or neither were.
    const int first = limits.Right - limits.Left < 1 ? 0 : 1, second = first + 2;
    const bool firstChanged = boxes[first]->Text() != held_[first];
    const int k = !firstChanged && boxes[second]->Text() != held_[second] ? second : first;
    return refuse(boxes[k], held_[k]);
}

// The page is kept for lengthsOk. The stretch box shows the inverse of MarginsOn, and orientation
// 1 checks the landscape button. Lists are filled only when a printer exists.
void TfrPgoptForm::ReadPage(TfrPage* page, bool unlimitedHeight) {
    page_ = page;
    CB1->SetChecked(page->PrintToPrevPage);
    CB5->SetChecked(!page->MarginsOn);
    CB2->SetChecked(unlimitedHeight);
    (page->Orientation == 1 ? RB2 : RB1)->SetChecked(true);
    ComB1->Items()->Clear();
    BinList->Items()->Clear();
    if (EnginePrinter) {
        for (const std::string& n : EnginePrinter->PaperNames) ComB1->Items()->Add(n);
        ComB1->SetItemIndex(EnginePrinter->IndexOfPaperSize(page->PaperSize));
        for (const std::string& n : EnginePrinter->BinNames) BinList->Items()->Add(n);
        BinList->SetItemIndex(EnginePrinter->IndexOfBin(page->Bin));
    }
    const bool custom = page->PaperSize == frCustomPaper;
    // Custom sizes are stored in tenths of a millimetre, so a width of 2970 shows as 297. Sizes of
    // other papers are left blank.
    E1->SetText(custom ? FloatToStrF(page->PaperWidth / 10.0, ffGeneral, 4, 2) : std::string());
    E2->SetText(custom ? FloatToStrF(page->PaperHeight / 10.0, ffGeneral, 4, 2) : std::string());
    E3->SetText(PixelsAsMillimetres(page->Margins.Left));
    E4->SetText(PixelsAsMillimetres(page->Margins.Top));
    E5->SetText(PixelsAsMillimetres(page->Margins.Right));
    E6->SetText(PixelsAsMillimetres(page->Margins.Bottom));
    E7->SetText(PixelsAsMillimetres(page->ColumnGap));
    Edit1->SetText(IntToStr(page->Columns));
    TEdit* const boxes[5] = {E3, E4, E5, E6, E7};
    // These snapshots let lengthsOk restore a refused box and tell which boxes were changed.
    for (int k = 0; k < 5; ++k) held_[k] = boxes[k]->Text();
}

void TfrPgoptForm::ApplyTo(TfrPage* page, bool& unlimitedHeight) const {
    page->PrintToPrevPage = CB1->Checked();
    page->MarginsOn = !CB5->Checked();
    unlimitedHeight = CB2->Checked();
    const int orientation = RB2->Checked() ? 1 : 0;
    // Without a valid paper choice the page's own paper code is kept.
    int code = page->PaperSize;
    const int i = ComB1->ItemIndex();
    if (EnginePrinter && i >= 0 && i < EnginePrinter->PaperCount()) code = EnginePrinter->PaperCodes[size_t(i)];
    int width = page->PaperWidth, height = page->PaperHeight;
    if (code == frCustomPaper) {
        double w = 0, h = 0;
        // Custom sides are used only if both pass, and are stored in tenths: 210.5 mm becomes
        // 2105. Otherwise the page's sizes stay.
        if (typedPaperSide(E1->Text(), w) && typedPaperSide(E2->Text(), h)) {
            width = designkit::RoundEven(w * 10);
            height = designkit::RoundEven(h * 10);
        }
    }
    int px[5] = {};
    TEdit* const lengths[5] = {E3, E4, E5, E6, E7};
    const int held[5] = {page->Margins.Left, page->Margins.Top, page->Margins.Right, page->Margins.Bottom,
                         page->ColumnGap};
    for (int k = 0; k < 5; ++k)
        if (!MillimetresAsPixels(lengths[k]->Text(), px[k])) px[k] = held[k];
    page->Margins = TRect(px[0], px[1], px[2], px[3]);
    page->ColumnGap = px[4];
    // The count starts from the page's own, and TypedNumber is given that as its value to change.
    double columns = page->Columns;
    designkit::TypedNumber(Edit1->Text(), false, 1, frMostColumns, columns);
    page->Columns = int(columns);
    int bin = page->Bin;
    const int j = BinList->ItemIndex();
    // Without a valid bin choice the page's own bin is kept. ApplyPaper then receives paper, size,
    // bin and orientation together.
    if (EnginePrinter && j >= 0 && j < int(EnginePrinter->BinCodes.size())) bin = EnginePrinter->BinCodes[size_t(j)];
    page->ApplyPaper(code, width, height, bin, orientation);
}

// ------------------------------------------------------------ report options

TfrDocOptForm::TfrDocOptForm() : TForm(nullptr) {
    SetName("frDocOptForm");
    SetCaption("报表设置");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(330);
    SetClientHeight(270);
    TBuild<TForm> b(this);
    TGroupBox* printers = b.Add<TGroupBox>("GroupBox1").Caption("打印机").At(8, 4, 314, 164);
    LB1 = b.In(printers).Add<TListBox>("LB1").At(10, 4, 294, 112);
    // Rows are owner-drawn at a fixed 18 pixels, so OnDrawItem paints every printer entry.
    LB1->SetStyle(lbOwnerDrawFixed);
    LB1->SetItemHeight(18);
    CB1 = b.In(printers).Add<TCheckBox>("CB1").Caption("装入报表时选择(&S)").At(10, 122, 150, 20);
    TGroupBox* other = b.Add<TGroupBox>("GroupBox2").Caption("其它").At(8, 172, 314, 52);
    CB2 = b.In(other).Add<TCheckBox>("CB2").Caption("两遍报表(&T)").At(10, 8, 110, 20);
    // A printer's picture 2 pixels in, its name 24 pixels in.
    LB1->OnDrawItem = [this](TWinControl*, int index, TRect r, TOwnerDrawState state) {
        TCanvas* c = LB1->Canvas();
        const bool selected = state.Contains(odSelected);
        c->Brush()->SetColor(selected ? clHighlight : clWindow);
        c->FillRect(r);
        // This centres a 16-pixel picture in the row: an 18-pixel row gives a top one pixel down,
        // with the grey body and white sheet drawn inside it.
        const int top = r.Top + (r.Height() - 16) / 2;
        c->Brush()->SetColor(TColor(0x808080));
        c->FillRect(TRect(r.Left + 4, top + 6, r.Left + 18, top + 14));
        c->Brush()->SetColor(TColor(0xFFFFFF));
        c->FillRect(TRect(r.Left + 7, top + 1, r.Left + 15, top + 6));
        // The clear brush keeps the name's text from painting its own background. It is set back
        // to solid for the next row.
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(selected ? clHighlightText : clWindowText);
        c->TextOut(r.Left + 24, r.Top + 2, LB1->Items()->Strings(index));
        c->Brush()->SetStyle(bsSolid);
    };
    auto [ok, cancel] =
        b.OkCancel<TButton>({"BtnOk", "确认", 166, mrOk}, {"BtnCancel", "取消", 247, mrCancel}, 236, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

// The printer names are filled again on every show, with the printer's current index selected.
// Without a printer the list stays empty.
void TfrDocOptForm::DoShow() {
    TForm::DoShow();
    LB1->Items()->Clear();
    if (!EnginePrinter) return;
    for (const std::string& n : EnginePrinter->PrinterNames) LB1->Items()->Add(n);
    LB1->SetItemIndex(EnginePrinter->PrinterIndex);
}

// ------------------------------------------------------------ designer options

std::string EditorFontSection() { return "Form\\TfrDesignerForm"; }

// The size is stored as text with a default of "10". Text that is not an accepted editor size,
// such as "abc", also gives 10.
int EditorFontSize(TRegIniFile& ini, const std::string& section, const std::string& name) {
    int size = 0;
    return designkit::EditorFontPoints(ini.ReadString(section, name, "10"), size) ? size : 10;
}

// Starts from the editor's own font. With UseDefaultFont (true by default) a memo's font name is
// taken and the size is 10, while other views keep the editor's name. Otherwise the name and size
// come from the fixed text-editor settings.
void ApplyEditorFont(TControl* editor, const TfrView* view) {
    TRegIniFile ini(RegistryKeyRoot());
    const std::string section = EditorFontSection();
    TFont f;
    f.Assign(editor->Font());
    if (ini.ReadBool(section, "UseDefaultFont", true)) {
        if (auto* m = dynamic_cast<const TfrMemoView*>(view)) f.SetName(m->Font.Name());
        f.SetSize(10);
    } else {
        f.SetName(ini.ReadString(section, "TextFontName", "Arial"));
        f.SetSize(EditorFontSize(ini, section, "TextFontSize"));
    }
    editor->SetFont(&f);
}

TfrDesOptionsForm::TfrDesOptionsForm() : TForm(nullptr) {
    SetName("frDesOptionsForm");
    SetCaption("选项");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(420);
    SetClientHeight(388);
    TBuild<TForm> b(this);
    PageControl1 = b.Add<TPageControl>("PageControl1").At(8, 8, 404, 338);
    TTabSheet* designer = sheet(PageControl1, "TabSheet1", "设计器");
    TTabSheet* editor = sheet(PageControl1, "TabSheet2", "编辑器");

    TGroupBox* grid = b.In(designer).Add<TGroupBox>("GroupBox1").Caption("栅格").At(8, 4, 186, 72);
    CB1 = b.In(grid).Add<TCheckBox>("CB1").Caption("显示栅格(&S)").At(12, 6, 120, 20);
    CB2 = b.In(grid).Add<TCheckBox>("CB2").Caption("栅格对齐(&g)").At(12, 30, 120, 20);
    TGroupBox* gridSize = b.In(designer).Add<TGroupBox>("GroupBox2").Caption("栅格大小").At(8, 80, 186, 96);
    RB1 = b.In(gridSize).Add<TRadioButton>("RB1").Caption("&4 象素").At(12, 6, 120, 20);
    RB2 = b.In(gridSize).Add<TRadioButton>("RB2").Caption("&8 象素").At(12, 30, 120, 20);
    RB3 = b.In(gridSize).Add<TRadioButton>("RB3").Caption("&18 象素 (5mm)").At(12, 54, 140, 20);
    TGroupBox* drawing = b.In(designer).Add<TGroupBox>("GroupBox3").Caption("画对象").At(8, 180, 186, 76);
    CB6 = b.In(drawing).Add<TCheckBox>("CB6").At(12, 8, 18, 20);
    // CB6 has no caption. This word-wrapped label stands in for one, and a click or double-click
    // on it toggles the box.
    Label1 = b.In(drawing).Add<TLabel>("Label1").Caption("移动或改变对象大小时,显示内容").At(32, 8, 146, 40);
    Label1->SetWordWrap(true);
    Label1->OnClick = [this](TObject*) { CB6->SetChecked(!CB6->Checked()); };
    Label1->OnDblClick = [this](TObject*) { CB6->SetChecked(!CB6->Checked()); };
    TGroupBox* units = b.In(designer).Add<TGroupBox>("GroupBox4").Caption("报表单位").At(200, 4, 186, 96);
    RB6 = b.In(units).Add<TRadioButton>("RB6").Caption("象素(&P)").At(12, 6, 120, 20);
    RB7 = b.In(units).Add<TRadioButton>("RB7").Caption("毫米(&MM)").At(12, 30, 120, 20);
    RB8 = b.In(units).Add<TRadioButton>("RB8").Caption("英寸(&Inches)").At(12, 54, 120, 20);
    TGroupBox* other = b.In(designer).Add<TGroupBox>("GroupBox5").Caption("其它").At(200, 104, 186, 120);
    CB3 = b.In(other).Add<TCheckBox>("CB3").Caption("彩色按钮（&b）").At(12, 6, 150, 20);
    CB4 = b.In(other).Add<TCheckBox>("CB4").Caption("插入后编辑(&E)").At(12, 30, 150, 20);
    CB5 = b.In(other).Add<TCheckBox>("CB5").Caption("显示band标题(&t)").At(12, 54, 150, 20);
    CB7 = b.In(other).Add<TCheckBox>("CB7").Caption("属性名称用中文").At(12, 78, 166, 20);
    TGroupBox* position = b.In(designer).Add<TGroupBox>("GroupBox6").Caption("页位置").At(8, 260, 378, 50);
    RB9 = b.In(position).Add<TRadioButton>("RB9").Caption("中心(&r)").At(12, 6, 90, 20);
    RB10 = b.In(position).Add<TRadioButton>("RB10").Caption("左(&f)").At(130, 6, 80, 20);
    RB11 = b.In(position).Add<TRadioButton>("RB11").Caption("右(&h)").At(240, 6, 80, 20);

    TGroupBox* text = b.In(editor).Add<TGroupBox>("GroupBox7").Caption("文本编辑器").At(8, 4, 378, 140);
    ERB1 = b.In(text).Add<TRadioButton>("ERB1").Caption("使用对象的字体设置(&U)").At(12, 6, 200, 20);
    ERB2 = b.In(text).Add<TRadioButton>("ERB2").Caption("使用固定设置(&f):").At(12, 30, 200, 20);
    Label2 = b.In(text).Add<TLabel>("Label2").Caption("字体名称:").At(30, 62);
    TextFontNameCB = b.In(text).Add<TComboBox>("TextFontNameCB").At(100, 58, 160, 22);
    Label3 = b.In(text).Add<TLabel>("Label3").Caption("字体大小:").At(30, 92);
    TextFontSizeCB = b.In(text).Add<TComboBox>("TextFontSizeCB").At(100, 88, 60, 22);
    SampleTextPanel = b.In(text).Add<TPanel>("SampleTextPanel").Caption("AaBbÀàßÿ").At(270, 58, 98, 54);
    TGroupBox* script = b.In(editor).Add<TGroupBox>("GroupBox8").Caption("Script 编辑器").At(8, 150, 378, 100);
    Label4 = b.In(script).Add<TLabel>("Label4").Caption("字体名称:").At(30, 14);
    ScriptFontNameCB = b.In(script).Add<TComboBox>("ScriptFontNameCB").At(100, 10, 160, 22);
    Label5 = b.In(script).Add<TLabel>("Label5").Caption("字体大小:").At(30, 46);
    ScriptFontSizeCB = b.In(script).Add<TComboBox>("ScriptFontSizeCB").At(100, 42, 60, 22);
    SampleScriptPanel = b.In(script).Add<TPanel>("SampleScriptPanel").Caption("AaBbÀàßÿ").At(270, 10, 98, 54);
    for (TPanel* p : {SampleTextPanel, SampleScriptPanel}) p->SetColor(clWindow);
    // Both name boxes list every screen font, showing twelve entries at a time.
    for (TComboBox* c : {TextFontNameCB, ScriptFontNameCB}) {
        c->SetDropDownCount(12);
        TStrings* fonts = Screen->Fonts();
        for (int i = 0; i < fonts->Count(); ++i) c->Items()->Add(fonts->Strings(i));
    }
    for (TComboBox* c : {TextFontSizeCB, ScriptFontSizeCB}) {
        for (const char* s : {"8", "9", "10", "11", "12", "14"}) c->Items()->Add(s);
        // A size is taken as typed, not completed to the first item it
        // begins.
        c->SetAutoComplete(false);
    }

    // The editor tab is loaded from the registry when the dialog is built, defaulting to Arial and
    // Courier New at size 10.
    TRegIniFile ini(RegistryKeyRoot());
    const std::string section = EditorFontSection();
    TextFontNameCB->SetText(ini.ReadString(section, "TextFontName", "Arial"));
    TextFontSizeCB->SetText(IntToStr(EditorFontSize(ini, section, "TextFontSize")));
    ScriptFontNameCB->SetText(ini.ReadString(section, "ScriptFontName", "Courier New"));
    ScriptFontSizeCB->SetText(IntToStr(EditorFontSize(ini, section, "ScriptFontSize")));
    (ini.ReadBool(section, "UseDefaultFont", true) ? ERB1 : ERB2)->SetChecked(true);
    // The samples are drawn once here, before the change handlers are attached below.
    fontRule();
    updateSample(SampleTextPanel, TextFontNameCB, TextFontSizeCB);
    updateSample(SampleScriptPanel, ScriptFontNameCB, ScriptFontSizeCB);
    ERB1->OnClick = [this](TObject*) { fontRule(); };
    ERB2->OnClick = [this](TObject*) { fontRule(); };
    // Each of the four boxes redraws its own group's sample with that group's name and size.
    auto follow = [this](TComboBox* box, TPanel* sample, TComboBox* name, TComboBox* size) {
        box->OnChange = [this, sample, name, size](TObject*) { updateSample(sample, name, size); };
    };
    follow(TextFontNameCB, SampleTextPanel, TextFontNameCB, TextFontSizeCB);
    follow(TextFontSizeCB, SampleTextPanel, TextFontNameCB, TextFontSizeCB);
    follow(ScriptFontNameCB, SampleScriptPanel, ScriptFontNameCB, ScriptFontSizeCB);
    follow(ScriptFontSizeCB, SampleScriptPanel, ScriptFontNameCB, ScriptFontSizeCB);

    auto [ok, cancel] =
        b.OkCancel<TButton>({"BtnOk", "确认", 256, mrOk}, {"BtnCancel", "取消", 337, mrCancel}, 354, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    // On OK the two sizes are checked, and only valid sizes are written to the registry. Cancel
    // writes nothing.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() != mrOk) return;
        canClose = sizesOk();
        if (canClose) writeEditorTab();
    };
    PageControl1->SetActivePageIndex(0);
}

void TfrDesOptionsForm::fontRule() {
    // Only the text editor's fixed-font controls follow ERB2; the script editor's stay enabled.
    const bool fixed = ERB2->Checked();
    for (TControl* c : std::initializer_list<TControl*>{Label2, TextFontNameCB, Label3, TextFontSizeCB})
        c->SetEnabled(fixed);
}

void TfrDesOptionsForm::updateSample(TPanel* sample, TComboBox* name, TComboBox* size) {
    int points = 0;
    // A size being typed shows once it is one.
    if (!designkit::EditorFontPoints(size->GetText(), points)) return;
    TFont f;
    f.Assign(sample->Font());
    f.SetName(name->GetText());
    f.SetSize(points);
    f.SetCharset(EngineCharset);
    sample->SetFont(&f);
}

bool TfrDesOptionsForm::sizesOk() {
    for (TComboBox* box : {TextFontSizeCB, ScriptFontSizeCB}) {
        int points = 0;
        // The first size that fails is reported with the allowed range, then focused on the editor
        // tab (index 1).
        if (designkit::EditorFontPoints(box->GetText(), points)) continue;
        Application->MessageBox(
            designkit::WholeRangeText("字体大小", designkit::kLeastEditorFont, designkit::kLargestEditorFont), "错误",
            MB_OK | MB_ICONERROR);
        PageControl1->SetActivePageIndex(1);
        if (box->CanFocus()) box->SetFocus();
        box->SelectAll();
        return false;
    }
    return true;
}

void TfrDesOptionsForm::writeEditorTab() {
    TRegIniFile ini(RegistryKeyRoot());
    const std::string section = EditorFontSection();
    // Sizes are trimmed before being stored, so " 12" is kept as "12". UseDefaultFont is true when
    // the object's-font button is chosen.
    ini.WriteString(section, "TextFontName", TextFontNameCB->GetText());
    ini.WriteString(section, "TextFontSize", Trim(TextFontSizeCB->GetText()));
    ini.WriteString(section, "ScriptFontName", ScriptFontNameCB->GetText());
    ini.WriteString(section, "ScriptFontSize", Trim(ScriptFontSizeCB->GetText()));
    ini.WriteBool(section, "UseDefaultFont", ERB1->Checked());
}

// ------------------------------------------------------------ restrictions

TfrRestrictionsForm::TfrRestrictionsForm()
    : TRestrictionsForm("frRestrictionsForm", {"CB1", "CB2", "Cb3", "CB4", "CB5", "CB6", "CB7"}) {
    // The members are bound in the same order as the names passed to the base, including Cb3 as it
    // is spelled there.
    TakeBoxes({&CB1, &CB2, &Cb3, &CB4, &CB5, &CB6, &CB7});
}
