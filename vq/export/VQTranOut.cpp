/*
 * Builds the export window in code, maps the chosen radio item onto the kFormats table, and on OK
 * writes the grid through the matching exporter. The radio index serves both as a kFormats row and
 * as a TTranOutFormat value, so the table order must follow the enum order: Word, Excel, Text,
 * Html, Dbf. The save dialog only proposes a name. BtnOKClick reads the edit box, adds the default
 * extension, asks before replacing a file the dialog has not already confirmed, and records the
 * name it wrote before closing with mrOk. ShowTranOut and InstallGridTitleMenu hook the window
 * into the grid's title menu, and PrintGridReport is a separate printing helper.
 */
#include "VQTranOut.h"

#include <filesystem>

#include "Build.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "VQExcelExport.h"
#include "VQGridChart.h"
#include "VQWordExport.h"
#include "vq/grid/VQDBGrid.h"
#include "vq/gridprint/VQPrintGrid.h"

namespace {

// One row per radio item: the caption shown, the extension added when the typed name has none, and
// the save dialog's filter.
struct FormatRow {
    const char* item;
    const char* ext; // default extension of the save dialog
    const char* filter;
};

// Row order is the radio item order and the TTranOutFormat order. BtnOKClick indexes this table
// with the radio index and switches on the same number, so moving a row changes which exporter
// runs for that caption.
constexpr FormatRow kFormats[] = {
    {"Word     OFFICE的Word格式", "rtf", "RTF 文档 (*.rtf)|*.rtf"},
    {"Excel    OFFICE的Excel格式", "xlsx", "Excel 工作簿 (*.xlsx)|*.xlsx"},
    {"Txt      本文格式", "txt", "文本文件 (*.txt)|*.txt"},
    {"Html     网页格式", "htm", "网页 (*.htm;*.html)|*.htm;*.html"},
    {"DBF      文件数据库格式", "dbf", "dBase 表 (*.dbf)|*.dbf"},
};

// True when the last dot comes after the last '/' and at least one character follows it. For
// example, "a/b.txt" is true, while "a.b/c" and "name." are false. Only '/' is looked at as a
// separator.
bool HasExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
}

} // namespace

TFrmTranOut::TFrmTranOut(TComponent* AOwner, TVQCustomDBGrid* grid) : TForm(AOwner), grid_(grid) {
    SetName("FrmTranOut");
    SetCaption("数据导出窗口");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 452, 225);
    Font()->SetName("宋体");
    Font()->SetHeight(-14);
    TBuild b(this);
    RGPSelect = b.Add<TRadioGroup>("RGPSelect").At(8, 6, 428, 96).Caption("导出格式");
    for (const auto& f : kFormats) RGPSelect->Items()->Add(f.item);
    RGPSelect->SetColumns(2);
    // Nothing is chosen at start. Pressing OK without a choice closes the window as cancelled.
    RGPSelect->SetItemIndex(-1);
    RGPSelect->OnClick = [this](TObject*) { RGPSelectClick(); };
    VQLabel1 = b.Add<TLabel>("VQLabel1").At(12, 118, 100, 18).Caption("导出文件名：");
    EdtFileName = b.Add<TEdit>("EdtFileName").At(110, 114, 300, 22);
    BtnFileName = b.Add<TButton>("BtnFileName")
                      .At(410, 114, 24, 22)
                      .Caption("...")
                      .Hint("请点击此按钮选定或设定数据...")
                      .OnClick([this](TObject*) { EdtFileNameButtonClick(); });
    BtnFileName->SetShowHint(true);
    BtnOK = b.Add<TButton>("BtnOK").At(270, 156, 75, 27).Caption("确定").Default().OnClick([this](TObject*) {
        BtnOKClick();
    });
    // Cancel closes through its ModalResult and runs no handler.
    BtnCancel = b.Add<TButton>("BtnCancel").At(356, 156, 75, 27).Caption("取消").Cancel().ModalResult(mrCancel);
    Savedlg = new TSaveDialog(this);
    Savedlg->SetName("Savedlg");
    // The dialog asks its own replace question. The name it returns is kept in confirmedName_ so
    // that BtnOKClick does not ask a second time.
    Savedlg->SetOptions(TOpenOptions{ofOverwritePrompt});
    // Run once so the name controls start enabled. With index -1, the dialog keeps no extension
    // and no filter.
    RGPSelectClick();
}

// Every format takes its file name here; the choice only sets what the
// save dialog proposes.
void TFrmTranOut::RGPSelectClick() {
    const int i = RGPSelect->ItemIndex();
    EdtFileName->SetEnabled(true);
    BtnFileName->SetEnabled(true);
    // The bounds check lets -1 (no choice yet) leave the dialog's extension and filter unchanged.
    if (i >= 0 && i < int(std::size(kFormats))) {
        Savedlg->SetDefaultExt(kFormats[i].ext);
        Savedlg->SetFilter(kFormats[i].filter);
    }
}

void TFrmTranOut::EdtFileNameButtonClick() {
    // The dialog opens on the trimmed name already in the box.
    Savedlg->SetFileName(Trim(EdtFileName->Text()));
    if (!Savedlg->Execute()) return;
    EdtFileName->SetText(Savedlg->FileName());
    // A name typed by hand after this differs from confirmedName_, so it is asked about again when
    // OK is pressed.
    confirmedName_ = Savedlg->FileName();
}

void TFrmTranOut::BtnOKClick() {
    const int choice = RGPSelect->ItemIndex();
    // No format chosen: the window closes as cancelled, with no warning.
    if (choice < 0) {
        SetModalResult(mrCancel);
        return;
    }
    std::string name = Trim(EdtFileName->Text());
    if (name.empty()) {
        Application->MessageBox("文件名不能为空", "提示", MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string ext = kFormats[choice].ext;
    // The Html format gets no extension added. For example, "report" with Excel becomes
    // "report.xlsx", and "out.old/report" becomes "out.old/report.xlsx".
    if (choice != tofHtml && !HasExtension(name)) name += "." + ext;
    // The question defaults to No. Any answer but Yes returns with the window still open and
    // nothing written.
    if (name != confirmedName_ && std::filesystem::exists(name) &&
        Application->MessageBox("文件 " + name + " 已经存在，是否替换？", "询问",
                                MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    try {
        switch (choice) {
        case tofWord: ExportGridToRtf(grid_, "", "", name); break;
        case tofExcel: GridToExcel("", "", grid_, name); break;
        // The text exporter returns the name it actually wrote, and that name replaces name so
        // Written() reports it.
        case tofText: name = DataSetToTextFile(&Text, grid_, name); break;
        case tofHtml: DataSetToHTMLFile(&Html, grid_, name); break;
        case tofDbf:
            // With no grid, the DBF exporter is given a null data set.
            dbf.DataSet = grid_ ? grid_->DataSet() : nullptr;
            dbf.ExportToFile(name);
            // Warnings are shown only after a successful write; the export still counts as done.
            if (!dbf.Warnings.empty()) {
                std::string text = "导出完成：";
                for (const auto& w : dbf.Warnings) text += "\n" + w;
                Application->MessageBox(text, "提示", MB_OK | MB_ICONINFORMATION);
            }
            break;
        default: break;
        }
    } catch (const Exception& e) {
        // Any Exception from an exporter is shown and the window stays open; written_ keeps its
        // earlier value.
        Application->MessageBox(e.Message, "提示", MB_OK | MB_ICONSTOP);
        return;
    }
    // written_ and mrOk are set only after the switch has finished without an exception.
    written_ = name;
    SetModalResult(mrOk);
}

void ShowTranOut(TVQCustomDBGrid* grid) {
    if (!grid) return;
    // The window lives on the stack with Application as owner; ShowModal returns once it closes.
    TFrmTranOut frm(Application, grid);
    frm.ShowModal();
}

void InstallGridTitleMenu() {
    // These are process-wide defaults. TitleMenuAction uses them only when the grid's own
    // OnExportDialog or OnChartDialog is unset.
    TVQCustomDBGrid::DefaultExportDialog = ShowTranOut;
    TVQCustomDBGrid::DefaultChartDialog = ShowGridChart;
}

void PrintGridReport(TVQCustomDBGrid* grid, const std::string& title1, const std::string& title2, bool preview,
                     const std::string& pageFootExprs) {
    // The unique_ptr frees the print component both when PrintReport returns and when it throws.
    auto pg = std::make_unique<vq::gridprint::TVQPrintGrid>(Application);
    pg->PageTitle1 = title1;
    pg->PageTitle2 = title2;
    pg->PageFootExpr.SetText(pageFootExprs);
    pg->SetDBGrid(grid);
    pg->PrintReport(preview);
}
