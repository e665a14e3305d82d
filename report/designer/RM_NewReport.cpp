/*
 * Keeps the list of report wizards and builds the two template dialogs over the shared designkit
 * choosers. Wizards are added with RMRegisterReportWizard and offered by caption in registration
 * order. The chooser reads a template's description and picture by loading it into a scratch
 * report that is thrown away.
 */
#include "report/designer/RM_NewReport.h"

#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

std::string RMTemplateDirectory;

std::vector<TRMReportWizard>& ReportWizardList() {
    // The list is built on its first use, so wizards registered while other globals are being
    // built still find it.
    static std::vector<TRMReportWizard> list;
    return list;
}

// Wizards are appended; the same one registered twice is listed twice.
void RMRegisterReportWizard(TRMReportWizard wizard) { ReportWizardList().push_back(std::move(wizard)); }

TRMTemplForm::TRMTemplForm()
    : designkit::TTemplateChooser("TRMTemplForm",
                                  {RMLoadStr(45780), RMLoadStr(45782), RMLoadStr(45783), RMLoadStr(45781),
                                   RMLoadStr(45839), ".rmt", RMLoadStr(47000), RMLoadStr(47001)},
                                  [](const std::string& file, std::vector<std::string>& description,
                                     std::string& picture) {
                                      TRMReport scratch;
                                      TRMLines lines;
                                      // A template that fails to load gives false, and its
                                      // description is not filled.
                                      if (!scratch.LoadTemplate(file, &lines, &picture, false)) return false;
                                      description.assign(lines.begin(), lines.end());
                                      return true;
                                  },
                                  [] {
                                      std::vector<std::string> wizards;
                                      for (const TRMReportWizard& w : ReportWizardList()) wizards.push_back(w.Caption);
                                      return wizards;
                                  }) {
    SetName("RMTemplForm");
}

TRMTemplNewForm::TRMTemplNewForm()
    : designkit::TTemplateDescriber("TRMTemplNewForm", {RMLoadStr(45320), RMLoadStr(45321), RMLoadStr(45322), RMLoadStr(45323),
                                     RMLoadStr(47217) + " (*.bmp)|*.bmp", RMLoadStr(47000), RMLoadStr(47001)}) {
    SetName("RMTemplNewForm");
}
