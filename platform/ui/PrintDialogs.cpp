// The print and printer setup dialogs, built from the platform's own
// controls so that the dialog seam can script them like any form and a
// person meets the same window. Both work on one TPrinter (Target) and
// change it only on OK; the PDF printer asks for the file it writes and
// never replaces a file without asking.
// Not here: the report engines' own print forms, which call these for the
// printer's properties.
#include "Dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Build.h"
#include "DialogSeam.h"
#include "ExtCtrls.h"
#include "Gbk.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "SysUtils.h"

namespace {

namespace fs = std::filesystem;

// A short reading of the queue's status bits, worst first.
std::string StatusText(const TPrinterQueueInfo& info) {
    // A queue whose state is unknown reads as ready instead of blank.
    if (!info.Known) return "就绪";
    // The order of this table decides which text wins when several bits are set, because the first
    // set bit found returns. Bits not in the table are ignored.
    static const std::pair<unsigned, const char*> kBits[] = {
        {128, "脱机"}, {4096, "不可用"}, {2, "错误"}, {8, "卡纸"}, {16, "缺纸"}, {1, "已暂停"}, {1024, "正在打印"}};
    for (const auto& [bit, text] : kBits)
        if (info.Status & bit) return text;
    // With none of the bits set, a count of waiting jobs is added to the ready text.
    return info.Jobs > 0 ? Format("就绪；%d 个文档等待打印", info.Jobs) : "就绪";
}

// "<home>/<title>.pdf": a name the person sees and can change, never the
// working folder the program happened to start in. A file name holds 255
// bytes at most, so a long title is cut to leave room for ".pdf", on a
// whole character: half a character would make the name no text at all.
std::string DefaultPdfName(const TPrinter* printer) {
    // An empty title takes a fixed default name. Each '/' becomes '_' so the title cannot name a
    // subfolder.
    std::string title = printer->Title().empty() ? "未命名" : printer->Title();
    for (char& c : title)
        if (c == '/') c = '_';
    // 255 bytes less the 4 of ".pdf".
    constexpr size_t kRoom = 255 - 4;
    size_t end = 0;
    // end keeps the last position Utf8Next reached that is still at or below kRoom. Example: if
    // each step passes one 3-byte character, a 300-byte title stops when at reaches 252, and end
    // stays at 249.
    for (size_t at = 0; at < title.size();) {
        Utf8Next(title, at);
        if (at > kRoom) break;
        end = at;
    }
    title.resize(end);
    // An unset or empty HOME falls back to the current folder.
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / (title + ".pdf")).string();
}

// The save dialog of the PDF printer's file, proposing proposed; the file
// dialog asks before an existing file is chosen. Empty when cancelled.
std::string ChoosePdfFile(const std::string& proposed) {
    TSaveDialog save(nullptr);
    save.SetTitle("打印到文件");
    save.SetFilter("PDF 文件 (*.pdf)|*.pdf");
    save.SetDefaultExt("pdf");
    // The proposed path is split so the dialog opens in its folder with its file name already
    // filled in.
    const fs::path current(proposed);
    save.SetInitialDir(current.parent_path().string());
    save.SetFileName(current.filename().string());
    save.SetOptions({ofOverwritePrompt});
    // Cancel gives an empty string, which both callers take as no choice.
    return save.Execute() ? save.FileName() : std::string();
}

// One form serves three dialogs. The print dialog (setup false) shows the printer, the file name,
// the page range and the copies. Printer setup shows paper, source and orientation, and page setup
// adds margins; the form tells them apart by a dynamic_cast on the dialog. Controls are laid from
// the top down, top grows by each section's height, and the client height follows from it.
// printer_ and dialog_ are written only when CloseQuery accepts OK.
class TPrintDialogForm : public TForm {
public:
    TPrintDialogForm(TPrintDialog* dialog, TPrinter* printer, const std::string& caption, bool setup)
        : TForm(nullptr), dialog_(dialog), printer_(printer), setup_(setup) {
        // The form's name depends on setup and on the dialog's dynamic type, so each of the three
        // dialogs has its own name.
        SetName(!setup                                    ? "PrintDialog"
                : dynamic_cast<TPageSetupDialog*>(dialog) ? "PageSetupDialog"
                                                          : "PrinterSetupDialog");
        SetCaption(caption);
        SetBorderStyle(bsDialog);
        SetPosition(poScreenCenter);
        SetClientWidth(440);
        TBuild b(this);

        // In setup the printer group is shorter, because no file row follows.
        auto* gbPrinter = b.Add<TGroupBox>("GbPrinter").Caption("打印机").At(8, 8, 424, setup ? 124 : 150).Get();
        TBuild g = b.In(gbPrinter);
        TLabel* lblName = g.Add<TLabel>("LblPrinterName").Caption("名称(&N)：").At(10, 24);
        CmbPrinter = g.Add<TComboBox>("CmbPrinter").At(80, 20, 330, 21);
        CmbPrinter->SetStyle(csDropDownList);
        lblName->SetFocusControl(CmbPrinter);
        const std::vector<std::string>& names = printer_->Printers();
        for (const std::string& n : names) CmbPrinter->Items()->Add(n);
        // A printer index out of range selects the nearest entry that exists.
        CmbPrinter->SetItemIndex(std::clamp(printer_->PrinterIndex(), 0, int(names.size()) - 1));
        CmbPrinter->OnChange = [this](TObject*) { printerChanged(); };
        g.Add<TLabel>("LblStatusCaption").Caption("状态：").At(10, 52);
        LblStatus = g.Add<TLabel>("LblStatus").Caption("").At(80, 52, 330, 16);
        g.Add<TLabel>("LblTypeCaption").Caption("类型：").At(10, 72);
        LblType = g.Add<TLabel>("LblType").Caption("").At(80, 72, 330, 16);
        g.Add<TLabel>("LblWhereCaption").Caption("位置：").At(10, 92);
        LblWhere = g.Add<TLabel>("LblWhere").Caption("").At(80, 92, 330, 16);
        // top starts below the printer group. Each section adds its height, and the buttons and
        // the client height are placed from the final value.
        int top = 8 + gbPrinter->Height() + 8;
        if (!setup_) {
            TLabel* lblFile = g.Add<TLabel>("LblFileName").Caption("文件名(&L)：").At(10, 120);
            EdtFileName = g.Add<TEdit>("EdtFileName").At(80, 116, 250, 21);
            lblFile->SetFocusControl(EdtFileName);
            BtnBrowse = g.Add<TButton>("BtnBrowse").Caption("浏览(&B)...").At(336, 115, 74, 23);
            BtnBrowse->OnClick = [this](TObject*) { browse(); };
            // A file name the printer already has is kept. Otherwise a name built from the title
            // under HOME is proposed.
            pdfName_ = printer_->FileName().empty() ? DefaultPdfName(printer_) : printer_->FileName();
            EdtFileName->SetText(pdfName_);
            buildRangeAndCopies(b, top);
            top += 110;
        } else {
            buildPaper(b, top);
            top += 90;
            if (auto* page = dynamic_cast<TPageSetupDialog*>(dialog_)) {
                buildMargins(b, top, page->Margins());
                top += 66;
            }
        }
        auto [ok, cancel] = b.OkCancel<TButton>({"BtnOK", "确定", 266, mrOk}, {"BtnCancel", "取消", 352, mrCancel},
                                                top, 80, 25);
        BtnOK = ok;
        BtnCancel = cancel;
        BtnOK->SetDefault(true);
        // This leaves 10 pixels below the 25-pixel buttons.
        SetClientHeight(top + 25 + 10);
        // It is called once, after every control exists, so the labels, the file controls and the
        // paper lists match the printer chosen at the start.
        printerChanged();
    }

    std::string ClassName() const override { return "TPrintDialogForm"; }

    TComboBox* CmbPrinter = nullptr;
    TLabel *LblStatus = nullptr, *LblType = nullptr, *LblWhere = nullptr;
    TEdit* EdtFileName = nullptr;
    TButton* BtnBrowse = nullptr;
    TRadioButton *RbAll = nullptr, *RbPages = nullptr;
    TEdit *EdtFrom = nullptr, *EdtTo = nullptr, *EdtCopies = nullptr;
    TCheckBox* ChkCollate = nullptr;
    TComboBox *CmbPaper = nullptr, *CmbSource = nullptr;
    TRadioButton *RbPortrait = nullptr, *RbLandscape = nullptr;
    // The page setup dialog's margins, in millimetres.
    TEdit *EdtLeft = nullptr, *EdtTop = nullptr, *EdtRight = nullptr, *EdtBottom = nullptr;
    TButton *BtnOK = nullptr, *BtnCancel = nullptr;

    // OK is checked here, so that a script setting the result meets the
    // same checks as the button: a bad answer keeps the dialog open.
    bool CloseQuery() override {
        // A refusal from the base class comes first. Only OK is checked, so any other result
        // closes the form.
        if (!TForm::CloseQuery()) return false;
        if (ModalResult() != mrOk) return true;
        return setup_ ? acceptSetup() : acceptPrint();
    }

private:
    void buildRangeAndCopies(TBuild<TPrintDialogForm>& b, int top) {
        auto* gbRange = b.Add<TGroupBox>("GbRange").Caption("页面范围").At(8, top, 240, 100).Get();
        TBuild r = b.In(gbRange);
        RbAll = r.Add<TRadioButton>("RbAll").Caption("全部(&A)").At(10, 22, 200, 20);
        RbPages = r.Add<TRadioButton>("RbPages").Caption("页码范围(&G)").At(10, 46, 200, 20);
        TLabel* lblFrom = r.Add<TLabel>("LblFrom").Caption("从(&F)：").At(28, 74);
        EdtFrom = r.Add<TEdit>("EdtFrom").At(70, 70, 50, 21);
        lblFrom->SetFocusControl(EdtFrom);
        TLabel* lblTo = r.Add<TLabel>("LblTo").Caption("到(&T)：").At(128, 74);
        EdtTo = r.Add<TEdit>("EdtTo").At(170, 70, 50, 21);
        lblTo->SetFocusControl(EdtTo);
        // Without poPageNums the range controls stay disabled and All is checked, whatever
        // PrintRange says.
        const bool pages = dialog_->Options().Contains(poPageNums);
        for (TControl* c : std::initializer_list<TControl*>{RbPages, EdtFrom, EdtTo, lblFrom, lblTo})
            c->SetEnabled(pages);
        const bool ranged = pages && dialog_->PrintRange() == prPageNums;
        RbAll->SetChecked(!ranged);
        RbPages->SetChecked(ranged);
        // From is shown no lower than MinPage, and To no lower than FromPage.
        EdtFrom->SetText(IntToStr(std::max(dialog_->FromPage(), dialog_->MinPage())));
        EdtTo->SetText(IntToStr(std::max(dialog_->ToPage(), dialog_->FromPage())));
        // Typing a page chooses the range, as a person means by it.
        for (TEdit* e : {EdtFrom, EdtTo})
            e->OnChange = [this](TObject*) {
                // The range is chosen only while one of the two edits has focus, so text set by
                // code while neither has focus leaves the radio buttons as they are.
                if (EdtFrom->Focused() || EdtTo->Focused()) RbPages->SetChecked(true);
            };

        auto* gbCopies = b.Add<TGroupBox>("GbCopies").Caption("副本").At(256, top, 176, 100).Get();
        TBuild c = b.In(gbCopies);
        TLabel* lblCopies = c.Add<TLabel>("LblCopies").Caption("份数(&C)：").At(10, 26);
        EdtCopies = c.Add<TEdit>("EdtCopies").At(80, 22, 60, 21);
        lblCopies->SetFocusControl(EdtCopies);
        // A copy count below 1 is shown as 1.
        EdtCopies->SetText(IntToStr(std::max(1, dialog_->Copies())));
        ChkCollate = c.Add<TCheckBox>("ChkCollate").Caption("逐份打印(&O)").At(10, 56, 150, 20);
        ChkCollate->SetChecked(dialog_->Collate());
    }

    void buildPaper(TBuild<TPrintDialogForm>& b, int top) {
        auto* gbPaper = b.Add<TGroupBox>("GbPaper").Caption("纸张").At(8, top, 260, 80).Get();
        TBuild p = b.In(gbPaper);
        TLabel* lblSize = p.Add<TLabel>("LblPaper").Caption("大小(&Z)：").At(10, 24);
        CmbPaper = p.Add<TComboBox>("CmbPaper").At(80, 20, 170, 21);
        CmbPaper->SetStyle(csDropDownList);
        lblSize->SetFocusControl(CmbPaper);
        TLabel* lblSource = p.Add<TLabel>("LblSource").Caption("来源(&S)：").At(10, 52);
        CmbSource = p.Add<TComboBox>("CmbSource").At(80, 48, 170, 21);
        CmbSource->SetStyle(csDropDownList);
        lblSource->SetFocusControl(CmbSource);
        auto* gbOrientation = b.Add<TGroupBox>("GbOrientation").Caption("方向").At(276, top, 156, 80).Get();
        TBuild o = b.In(gbOrientation);
        RbPortrait = o.Add<TRadioButton>("RbPortrait").Caption("纵向(&O)").At(10, 22, 130, 20);
        RbLandscape = o.Add<TRadioButton>("RbLandscape").Caption("横向(&A)").At(10, 48, 130, 20);
        RbPortrait->SetChecked(printer_->Orientation() == poPortrait);
        RbLandscape->SetChecked(printer_->Orientation() == poLandscape);
    }

    // Hundredths of a millimetre shown as millimetres: 1000 as "10", 1250
    // as "12.5".
    static std::string millimetres(int hundredths) {
        // A negative value is shown as 0. Two decimals are always written and trailing zeros are
        // then dropped: 1000 gives "10.00", then "10.", then "10".
        hundredths = std::max(0, hundredths);
        const int rest = hundredths % 100;
        std::string t = std::to_string(hundredths / 100) + "." + char('0' + rest / 10) + char('0' + rest % 10);
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        return t;
    }

    void buildMargins(TBuild<TPrintDialogForm>& b, int top, const TRect& m) {
        auto* gb = b.Add<TGroupBox>("GbMargins").Caption("页边距(毫米)").At(8, top, 424, 56).Get();
        TBuild g = b.In(gb);
        auto edit = [&](const char* label, const char* name, int x, int value) {
            // The label's name is the edit's name with its first three letters replaced by "Lbl":
            // "EdtLeft" gives "LblLeft".
            TLabel* l = g.Add<TLabel>((std::string("Lbl") + (name + 3)).c_str()).Caption(label).At(x, 26);
            TEdit* e = g.Add<TEdit>(name).At(x + 48, 22, 50, 21);
            l->SetFocusControl(e);
            e->SetText(millimetres(value));
            return e;
        };
        // The four edits stand in one row, 102 pixels apart, in the order left, right, top,
        // bottom.
        EdtLeft = edit("左(&L)：", "EdtLeft", 10, m.Left);
        EdtRight = edit("右(&R)：", "EdtRight", 112, m.Right);
        EdtTop = edit("上(&T)：", "EdtTop", 214, m.Top);
        EdtBottom = edit("下(&B)：", "EdtBottom", 316, m.Bottom);
    }

    // A margin typed in millimetres, to the hundredth; none below 0 or
    // past a metre.
    static bool readMargin(TEdit* e, int& out) {
        // strtod must use up the whole trimmed text. !(mm >= 0) also turns away NaN. The value is
        // rounded to hundredths of a millimetre: 12.5 gives 1250.
        const std::string t = Trim(e->Text());
        char* end = nullptr;
        const double mm = std::strtod(t.c_str(), &end);
        if (t.empty() || !end || *end || !(mm >= 0) || mm > 1000) return false;
        out = int(std::lround(mm * 100));
        return true;
    }

    // The margins of the page setup dialog: numbers, and room left between
    // them on the paper chosen, turned as chosen.
    bool acceptMargins(TPageSetupDialog* page) {
        TRect m;
        // The edits are read in the order left, top, right, bottom, and the first bad one is
        // reported and focused.
        for (auto [edit, value] : {std::pair{EdtLeft, &m.Left}, std::pair{EdtTop, &m.Top},
                                   std::pair{EdtRight, &m.Right}, std::pair{EdtBottom, &m.Bottom}})
            if (!readMargin(edit, *value)) return refuse("页边距必须是 0 到 1000 之间的毫米数。", edit);
        const std::vector<TPaperSize>& papers = printer_->PaperSizes();
        // With no paper chosen in the list, the printer's current paper is used.
        const int i = CmbPaper->ItemIndex() >= 0 ? CmbPaper->ItemIndex() : printer_->PaperIndex();
        if (i >= 0 && i < int(papers.size())) {
            // Paper sizes are turned into hundredths of a millimetre, the unit of the margins, and
            // swapped for landscape. Example: A4 landscape gives w 29700, so a left and a right
            // margin of 15000 each (30000 in all) are refused.
            double w = papers[size_t(i)].WidthMM * 100, h = papers[size_t(i)].HeightMM * 100;
            if (RbLandscape->Checked()) std::swap(w, h);
            if (m.Left + m.Right >= w) return refuse("左右页边距之和超过了纸张的宽度。", EdtLeft);
            if (m.Top + m.Bottom >= h) return refuse("上下页边距之和超过了纸张的高度。", EdtTop);
        }
        // The dialog's margins change only after every check has passed; with no known paper the
        // sums are not checked.
        page->SetMargins(m);
        return true;
    }

    int chosen() const { return CmbPrinter->ItemIndex(); }
    // With nothing chosen (-1), the PDF printer never counts as chosen.
    bool pdfChosen() const { return chosen() >= 0 && chosen() == printer_->PdfPrinterIndex(); }

    void printerChanged() {
        const int i = chosen();
        // The PDF printer has no queue, so fixed texts stand in for its status, type and place.
        if (i == printer_->PdfPrinterIndex()) {
            LblStatus->SetCaption("就绪");
            LblType->SetCaption("PDF 文件");
            LblWhere->SetCaption(setup_ ? "" : "写入下面的文件");
        } else {
            const TPrinterQueueInfo info = printer_->QueueInfo(i);
            LblStatus->SetCaption(StatusText(info));
            LblType->SetCaption(info.Driver);
            // The port and the comment are joined by two spaces when there is a comment.
            LblWhere->SetCaption(info.Comment.empty() ? info.Port : info.Port + "  " + info.Comment);
        }
        // EdtFileName exists only in the print dialog and CmbPaper only in setup, so these checks
        // act only on the parts that were built.
        if (EdtFileName) {
            EdtFileName->SetEnabled(pdfChosen());
            BtnBrowse->SetEnabled(pdfChosen());
        }
        if (CmbPaper) fillPaper(i);
    }

    void fillPaper(int printer) {
        // The paper choice is kept by index when the printer changes, limited to the last entry of
        // the new list.
        const int oldPaper = CmbPaper->ItemIndex() >= 0 ? CmbPaper->ItemIndex() : printer_->PaperIndex();
        CmbPaper->Items()->Clear();
        for (const TPaperSize& p : printer_->PaperSizes()) CmbPaper->Items()->Add(p.Name);
        CmbPaper->SetItemIndex(std::min(oldPaper, CmbPaper->Items()->Count() - 1));
        CmbSource->Items()->Clear();
        // Item 0 is the automatic choice, so source k sits at item k + 1. The printer's current
        // source keyword selects its item; otherwise the automatic item is selected.
        sources_ = printer_->PaperSources(printer);
        CmbSource->Items()->Add("自动选择");
        int sel = 0;
        for (size_t k = 0; k < sources_.size(); ++k) {
            CmbSource->Items()->Add(sources_[k].Name.empty() ? sources_[k].Keyword : sources_[k].Name);
            if (sources_[k].Keyword == printer_->PaperSource()) sel = int(k) + 1;
        }
        CmbSource->SetItemIndex(sel);
        // A printer without named sources keeps only the automatic item, and the box is disabled.
        CmbSource->SetEnabled(!sources_.empty());
    }

    void browse() {
        const std::string chosen = ChoosePdfFile(EdtFileName->Text());
        if (chosen.empty()) return;
        EdtFileName->SetText(chosen);
        // The path the file dialog confirmed is remembered, so acceptPdfName does not ask again
        // about replacing that file.
        confirmed_ = chosen;
    }

    bool refuse(const std::string& message, TWinControl* focus) {
        TDialogSeam::Instance().MessageBox(message, Caption(), MB_OK | MB_ICONWARNING);
        if (focus && focus->CanFocus()) focus->SetFocus();
        // This always returns false, so a check can return refuse(...) directly.
        return false;
    }

    static bool readInt(TEdit* e, int& out) {
        try {
            // StrToInt reports bad text by throwing an Exception, which is turned into false here.
            out = StrToInt(Trim(e->Text()));
            return true;
        } catch (const Exception&) {
            return false;
        }
    }

    // The file the PDF printer writes: a name is needed, its folder must
    // exist, and a file already there is replaced only when the person says
    // so (a name confirmed in the file dialog was asked about there).
    bool acceptPdfName(std::string& out) {
        std::string name = Trim(EdtFileName->Text());
        if (name.empty()) return refuse("请输入 PDF 文件的文件名。", EdtFileName);
        // A name without an extension gets ".pdf". A relative name is made absolute against the
        // working folder.
        if (fs::path(name).extension().empty()) name += ".pdf";
        fs::path path = fs::absolute(fs::path(name));
        if (!fs::is_directory(path.parent_path()))
            return refuse("文件夹不存在：" + path.parent_path().string(), EdtFileName);
        if (fs::is_directory(path)) return refuse(path.string() + " 是一个文件夹。", EdtFileName);
        // The remembered file is compared both as typed and as made absolute. Any other file that
        // already exists brings up the question, with No as the default button.
        if (fs::exists(path) && path.string() != confirmed_ && name != confirmed_) {
            const int answer = TDialogSeam::Instance().MessageBox(path.string() + " 已存在。\n要替换它吗？", Caption(),
                                                                  MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
            // Any answer other than Yes keeps the dialog open and puts the focus on the file name.
            if (answer != IDYES) {
                if (EdtFileName->CanFocus()) EdtFileName->SetFocus();
                return false;
            }
        }
        out = path.string();
        return true;
    }

    bool acceptPrint() {
        // Without a range, the dialog's From and To are left as they were.
        int from = dialog_->FromPage(), to = dialog_->ToPage(), copies = 1;
        // A page range that is checked but disabled counts as all pages.
        const bool ranged = RbPages->Checked() && RbPages->Enabled();
        if (ranged) {
            // hi is at least lo, so a MaxPage below MinPage still allows one page. Example:
            // MinPage 1 and MaxPage 0 give the range 1 to 1.
            const int lo = dialog_->MinPage(), hi = std::max(dialog_->MinPage(), dialog_->MaxPage());
            const std::string bounds = Format("页码必须在 %d 到 %d 之间。", lo, hi);
            if (!readInt(EdtFrom, from) || from < lo || from > hi) return refuse(bounds, EdtFrom);
            if (!readInt(EdtTo, to) || to < lo || to > hi) return refuse(bounds, EdtTo);
            if (from > to) return refuse("起始页码不能大于终止页码。", EdtFrom);
        }
        if (!readInt(EdtCopies, copies) || copies < 1 || copies > 9999)
            return refuse("份数必须在 1 到 9999 之间。", EdtCopies);
        std::string file;
        // All checks, the file name included, run before anything is written, so a refusal leaves
        // the printer and the dialog unchanged.
        if (pdfChosen() && !acceptPdfName(file)) return false;
        printer_->SetPrinterIndex(chosen());
        if (pdfChosen()) printer_->SetFileName(file);
        dialog_->SetPrintRange(ranged ? prPageNums : prAllPages);
        if (ranged) {
            dialog_->SetFromPage(from);
            dialog_->SetToPage(to);
        }
        dialog_->SetCopies(copies);
        dialog_->SetCollate(ChkCollate->Checked());
        return true;
    }

    bool acceptSetup() {
        // The margins are checked first, and a refusal there leaves the printer unchanged.
        if (auto* page = dynamic_cast<TPageSetupDialog*>(dialog_); page && !acceptMargins(page)) return false;
        printer_->SetPrinterIndex(chosen());
        if (CmbPaper->ItemIndex() >= 0) printer_->SetPaperIndex(CmbPaper->ItemIndex());
        const int source = CmbSource->ItemIndex();
        // Item 0, the automatic item, and any index past the list give an empty keyword.
        printer_->SetPaperSource(source > 0 && size_t(source) <= sources_.size() ? sources_[size_t(source - 1)].Keyword
                                                                                 : std::string());
        printer_->SetOrientation(RbLandscape->Checked() ? poLandscape : poPortrait);
        return true;
    }

    // The dialog and the printer are only used here, not owned; the form lives for one Execute.
    TPrintDialog* dialog_;
    TPrinter* printer_;
    bool setup_;
    std::string pdfName_;
    // Empty until Browse succeeds. After that it holds the last path confirmed in the file dialog.
    std::string confirmed_;
    std::vector<TPaperSource> sources_;
};

} // namespace

// Asks for the PDF file directly, without the print dialog. On cancel it returns false and the
// printer's file name stays as it was.
bool AskPdfFileName(TPrinter* printer) {
    const std::string chosen = ChoosePdfFile(DefaultPdfName(printer));
    if (chosen.empty()) return false;
    printer->SetFileName(chosen);
    return true;
}

// Without a target set, Printer() is used.
TPrinter* TPrintDialog::Target() const { return target_ ? target_ : Printer(); }

bool TPrintDialog::Execute() {
    // The form lives on the stack for this one call, and Execute returns the dialog seam's result
    // for it.
    TPrintDialogForm form(this, Target(), title(), setup());
    return TDialogSeam::Instance().PrintDialog(title(), &form);
}
