// Prepared pages made by hand for the drawing and printing tests: each
// page's objects written into its stream as a build writes them.
#pragma once

#include "EngineFixture.h"

#include <functional>

// Adds a prepared page on the design page's paper whose objects fill
// makes; returns its index.
inline int AddPreparedPage(TfrReport& report, TfrPage* design,
                           const std::function<void(TfrPage&)>& fill) {
    report.EMFPages.Insert(report.EMFPages.Count(), design);
    const int i = report.EMFPages.Count() - 1;
    auto page = std::make_unique<TfrPage>(design->PaperSize, design->PaperWidth, design->PaperHeight, design->Bin,
                                          design->Orientation);
    fill(*page);
    report.EMFPages[i].Page = std::move(page);
    report.EMFPages.WritePageObjects(i);
    report.EMFPages[i].Page.reset();
    report.EMFPages[i].Visible = true;
    return i;
}

inline TfrMemoView* AddText(TfrPage& page, int left, int top, int width, int height, const TfrLines& lines) {
    auto* m = static_cast<TfrMemoView*>(page.Add(CreateReportObject(gtMemo, "")));
    m->Name = "Memo" + std::to_string(page.Count());
    m->SetBounds(left, top, width, height);
    m->Memo = lines;
    return m;
}
