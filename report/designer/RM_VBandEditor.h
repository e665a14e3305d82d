// The data source of each band under a cross data band: a list of bands
// and, for the band chosen, the source rows of the data band dialog. The
// cross band keeps them as "name=value;" pairs.
#pragma once

#include <string>

#include "report/designer/RM_BandEditor.h"

// The value the cross band's text gives band `name`.
inline std::string RMCrossBandValue(const std::string& text, const std::string& name) {
    return designkit::CrossBandValue(text, name);
}

class TRMVBandEditorForm : public designkit::TCrossSourceDialog {
public:
    explicit TRMVBandEditorForm(TRMReport* report);
    std::string ClassName() const override { return "TRMVBandEditorForm"; }

    TListBox* SourceList = nullptr;
    TLabel* CountLabel = nullptr;
    TEdit* CountEdit = nullptr;
};

class TRMPage;

// The dialog over the cross data band of page `page`; Cancel without
// showing anything when the page holds no band it can feed.
int RMEditCrossDataSource(TRMBandView* band, TRMPage* page, TRMReport* report);
