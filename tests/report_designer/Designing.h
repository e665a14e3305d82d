// The designer opened over a report as every "报表设计" entry opens it,
// its window driven by a test's steps while it is up. Dialogs the steps do
// not expect fail the test instead of waiting for a person.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"

struct DesignerScript : TSeamScript {
    DesignerScript() {
        OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        RMRegisterDesigner();
        // Every test starts with the attributes a new process gives.
        TRMDesignSurface::ResetLastUsed();
    }
    // Returns when the window has closed: by the steps, or else with result.
    void design(TRMReport& report, TModalResult result, const std::function<void(TRMDesignerForm*)>& steps) {
        ExpectForm("TRMDesignerForm", result, {}, [&](TCustomForm* f) {
            auto* d = dynamic_cast<TRMDesignerForm*>(f);
            ASSERT_TRUE(d);
            steps(d);
        });
        report.DesignReport();
    }
    void design(TRMReport& report, const std::function<void(TRMDesignerForm*)>& steps) {
        design(report, mrCancel, steps);
    }
};

// A sub-report on page at (100, top), 120 x 30, showing page index shows.
inline TRMSubReportView* AddSubReport(TRMPage* page, const std::string& name, int shows, int top) {
    auto* s = static_cast<TRMSubReportView*>(page->Add(std::make_unique<TRMSubReportView>()));
    s->Name = name;
    s->SubPage = shows;
    s->SetBounds(100, top, 120, 30);
    return s;
}
