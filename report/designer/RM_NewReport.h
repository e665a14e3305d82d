// The designer's new-report dialog (a blank report, a template of the
// template folder, or a report wizard) and the dialog that asks for the
// description and the picture a report saved as a template carries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "designkit/TemplateDialogs.h"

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

using TRMNewReportKind = designkit::TNewReportKind;
using designkit::nrNone;
using designkit::nrTemplate;
using designkit::nrWizard;

// The new-report dialog over the blank report, the templates of a folder
// and the registered wizards.
class TRMTemplForm : public designkit::TTemplateChooser {
public:
    TRMTemplForm();
};

class TRMTemplNewForm : public designkit::TTemplateDescriber {
public:
    TRMTemplNewForm();
};
