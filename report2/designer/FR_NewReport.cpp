/*
 * Builds the template chooser, the template describer and the about box. The chooser reads each
 * ".frt" file's description and picture through a throwaway report. Each template dialog's child
 * controls are renamed to the names its own code and scripts use.
 */
#include "report2/designer/FR_NewReport.h"

#include "report2/model/FR_Report.h"

std::string TemplateDir;

TfrTemplForm::TfrTemplForm()
    : designkit::TTemplateChooser("TfrTemplForm", {"新建报表", "模板", "", "描述", "", ".frt", "确认", "取消"},
                                  [](const std::string& file, std::vector<std::string>& description,
                                     std::string& picture) {
                                      // A report with no owner is made for each call only to read
                                      // a template's description and picture. The chooser gets the
                                      // read's result.
                                      TfrReport scratch(nullptr);
                                      return scratch.ReadTemplateFile(file, description, picture, false);
                                  }) {
    SetName("frTemplForm");
    // The names the window's own code and its scripts use.
    lstTemplates->SetName("LB1");
    memDescription->SetName("Memo1");
    imgPicture->SetName("Image1");
}

TfrTemplNewForm::TfrTemplNewForm()
    : designkit::TTemplateDescriber(
          "TfrTemplNewForm", {"新建报表模板", "注释(&C)", "图标", "文件(&F)...", "位图文件 (*.bmp)|*.bmp", "确认", "取消"}) {
    SetName("frTemplNewForm");
    memComment->SetName("Memo1");
    imgPicture->SetName("Image1");
    btnBrowse->SetName("Button1");
}

// A fixed-size dialog centred on the screen. Its one button is both default and cancel and returns
// mrOk, so Enter and Esc both close it.
TfrAboutForm::TfrAboutForm() : TForm(nullptr) {
    SetName("frAboutForm");
    SetCaption("关于Zelvora");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(300);
    SetClientHeight(180);
    Bevel1 = new TBevel(this);
    Bevel1->SetParent(this);
    Bevel1->SetBounds(8, 8, 284, 128);
    // Every label shares left 20 and width 260, and only its top changes. Only the title is bold.
    auto label = [this](const char* name, const std::string& text, int top, bool bold) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetBounds(20, top, 260, 20);
        l->SetCaption(text);
        if (bold) l->Font()->SetStyle(TFontStyles() << fsBold);
        return l;
    };
    Label1 = label("Label1", "Zelvora", 20, true);
    Label2 = label("Label2", "Version 2.45", 46, false);
    Label3 = label("Label3", "报表设计器", 76, false);
    Label5 = label("Label5", "图书馆管理系统的报表设计与打印", 102, false);
    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(112, 146, 75, 25);
    Button1->SetCaption("确认");
    Button1->SetModalResult(mrOk);
    Button1->SetDefault(true);
    Button1->SetCancel(true);
}
