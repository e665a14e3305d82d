// The data dictionary editor over the second engine's report: the
// designers' shared editor, given this engine's lists, system variables
// and expression builder, with the plain-text list editor.
#pragma once

#include "designkit/DictForm.h"

class TfrReport;

class TfrDictSource : public designkit::TDictSource {
public:
    explicit TfrDictSource(TfrReport* report) : report_(report) {}
    std::vector<std::string> OfferedDataSets() const override;
    std::vector<std::string> OfferedFields(const std::string& shownDataSet) const override;
    std::string RealDataSetName(const std::string& shown) const override;
    std::string RealFieldName(const std::string& dataSet, const std::string& shownField) const override;
    std::vector<std::string> DataSetComponents() const override;
    std::vector<std::string> FieldsOf(const std::string& dataSet) const override;
    std::vector<std::string> DataSourceComponents() const override;
    bool EditExpression(std::string& text) const override;

private:
    TfrReport* report_;
};

namespace fr_detail {
struct DictSourceHolder {
    explicit DictSourceHolder(TfrReport* report) : Source(report) {}
    TfrDictSource Source;
};
} // namespace fr_detail

class TfrDictForm : private fr_detail::DictSourceHolder, public designkit::TDictForm {
public:
    explicit TfrDictForm(TfrReport* report);
    std::string ClassName() const override { return "TfrDictForm"; }
};

// The editor over the report's dictionary (the report becomes the current
// one); true on OK, the dictionary then holding the edited lists.
bool frEditDictionary(TfrReport* report);
