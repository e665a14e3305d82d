// The label window; see uPrintBar.h.
#include "app/labels/uPrintBar.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "Forms.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"
#include "app/labels/uBarHelp.h"
#include "app/core/ReportVariables.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/VqMemTable.h"

#include <algorithm>
#include <memory>

namespace {

// Compares two digit strings by the numbers they write.
bool numberLess(const std::string& a, const std::string& b) {
    auto significant = [](const std::string& s) {
        size_t i = s.find_first_not_of('0');
        return i == std::string::npos ? std::string() : s.substr(i);
    };
    const std::string x = significant(a), y = significant(b);
    if (x.size() != y.size()) return x.size() < y.size();
    return x < y;
}

// One more in decimal, at the same width (the caller never steps past the
// end of the range, which has that width too).
void increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
}

const char* const BookKind = "图书";
const char* const PeriodicalKind = "期刊";

// Whether a barcode object of a template prints a label's code so that a
// scanner reads that code back. The object never fails a page: a code its
// symbology has no bars for becomes a red error frame, a numeric symbology
// draws a stand-in number for a code that is not one, and an EAN or UPC
// symbol pads a short code and takes its last digit as the check digit
// whether it is one or not; no such label scans back to its item.
class LabelBars {
public:
    explicit LabelBars(const TRMBarcodeSettings& settings)
        : type_(TRMBarcodeType(std::min<int>(settings.BarType, BarcodeTypeCount - 1))), checksum_(settings.CheckSum) {}
    const char* Name() const { return BarcodeTypeTable[type_].Name; }
    bool ReadsBack(const std::string& code) const {
        std::string scanned;
        try {
            scanned = barcode::ScannedText(type_, code, checksum_, csmModulo10);
        } catch (const Exception&) {
            return false;
        }
        return scanned == code && Trim(scanned) != "0"; // "0" draws no symbol at all
    }

private:
    TRMBarcodeType type_;
    bool checksum_;
};

// How far a barcode object of a template may reach along its bars before
// it runs into the next label: to the right edge of its band's first
// column (a label of a sheet, or the printable width for a band of one
// column), or to its band's bottom when its bars stand upright; -1 when it
// stands in no band, where no label is beside it.
int labelRoom(const TRMPage& page, const TRMBarCodeView& bars) {
    for (const auto& object : page.Objects) {
        if (object->ObjectType != rmgtBand) continue;
        const auto& band = static_cast<const TRMBandView&>(*object);
        if (bars.Top < band.Top || bars.Top >= band.Top + band.Height) continue;
        if (bars.Upright()) return band.Top + band.Height - bars.Top;
        const int labelWidth = band.Columns > 1 ? band.ColumnWidth : page.PrintableWidth();
        return page.PrintableLeft() + labelWidth - bars.Left;
    }
    return -1;
}

} // namespace

std::string LabelRangeError(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return "请输入起始或终止号码！";
    if (!IsDigitsOnly(from) || !IsDigitsOnly(to)) return "号码必须是数字！";
    if (numberLess(to, from)) return "起始号码不能大于终止号码！";
    if (from.size() != to.size()) return "起始号码和终止号码长度必须相等！";
    return {};
}

int64_t BarcodeLabelCount(const std::string& from, const std::string& to, int repeat) {
    if (repeat <= 0) return 0;
    // Equal widths: past the digits both share, what is left decides; more
    // than 15 of them differ by far more than any count asked about.
    size_t same = 0;
    while (same < from.size() && same < to.size() && from[same] == to[same]) ++same;
    if (to.size() - same > 15) return LabelsMost + 1;
    const int64_t first = from.size() == same ? 0 : std::stoll(from.substr(same));
    const int64_t last = to.size() == same ? 0 : std::stoll(to.substr(same));
    const int64_t numbers = last - first + 1;
    if (numbers > (LabelsMost + 1) / repeat) return LabelsMost + 1;
    return std::min<int64_t>(numbers * repeat, LabelsMost + 1);
}

std::vector<std::string> BarcodeLabelCodes(const std::string& prefix, const std::string& from,
                                           const std::string& to, int repeat) {
    std::vector<std::string> codes;
    if (repeat <= 0) return codes;
    // Equal widths, so text order is number order.
    for (std::string n = from;; increment(n)) {
        for (int i = 0; i < repeat; ++i) codes.push_back(prefix + n);
        if (n >= to) break;
    }
    return codes;
}

TFrmPrintBar::TFrmPrintBar(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmPrintBar");
    SetCaption("打印条码书标");
    SetBorderStyle(bsDialog);
    SetClientWidth(460);
    SetClientHeight(316);

    TBuild b(this);
    PageControl1 = b.Add<TPageControl>("PageControl1").At(8, 8, 444, 256).TabOrder(0).OnChange(
        &TFrmPrintBar::PageControl1Change);
    auto sheet = [&](const char* name, const char* caption) {
        return static_cast<TTabSheet*>(
            b.In(nullptr).Add<TTabSheet>(name).Set(&TTabSheet::SetPageControl, PageControl1).Caption(caption));
    };
    // Alt+P and Alt+B turn to a page as Ctrl+Tab does.
    TabSheet1 = sheet("TabSheet1", "打印(&P)");
    TabSheet2 = sheet("TabSheet2", "补打(&B)");
    const TKeyEvent keys = KeyDownHandler();

    auto print = b.In(TabSheet1);
    print.Add<TLabel>("LbFront").Caption("前缀:").At(24, 27);
    EditFront = print.Add<TEdit>("EditFront").At(104, 24, 120, 21).OnKeyDown(keys);
    print.Add<TLabel>("LbFrom").Caption("号码从：").At(24, 63);
    EditFrom = print.Add<TEdit>("EditFrom").At(104, 60, 120, 21).OnKeyDown(keys).OnExit(&TFrmPrintBar::EditFromExit);
    print.Add<TLabel>("LbTo").Caption("到").At(236, 63);
    EditTo = print.Add<TEdit>("EditTo").At(256, 60, 120, 21).OnKeyDown(keys).OnExit(&TFrmPrintBar::EditToExit);
    print.Add<TLabel>("LbQty").Caption("重复个数：").At(24, 99);
    EditQty = print.Add<TEdit>("EditQty").At(104, 96, 50, 21).ReadOnly().OnKeyDown(&TFrmPrintBar::EditQtyKeyDown);
    UpDown1 = print.Add<TUpDown>("UpDown1").Width(16).TabStop(false);
    UpDown1->SetMin(0);
    UpDown1->SetMax(100);
    UpDown1->SetPosition(1);
    UpDown1->SetAssociate(EditQty);
    Rb1 = print.Add<TRadioButton>("Rb1").Caption("条形码").At(104, 148, 70, 20).Checked().OnClick(
        &TFrmPrintBar::Rb1Click).OnKeyDown(keys);
    Rb2 = print.Add<TRadioButton>("Rb2").Caption("书标").At(184, 148, 60, 20).OnClick(&TFrmPrintBar::Rb2Click).OnKeyDown(
        keys);
    Cbxtype = print.Add<TComboBox>("Cbxtype").At(256, 147, 80, 21).Visible(false).OnKeyDown(keys);

    auto reprint = b.In(TabSheet2);
    reprint.Add<TLabel>("LbFrontb").Caption("前缀:").At(16, 19);
    EditFrontb = reprint.Add<TEdit>("EditFrontb").At(88, 16, 110, 21).OnKeyDown(keys);
    Rbb1 = reprint.Add<TRadioButton>("Rbb1").Caption("条形码").At(216, 17, 70, 20).Checked().OnClick(
        &TFrmPrintBar::Rbb1Click).OnKeyDown(keys);
    Rbb2 = reprint.Add<TRadioButton>("Rbb2").Caption("书标").At(292, 17, 56, 20).OnClick(&TFrmPrintBar::Rbb2Click).OnKeyDown(
        keys);
    Cbxtypeb = reprint.Add<TComboBox>("Cbxtypeb").At(352, 16, 72, 21).Visible(false).OnKeyDown(keys);
    reprint.Add<TLabel>("LbCode").Caption("图书编号：").At(16, 51);
    EditCode = reprint.Add<TEdit>("EditCode").At(88, 48, 110, 21).OnKeyDown(keys).OnExit(&TFrmPrintBar::EditFromExit);
    reprint.Add<TLabel>("LbEnter").Caption("(回车)").At(204, 51);
    DBGrid1 = reprint.Add<TDBGrid>("DBGrid1")
                  .At(16, 80, 408, 140)
                  .ReadOnly()
                  .Columns({{"Barcode", "图书编号", 205}})
                  .OnKeyDown(keys);
    // One column to read: Tab goes on to the buttons instead of holding the
    // keyboard in the list.
    DBGrid1->SetOptions(DBGrid1->Options() >> dgTabs);
    for (TComboBox* kind : {Cbxtype, Cbxtypeb}) {
        kind->SetStyle(csDropDownList);
        kind->Items()->Add(BookKind);
        kind->Items()->Add(PeriodicalKind);
        kind->SetItemIndex(0);
    }

    const TToolRow<TFrmPrintBar> buttons[] = {
        {"Btmake", "生成", "", 64, &TFrmPrintBar::BtmakeClick},
        {"Btpreview", "预览", "", 64, &TFrmPrintBar::BtpreviewClick},
        {"Btprint", "打印", "", 64, &TFrmPrintBar::BtprintClick},
        {"Btdesign", "报表设计", "", 72, &TFrmPrintBar::BtdesignClick},
    };
    int x = 8;
    std::vector<TButton*> made;
    for (const auto& row : buttons) {
        made.push_back(b.Add<TButton>(row.Name).Caption(row.Caption).At(x, 276, row.Width, 27).OnClick(row.Click).OnKeyDown(
            keys));
        x += row.Width + 6;
    }
    Btmake = made[0];
    Btpreview = made[1];
    Btprint = made[2];
    Btdesign = made[3];
    SbtHelp = b.Add<TSpeedButton>("SbtHelp").Caption("报表帮助").At(304, 276, 72, 27).OnClick(&TFrmPrintBar::SbtHelpClick);
    BtExit = b.Add<TButton>("BtExit").Caption("退出").At(384, 276, 68, 27).OnClick(&TFrmPrintBar::BtExitClick).OnKeyDown(
        keys);

    // Widths of the columns the rows come from, so nothing is cut: a label
    // must carry the whole code.
    TblBarcode = b.Add<TVqMemTable>("TblBarcode");
    TblBarcode->FieldDefs().Add("Barcode", ftString, LabelCodeWidth);
    TblBarcode->Open();
    TblBookmark = b.Add<TVqMemTable>("TblBookmark");
    TblBookmark->FieldDefs().Add("Scode1", ftString, 20);
    TblBookmark->FieldDefs().Add("Scode2", ftString, 30);
    TblBookmark->FieldDefs().Add("Scode3", ftString, 20);
    TblBookmark->FieldDefs().Add("BarCode", ftString, LabelCodeWidth);
    TblBookmark->Open();
    DataSource1 = b.Add<TDataSource>("DataSource1");
    DataSource1->SetDataSet(TblBarcode);
    DBGrid1->SetDataSource(DataSource1);

    ADOQuery1 = b.Add<TADOQuery>("ADOQuery1");
    if (DMData) ADOQuery1->SetConnection(DMData->ADOConnection1);
    RMReport1 = b.Add<TRMReport>("RMReport1");
    RMDBDataSet1 = b.Add<TRMDBDataSet>("RMDBDataSet1");
    RMDBDataSet1->SetDataSet(TblBarcode);
    RMBarCodeObject1 = b.Add<TRMBarCodeObject>("RMBarCodeObject1");
}

void TFrmPrintBar::FormShow(TObject* Sender) {
    TFrmBaseD::FormShow(Sender);
    ReportFile = "PrintBar.rmf";
    // The designer is not part of the program yet.
    Btdesign->SetEnabled(bool(RMDesignerClass));
    SetActiveControl(EditFront);
}

void TFrmPrintBar::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages, as in any tabbed dialog.
    if (Key == VK_TAB && Shift.Contains(ssCtrl)) {
        PageControl1->SelectNextPage(!Shift.Contains(ssShift));
        Key = 0;
        return;
    }
    // Enter collects a reprint only where its code is typed: elsewhere it
    // would add a label nobody asked for.
    if (Key == VK_RETURN && (Sender == EditCode || Sender == EditFrontb)) {
        ReprintStep();
        Key = 0;
        return;
    }
    TFrmBaseD::FormKeyDown(Sender, Key, Shift);
}

void TFrmPrintBar::barcodeMode(TComboBox* kind) {
    ReportFile = "PrintBar.rmf";
    RMDBDataSet1->SetDataSet(TblBarcode);
    kind->SetVisible(false);
}

void TFrmPrintBar::spineMode(TComboBox* kind) {
    ReportFile = "PrintLab.rmf";
    RMDBDataSet1->SetDataSet(TblBookmark);
    kind->SetVisible(true);
}

void TFrmPrintBar::showInGrid(TVqMemTable* table) {
    DataSource1->SetDataSet(table);
    table->EmptyTable();
}

void TFrmPrintBar::Rb1Click(TObject*) { barcodeMode(Cbxtype); }

void TFrmPrintBar::Rb2Click(TObject*) { spineMode(Cbxtype); }

void TFrmPrintBar::Rbb1Click(TObject*) {
    barcodeMode(Cbxtypeb);
    showInGrid(TblBarcode);
}

void TFrmPrintBar::Rbb2Click(TObject*) {
    spineMode(Cbxtypeb);
    showInGrid(TblBookmark);
}

void TFrmPrintBar::PageControl1Change(TObject*) {
    // The radio button the page shows decides the mode, so what prints is
    // what the operator sees selected.
    if (PageControl1->ActivePage() == TabSheet2) {
        Rbb2->Checked() ? Rbb2Click(Rbb2) : Rbb1Click(Rbb1);
        Btmake->SetEnabled(false);
    } else {
        if (Rb2->Checked()) {
            spineMode(Cbxtype);
            TblBookmark->EmptyTable();
        } else {
            barcodeMode(Cbxtype);
            TblBarcode->EmptyTable();
        }
        Btmake->SetEnabled(true);
    }
    // However the page was turned (tab, accelerator or Ctrl+Tab), the
    // keyboard goes to its first box rather than staying on a hidden one.
    TEdit* first = PageControl1->ActivePage() == TabSheet2 ? EditFrontb : EditFront;
    if (first->CanFocus()) first->SetFocus();
}

void TFrmPrintBar::EditFromExit(TObject* Sender) {
    auto* edit = dynamic_cast<TEdit*>(Sender);
    if (edit) edit->SetText(Trim(edit->Text()));
}

void TFrmPrintBar::EditToExit(TObject*) { EditTo->SetText(Trim(EditTo->Text())); }

void TFrmPrintBar::EditQtyKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // The box is read-only: the arrows step the count, as its buttons do.
    if (Key == VK_UP || Key == VK_DOWN) {
        UpDown1->ClickButton(Key == VK_UP ? btNext : btPrev);
        Key = 0;
        return;
    }
    FormKeyDown(Sender, Key, Shift);
}

void TFrmPrintBar::BtmakeClick(TObject*) {
    const std::string from = Trim(EditFrom->Text()), to = Trim(EditTo->Text());
    const std::string error = LabelRangeError(from, to);
    if (!error.empty()) {
        ShowInfoBox(error);
        return;
    }
    const std::string prefix = Trim(EditFront->Text());
    if (Rb2->Checked()) {
        makeSpineLabels(prefix + from, prefix + to);
        return;
    }
    if (Utf8Length(prefix + from) > LabelCodeWidth) {
        ShowInfoBox("条码长度不能超过" + IntToStr(LabelCodeWidth) + "个字符！");
        return;
    }
    const int64_t count = BarcodeLabelCount(from, to, UpDown1->Position());
    if (count > LabelsMost) {
        ShowInfoBox("一次最多生成" + IntToStr(LabelsMost) + "个标签，请缩小号码范围！");
        return;
    }
    const std::vector<std::string> codes = BarcodeLabelCodes(prefix, from, to, UpDown1->Position());
    if (!templatePrints(codes)) return;
    if (count > LabelsAskedAbove &&
        Application->MessageBox("将生成" + IntToStr(count) + "个标签，是否继续？", "询问",
                                MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    TblBarcode->EmptyTable();
    Screen->SetCursor(crHourGlass);
    TblBarcode->DisableControls();
    for (const std::string& code : codes) {
        TblBarcode->Append();
        TblBarcode->FieldByName("Barcode")->SetAsString(code);
        TblBarcode->Post();
    }
    TblBarcode->First();
    TblBarcode->EnableControls();
    Screen->SetCursor(crDefault);
}

void TFrmPrintBar::makeSpineLabels(const std::string& from, const std::string& to) {
    TblBookmark->EmptyTable();
    const std::string table = Cbxtype->ItemIndex() == 1 ? "Magzinfo" : "Bookinfo";
    // Codes compare as text, so the range carries the prefix of the codes
    // it is to find; the columns compare letters without case.
    ADOQuery1->Close();
    ADOQuery1->SetStatement({"select * from " + table + " where Code>=? and Code<=? order by Code", {from, to}});
    ADOQuery1->Open();
    TField* volume = ADOQuery1->FindField("CodeSet");
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        TblBookmark->Append();
        TblBookmark->FieldByName("Scode1")->SetAsString(ADOQuery1->FieldByName("Sortcode")->AsString());
        TblBookmark->FieldByName("Scode2")->SetAsString(ADOQuery1->FieldByName("SortNum")->AsString());
        // Periodicals have no volume number: their third line stays empty.
        TblBookmark->FieldByName("Scode3")->SetAsString(volume ? volume->AsString() : std::string());
        TblBookmark->Post();
    }
    ADOQuery1->Close();
    TblBookmark->First();
    // An empty page printed without a word looks like a printer fault; the
    // usual cause is a range typed without the codes' prefix.
    if (TblBookmark->IsEmpty())
        ShowInfoBox(std::string("号码从") + from + "到" + to + "没有" + (table == "Magzinfo" ? "期刊" : "图书") +
                    "！书标按前缀加号码查找：编号中的字母填在“前缀”中，号码只填数字。");
}

bool TFrmPrintBar::addSpineRow(const std::string& code) {
    const bool periodical = Cbxtypeb->ItemIndex() == 1;
    // The item's row is read before anything is asked, so that no
    // statement stays open while a message waits.
    std::string stored, sort, number, volume;
    ADOQuery1->Close();
    ADOQuery1->SetStatement(
        {std::string("select * from ") + (periodical ? "Magzinfo" : "Bookinfo") + " where Code=?", {code}});
    ADOQuery1->Open();
    if (!ADOQuery1->IsEmpty()) {
        stored = ADOQuery1->FieldByName("Code")->AsString();
        sort = ADOQuery1->FieldByName("Sortcode")->AsString();
        number = ADOQuery1->FieldByName("SortNum")->AsString();
        // Periodicals have no volume number: their third line stays empty.
        if (TField* f = ADOQuery1->FindField("CodeSet")) volume = f->AsString();
    }
    ADOQuery1->Close();
    if (stored.empty()) {
        ShowInfoBox("编号“" + code + "”不属于任何" + (periodical ? "期刊" : "图书") + "！");
        return false;
    }
    if (!templatePrints({stored})) return false;
    TblBookmark->Append();
    TblBookmark->FieldByName("BarCode")->SetAsString(stored);
    TblBookmark->FieldByName("Scode1")->SetAsString(sort);
    TblBookmark->FieldByName("Scode2")->SetAsString(number);
    TblBookmark->FieldByName("Scode3")->SetAsString(volume);
    TblBookmark->Post();
    return true;
}

bool TFrmPrintBar::addBarcodeRow(const std::string& code) {
    // A code typed in another case is the item's own code: the label
    // carries it as stored, as a scanner is to read it back.
    const std::string label = storedCode(code);
    if (label.empty()) {
        ShowInfoBox("编号“" + code + "”不属于任何图书或期刊！");
        return false;
    }
    if (Utf8Length(label) > LabelCodeWidth) {
        ShowInfoBox("条码长度不能超过" + IntToStr(LabelCodeWidth) + "个字符！");
        return false;
    }
    if (!templatePrints({label})) return false;
    TblBarcode->Append();
    TblBarcode->FieldByName("Barcode")->SetAsString(label);
    TblBarcode->Post();
    return true;
}

void TFrmPrintBar::ReprintStep() {
    const std::string number = Trim(EditCode->Text());
    if (!number.empty()) {
        // Blanks typed around the prefix or the number are no part of any
        // item's code.
        const std::string code = Trim(EditFrontb->Text()) + number;
        if (!(Rbb2->Checked() ? addSpineRow(code) : addBarcodeRow(code))) return;
    }
    EditCode->SetText("");
    if (EditCode->CanFocus()) EditCode->SetFocus();
}

std::string TFrmPrintBar::storedCode(const std::string& code) {
    std::string stored;
    for (const char* table : {"Bookinfo", "Magzinfo"}) {
        ADOQuery1->Close();
        ADOQuery1->SetStatement({std::string("select Code from ") + table + " where Code=?", {code}});
        ADOQuery1->Open();
        if (!ADOQuery1->IsEmpty()) stored = ADOQuery1->FieldByName("Code")->AsString();
        ADOQuery1->Close();
        if (!stored.empty()) break;
    }
    return stored;
}

bool TFrmPrintBar::templatePrints(const std::vector<std::string>& codes) {
    // A template that is missing is named when the labels are previewed or
    // printed; until then nothing is known of its barcodes.
    return !RMReport1->LoadFromFile(ExeDir() + "report/" + ReportFile) || printable(codes);
}

bool TFrmPrintBar::printable(const std::vector<std::string>& codes) {
    for (int i = 0; i < RMReport1->Pages.Count(); ++i) {
        const TRMPage& page = *RMReport1->Pages[i];
        for (const auto& object : page.Objects) {
            // The barcodes that print the label's own code (the Barcode or
            // BarCode column), not those of a fixed text.
            auto* bars = dynamic_cast<TRMBarCodeView*>(object.get());
            if (!bars || bars->Memo.empty() || UpperCase(bars->Memo[0]).find("BARCODE") == std::string::npos)
                continue;
            LabelBars label(bars->Settings);
            const int room = labelRoom(page, *bars);
            const std::string* last = nullptr;
            for (const std::string& code : codes) {
                if (code.empty() || (last && *last == code)) continue;
                last = &code;
                if (!label.ReadsBack(code)) {
                    ShowInfoBox("编号“" + code + "”不能打印为" + label.Name() + "条码！");
                    return false;
                }
                // The object grows with its code: a longer symbol runs into
                // the next label, and neither of them scans.
                if (room >= 0 && bars->DrawnLength(code) > room) {
                    ShowInfoBox("编号“" + code + "”的条码超出了标签，会印到相邻的标签上！");
                    return false;
                }
            }
        }
    }
    return true;
}

std::vector<std::string> TFrmPrintBar::labelCodes() {
    const bool spine = RMDBDataSet1->DataSet() == TblBookmark;
    TVqMemTable* table = spine ? TblBookmark : TblBarcode;
    TField* code = table->FieldByName(spine ? "BarCode" : "Barcode");
    std::vector<std::string> codes;
    table->DisableControls();
    for (table->First(); !table->Eof(); table->Next()) codes.push_back(code->AsString());
    table->First();
    table->EnableControls();
    return codes;
}

bool TFrmPrintBar::load() {
    GiveReportVariables(*RMReport1);
    if (RMReport1->LoadFromFile(ExeDir() + "report/" + ReportFile)) return true;
    ShowInfoBox(RMReport1->LastError.empty() ? "报表文件不存在：" + ExeDir() + "report/" + ReportFile
                                             : RMReport1->LastError);
    return false;
}

// The template may have changed since the labels were collected: a label
// its barcodes cannot draw is named rather than printed as an error frame.
void TFrmPrintBar::BtpreviewClick(TObject*) {
    if (load() && printable(labelCodes()) && RMReport1->PrepareReport()) RMReport1->ShowPreparedReport();
}

void TFrmPrintBar::BtprintClick(TObject*) {
    if (load() && printable(labelCodes()) && RMReport1->PrepareReport()) RMReport1->PrintPreparedReport();
}

void TFrmPrintBar::BtdesignClick(TObject*) {
    if (load()) RMReport1->DesignReport();
}

void TFrmPrintBar::BtExitClick(TObject*) { Close(); }

void TFrmPrintBar::SbtHelpClick(TObject*) {
    std::unique_ptr<TFrmBarHelp> help(new TFrmBarHelp(this));
    help->ShowModal();
}
