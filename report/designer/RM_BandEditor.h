// The data source of a data band: none, a virtual data set of a number of
// records, or one of the report's band data sources by alias. The rows are
// built from names alone, so either engine's designer can fill them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"

class TRMBandView;
class TRMReport;

using TRMNameMap = std::function<std::string(const std::string&)>;

// The rows both data-source dialogs list: "[无]", "虚拟数据集", then the
// sources sorted.
std::vector<std::string> RMDataSourceRows(std::vector<std::string> sources);
// A record count: text that starts with 1 to 9.
bool RMIsRecordCount(const std::string& text);

// The rows of the sources and, under them, the record count of the
// virtual data set (digits only, "1" to start with), placed in parent.
struct TRMSourceControls {
    TListBox* List = nullptr;
    TLabel* CountLabel = nullptr;
    TEdit* CountEdit = nullptr;
    TRMSourceControls(TForm* owner, TWinControl* parent, TRect listBounds, const std::vector<std::string>& sources);
    // The count edit is for the virtual data set only.
    void Follow();
    // Selects the row of a text (a count in the count edit).
    void Show(const std::string& text, const TRMNameMap& aliasOf);
    // "" for none, the count, or the own name behind the chosen alias.
    std::string Value(const TRMNameMap& realOf) const;
    // OK is refused while the virtual data set has no count: the count
    // edit takes the keyboard.
    bool CountMissing() const;
};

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
