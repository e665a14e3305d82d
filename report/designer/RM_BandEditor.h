// The data source of a data band: none, a virtual data set of a number of
// records, or one of the report's band data sources by alias.
#pragma once

#include <string>
#include <vector>

#include "designkit/BandEditors.h"

class TRMBandView;
class TRMReport;

class TRMBandEditorForm : public designkit::TBandSourceDialog {
public:
    explicit TRMBandEditorForm(const std::vector<std::string>& sources);
    std::string ClassName() const override { return "TRMBandEditorForm"; }

    TListBox* SourceList = nullptr;
    TLabel* CountLabel = nullptr;
    TEdit* CountEdit = nullptr;
};

// The report's band data sources by alias, and the dictionary's ways
// between an own name and its alias.
std::vector<std::string> RMBandDataSources(TRMReport* report);
designkit::TNameMap RMAliasOf(TRMReport* report);
designkit::TNameMap RMRealSourceOf(TRMReport* report);

// The dialog over a data band of the report; on OK the change is one undo
// step of the open designer. Returns the modal result.
int RMEditBandDataSource(TRMBandView* band, TRMReport* report);
