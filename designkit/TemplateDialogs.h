// The dialogs both designers share for templates: the chooser of a new
// report (the templates of a folder, and wizards where the designer has
// them) showing each template's description and picture, and the dialog
// that asks for the description and the picture a template is saved with.
// Each designer gives its own texts, file extension and reader; the file
// formats stay with the engines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TabsAndLists.h"

namespace designkit {

enum TNewReportKind { nrNone = 0, nrTemplate = 1, nrWizard = 2 };

struct TTemplateTexts {
    std::string Caption;
    // Without a wizards tab the list fills the tab control's place.
    std::string TemplatesTab, WizardsTab;
    std::string DescriptionGroup;
    // The first item, standing for a blank report; none when empty.
    std::string BlankItem;
    std::string Extension;  // ".rmt"
    std::string Ok, Cancel;
};

// Reads a template's description lines and picture (a bitmap file's
// bytes) without its body; false for a file that is no template.
using TTemplateReader =
    std::function<bool(const std::string& file, std::vector<std::string>& description, std::string& picture)>;

// The captions of the wizards the chooser offers, asked as it opens.
using TWizardCaptions = std::function<std::vector<std::string>()>;

class TTemplateChooser : public TForm {
public:
    // className: what the dialog seam and scripts know the window by.
    TTemplateChooser(std::string className, TTemplateTexts texts, TTemplateReader reader,
                     TWizardCaptions wizards = nullptr);
    std::string ClassName() const override { return className_; }
    // Lists the templates of folder ("" the program's folder) and the
    // wizards, then shows the dialog.
    int Execute(const std::string& folder);

    // The choice: a template (an empty file for the blank report) or a
    // wizard.
    TNewReportKind Kind = nrNone;
    std::string TemplateFile;
    int Wizard = -1;

    TTabControl* TabControl1 = nullptr;
    TListView *lstTemplates = nullptr, *lstWizards = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TMemo* memDescription = nullptr;
    TImage* imgPicture = nullptr;
    TButton *btnOK = nullptr, *btnCancel = nullptr;
    // The folder the list was read from, ending in "/".
    std::string Folder;

private:
    std::string className_;
    TTemplateTexts texts_;
    TTemplateReader reader_;
    TWizardCaptions wizards_;
    std::vector<std::string> files_;
    void fill(const std::string& folder, const std::vector<std::string>& wizards);
    void templateChosen();
    void wizardChosen();
    void tabChanged();
};

struct TTemplateNewTexts {
    std::string Caption, CommentLabel, PictureGroup, Browse, BitmapFilter, Ok, Cancel;
};

class TTemplateDescriber : public TForm {
public:
    TTemplateDescriber(std::string className, const TTemplateNewTexts& texts);
    std::string ClassName() const override { return className_; }
    // The description lines and the picture (the bitmap file's bytes) are
    // read from here after OK.
    int Execute();
    std::vector<std::string> Description() const;
    std::string PictureBytes;

    TLabel* Label1 = nullptr;
    TMemo* memComment = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TImage* imgPicture = nullptr;
    TButton *btnBrowse = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

private:
    std::string className_;
    std::string filter_;
    void browse();
};

// Where a template saved under the name chosen goes: its extension
// becomes extension, and with a template folder it goes into that folder.
std::string TemplateFileName(const std::string& chosen, const std::string& folder, const std::string& extension);

// A bitmap file's bytes into the image; bytes that are no bitmap leave it
// empty.
void ShowBitmapBytes(TImage* image, const std::string& bytes);

} // namespace designkit
