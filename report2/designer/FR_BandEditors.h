// The band dialogs of the designer: a data band's source (a data source by
// alias, a virtual data set of a number of records, or none), the sources a
// cross data band gives the other bands of its page, a group header's
// condition, and the type of a band to insert. Each records an undo step
// of the designer before it changes the band.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "designkit/BandEditors.h"
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Designer.h"
#include "report2/toolkit/FR_Ctrls.h"

class TfrReport;

// The band data sources of the report's owner (TfrDataset components; a
// form's own as form.name), shown by alias; only those the dictionary
// lists when it lists any.
std::vector<std::string> ListBandDataSources(TfrReport* report);

class TfrBandEditorForm : public designkit::TBandSourceDialog, public TfrObjEditorForm {
public:
    TfrBandEditorForm();
    std::string ClassName() const override { return "TfrBandEditorForm"; }
    // The modal result; on OK the band's text is the chosen source, the
    // count, or "[无]".
    int EditObject(TfrView* view) override;

    TListBox* LB1 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
};

class TfrVBandEditorForm : public designkit::TCrossSourceDialog, public TfrObjEditorForm {
public:
    TfrVBandEditorForm();
    std::string ClassName() const override { return "TfrVBandEditorForm"; }
    // mrCancel without showing when the page has no band to feed; on OK
    // the cross band's text is "name=value;" for every listed band in page
    // order.
    int EditObject(TfrView* view) override;

    TListBox* LB1 = nullptr;
    TListBox* CB1 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
};

class TfrGroupEditorForm : public designkit::TConditionDialog, public TfrObjEditorForm {
public:
    TfrGroupEditorForm();
    std::string ClassName() const override { return "TfrGroupEditorForm"; }
    // The condition of a group header; its button replaces the text with
    // the expression the designer's builder gives.
    int EditObject(TfrView* view) override;

    TGroupBox* GroupBox1 = nullptr;
    TfrComboEdit* Edit1 = nullptr;
};

class TfrBandTypesForm : public designkit::TBandTypesDialog {
public:
    // bandTypeExists: whether the page holds a band of the type.
    TfrBandTypesForm(bool isSubReportPage, const std::function<bool(int)>& bandTypeExists);
    std::string ClassName() const override { return "TfrBandTypesForm"; }
};
