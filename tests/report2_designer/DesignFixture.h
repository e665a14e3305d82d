// What the designer's model tests stand on: the engine started on the
// virtual printer, a report with one A4 page made current, a surface on
// that page and the undo stacks recording what the surface asks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report2/designer/FR_DesignHistory.h"
#include "report2/designer/FR_DesignSurface.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "support/Report2Start.h"

class DesignTest : public testing::Test {
protected:
    void SetUp() override {
        // The engine is started before any report exists; TearDown shuts it down last, after the
        // report is gone.
        StartReport2OnTheVirtualPrinter();
        // The restrictions are zeroed at both ends of a test, so none carry into the next test.
        DesignerRestrictions = 0;
        report = std::make_unique<TfrReport>(nullptr);
        // CurrentReport points at this report until TearDown clears it, which happens before the
        // report is destroyed.
        CurrentReport = report.get();
        report->Pages.Add();
        page = report->Pages[0];
        surface.SetPage(page);
        surface.EditAfterInsert = false;
        // Every step the surface asks for is recorded against the surface's page and pageIndex,
        // which is 0 unless a test sets it.
        surface.OnRecordStep = [this](TfrUndoKind kind, const std::vector<TfrView*>& objects) {
            history.RecordStep(kind, surface.Page(), pageIndex, objects);
        };
        // Only the first text of each error is kept, in order, for tests to compare.
        surface.OnError = [this](const std::string& text, const std::string&) { errors.push_back(text); };
    }
    void TearDown() override {
        // The designer clipboard is emptied, so a cut or copy does not reach the next test.
        ClearDesignerClipboard();
        DesignerRestrictions = 0;
        CurrentReport = nullptr;
        report.reset();
        frShutdown();
    }

    // Creates an object of the given type, adds it to the page, places and names it, and returns
    // the object the page now holds.
    TfrView* add(int typ, int left, int top, int width, int height, const std::string& name) {
        TfrView* v = page->Add(CreateReportObject(typ, ""));
        v->SetBounds(left, top, width, height);
        v->Name = name;
        return v;
    }
    TfrBandView* addBand(int bandType, int top, int height, const std::string& name) {
        // A band spans 700 pixels from the left edge; the cast relies on gtBand making a band
        // view.
        auto* b = static_cast<TfrBandView*>(add(gtBand, 0, top, 700, height, name));
        b->SetBandType(bandType);
        return b;
    }
    // A press, moves and a release of the left button as a drag gives them.
    void drag(int x0, int y0, int x1, int y1, TShiftState shift = {}) {
        // A move to the start comes before the press, so the surface sees the pointer there first.
        // A move through the midpoint follows, e.g. (50, 20) on the way from (0, 0) to (100, 40).
        surface.MouseMove(shift, x0, y0);
        surface.MouseDown(mbLeft, shift, x0, y0);
        surface.MouseMove(shift, (x0 + x1) / 2, (y0 + y1) / 2);
        surface.MouseMove(shift, x1, y1);
        surface.MouseUp(mbLeft, shift, x1, y1);
    }
    void click(int x, int y, TShiftState shift = {}) {
        // A press and a release at one point with no move between them, after the pointer has
        // moved there.
        surface.MouseMove(shift, x, y);
        surface.MouseDown(mbLeft, shift, x, y);
        surface.MouseUp(mbLeft, shift, x, y);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // The names are listed in the page's Views order.
        for (auto& v : page->Views) out.push_back(v->Name);
        return out;
    }
    std::vector<std::string> selectedNames() const {
        std::vector<std::string> out;
        // The names are listed in the order Selection() gives.
        for (TfrView* v : surface.Selection()) out.push_back(v->Name);
        return out;
    }

    std::unique_ptr<TfrReport> report;
    TfrPage* page = nullptr;
    int pageIndex = 0;
    TfrDesignSurface surface;
    TfrDesignHistory history;
    std::vector<std::string> errors;
};
