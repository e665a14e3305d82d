// The data source of a data band: none, a virtual data set of a number of
// records, or one of the report's band data sources by alias.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/BandSources.h"

class TRMBandView;
class TRMReport;

using TRMNameMap = designkit::TNameMap;
using TRMSourceControls = designkit::TSourceControls;

class TRMBandEditorForm : public TForm {
public:
    explicit TRMBandEditorForm(const std::vector<std::string>& sources);
    std::string ClassName() const override { return "TRMBandEditorForm"; }

    TRMSourceControls Source;
    TListBox* SourceList = nullptr;
    TLabel* CountLabel = nullptr;
    TEdit* CountEdit = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

// The dialog over a data band of the report; on OK the change is one undo
// step of the open designer. Returns the modal result.
int RMEditBandDataSource(TRMBandView* band, TRMReport* report);
