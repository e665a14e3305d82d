// The designer's new-report dialog (a blank report, a template of the
// template folder, or a report wizard) and the dialog that asks for the
// description and the picture a report saved as a template carries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TabsAndLists.h"

class TRMReport;

// A report wizard the new-report dialog offers: Run builds the report.
struct TRMReportWizard {
    std::string Caption;
    std::function<void(TRMReport* report)> Run;
};
// The wizards offered, in the order registered.
std::vector<TRMReportWizard>& ReportWizardList();
void RMRegisterReportWizard(TRMReportWizard wizard);

// The folder of the templates; the designer takes it from its component
// before New... and Save as. Empty: the program's own folder.
extern std::string RMTemplateDirectory;

enum TRMNewReportKind { nrNone = 0, nrTemplate = 1, nrWizard = 2 };

class TRMTemplForm : public TForm {
public:
    TRMTemplForm();
    std::string ClassName() const override { return "TRMTemplForm"; }
    // Lists the templates of folder ("" the program's folder) and the
    // wizards, then shows the dialog.
    int Execute(const std::string& folder);

    // The choice: a template (an empty file for the blank report) or a
    // wizard.
    TRMNewReportKind Kind = nrNone;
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
    std::vector<std::string> files_;
    void fill(const std::string& folder);
    void templateChosen(TListItem* item);
    void wizardChosen(TListItem* item);
    void tabChanged();
};

class TRMTemplNewForm : public TForm {
public:
    TRMTemplNewForm();
    std::string ClassName() const override { return "TRMTemplNewForm"; }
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
    void browse();
};
