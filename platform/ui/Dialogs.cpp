// Message and common dialogs, all routed through the dialog seam.
#include "Dialogs.h"

#include "DialogSeam.h"
#include "FileDialogFilter.h"

// The caption table is indexed by DlgType, so its four entries follow the enum order mtWarning to
// mtConfirmation; mtCustom takes the application title instead and so never indexes past the
// table.
int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons b, int) {
    static const char* const kCaptions[] = {"警告", "错误", "信息", "确认"};
    std::string caption = DlgType == mtCustom ? Application->Title() : kCaptions[DlgType];
    unsigned icon = 0;
    switch (DlgType) {
    case mtWarning: icon = MB_ICONWARNING; break;
    case mtError: icon = MB_ICONSTOP; break;
    case mtInformation: icon = MB_ICONINFORMATION; break;
    case mtConfirmation: icon = MB_ICONQUESTION; break;
    default: break;
    }
    // The class library's button order, in the words of the program's own
    // boxes; results are mr* values.
    static const struct {
        TMsgDlgBtn btn;
        TModalResult mr;
        const char* caption;
    } kButtons[] = {
        {mbYes, mrYes, "是(&Y)"},
        {mbNo, mrNo, "否(&N)"},
        {mbOK, mrOk, "确定"},
        {mbCancel, mrCancel, "取消"},
        {mbAbort, mrAbort, "中止(&A)"},
        {mbRetry, mrRetry, "重试(&R)"},
        {mbIgnore, mrIgnore, "忽略(&I)"},
        {mbAll, mrAll, "全部(&A)"},
        {mbNoToAll, mrNoToAll, "全部否(&O)"},
        {mbYesToAll, mrYesToAll, "全部是(&L)"},
    };
    // Buttons come out in kButtons order, whatever order the set was built in, and mbHelp has no
    // entry, so it is dropped; mbYesNoCancel, for example, gives Yes, No, Cancel with results
    // mrYes, mrNo, mrCancel.
    std::vector<std::pair<int, std::string>> buttons;
    for (const auto& k : kButtons)
        if (b.Contains(k.btn)) buttons.emplace_back(k.mr, k.caption);
    // An empty set, or one holding only mbHelp, still gets a single OK button, so the box always
    // has a way to close.
    if (buttons.empty()) buttons.emplace_back(mrOk, "确定");
    return TDialogSeam::Instance().ButtonBox(Msg, caption, icon, buttons);
}

void ShowMessage(const std::string& Msg) { TDialogSeam::Instance().MessageBox(Msg, Application->Title(), MB_OK); }

std::string InputBox(const std::string& Caption, const std::string& Prompt, const std::string& Default) {
    std::string v = Default;
    return InputQuery(Caption, Prompt, v) ? v : Default;
}

bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) {
    // The seam writes into a copy, so Value keeps its old text when the box is cancelled.
    std::string v = Value;
    if (!TDialogSeam::Instance().InputQuery(Caption, Prompt, v)) return false;
    Value = v;
    return true;
}

bool TOpenDialog::run(bool save) {
    std::string name = fileName_;
    // The filter index travels to the dialog and back through Set/FileDialogFilterIndex, and it is
    // read back only when the dialog was accepted.
    SetFileDialogFilterIndex(filterIndex_);
    if (!TDialogSeam::Instance().FileDialog(save ? TSeamKind::SaveDialog : TSeamKind::OpenDialog, title_, filter_,
                                            initialDir_, name, save && options_.Contains(ofOverwritePrompt)))
        return false;
    filterIndex_ = FileDialogFilterIndex();
    // The default extension is added only when the last path part has no dot: "/tmp/a.b/report"
    // with "xls" finds its dot before the last slash and becomes "/tmp/a.b/report.xls".
    if (!defaultExt_.empty()) {
        size_t slash = name.find_last_of('/');
        size_t dot = name.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += "." + defaultExt_;
    }
    fileName_ = name;
    return true;
}

bool TOpenDialog::Execute() { return run(false); }
bool TSaveDialog::Execute() { return run(true); }

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;
// Assign copies the given font's settings into the dialog's own font, which Execute then edits in
// place.
void TFontDialog::SetFont(TFont* v) { font_->Assign(v); }

bool TFontDialog::Execute() { return TDialogSeam::Instance().FontDialog("字体", font_.get()); }

bool TColorDialog::Execute() { return TDialogSeam::Instance().ColorDialog("颜色", color_); }
