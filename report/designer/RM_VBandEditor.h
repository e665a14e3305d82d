// The data source of each band under a cross data band: a list of bands
// and, for the band chosen, the source rows of the data band dialog. The
// cross band keeps them as "name=value;" pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/designer/RM_BandEditor.h"

// The value the cross band's text gives band `name`.
inline std::string RMCrossBandValue(const std::string& text, const std::string& name) {
    return designkit::CrossBandValue(text, name);
}

class TRMVBandEditorForm : public TForm {
public:
    // bands: (name, caption) in page order; values: one per band.
    TRMVBandEditorForm(std::vector<std::pair<std::string, std::string>> bands, std::vector<std::string> values,
                       const std::vector<std::string>& sources, TRMNameMap aliasOf, TRMNameMap realOf);
    std::string ClassName() const override { return "TRMVBandEditorForm"; }

    // The cross band's text: "name=value;" for every band in order.
    std::string Text() const;
    const std::vector<std::string>& Values() const { return values_; }

    TListBox* BandList = nullptr;
    TGroupBox* SourceGroup = nullptr;
    TRMSourceControls Source;
    TListBox* SourceList = nullptr;
    TLabel* CountLabel = nullptr;
    TEdit* CountEdit = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    void showBand();
    void storeBand();
    std::vector<std::pair<std::string, std::string>> bands_;
    std::vector<std::string> values_;
    TRMNameMap aliasOf_, realOf_;
    int shown_ = -1;
};

class TRMPage;

// The dialog over the cross data band of page `page`; Cancel without
// showing anything when the page holds no band it can feed.
int RMEditCrossDataSource(TRMBandView* band, TRMPage* page, TRMReport* report);
