// The data dictionary editor over the first engine's report (the editor
// itself is the designers' shared one). It edits copies of the three
// lists; OK writes them back.
#pragma once

#include <string>
#include <vector>

#include "designkit/DictForm.h"
#include "report/model/RM_Dictionary.h"

class TRMReport;

// The first engine's report as the editor lists it.
class TRMDictSource : public designkit::TDictSource {
public:
    explicit TRMDictSource(TRMReport* report) : report_(report) {}
    std::vector<std::string> OfferedDataSets() const override;
    std::vector<std::string> OfferedFields(const std::string& shownDataSet) const override;
    std::string RealDataSetName(const std::string& shown) const override;
    std::string RealFieldName(const std::string& dataSet, const std::string& shownField) const override;
    std::vector<std::string> DataSetComponents() const override;
    std::vector<std::string> FieldsOf(const std::string& dataSet) const override;
    std::vector<std::string> DataSourceComponents() const override;
    bool EditExpression(std::string& text) const override;

private:
    TRMReport* report_;
};

namespace rm_detail {
struct DictSourceHolder {
    explicit DictSourceHolder(TRMReport* report) : Source(report) {}
    TRMDictSource Source;
};
} // namespace rm_detail

class TRMDictForm : private rm_detail::DictSourceHolder, public designkit::TDictForm {
public:
    explicit TRMDictForm(TRMReport* report);
    std::string ClassName() const override { return "TRMDictForm"; }
};

// The editor over the report's dictionary; true on OK, the dictionary then
// holds the edited lists.
bool RMEditDictionary(TRMReport* report);
// A dictionary file chosen in the open dialog read into the report's
// dictionary, in place of it or merged into it; true when one was read.
bool RMImportDictionary(TRMReport* report, bool merge);
// The report's dictionary written to a file chosen in the save dialog
// (proposed: the report's name), ".rmd" added.
void RMExportDictionary(TRMReport* report, const std::string& reportFile);
