// The list both engines' benchmarks build with the first engine: name and
// price columns over generated rows, page header and footer and a summary.
#pragma once

#include "SysUtils.h"
#include "report/model/RM_Report.h"

// owner is declared first because rows and report take &owner when they are built, and members are
// built in the order they are declared.
struct ListReport {
    TComponent owner{nullptr};
    TRMUserDataset rows{&owner};
    TRMReport report{&owner};
    // n is the row count the dataset reports and i its cursor: OnFirst sets i to 0, OnNext and
    // OnPrior step it, and EOF holds once i reaches n, so with n = 0 the list has no rows at all.
    int n, i = 0;
    explicit ListReport(int count) : n(count) {
        rows.SetName("Rows");
        rows.OnFirst = [this] { i = 0; };
        rows.OnNext = [this] { ++i; };
        rows.OnPrior = [this] { --i; };
        rows.OnCheckEOF = [this](bool& eof) { eof = i >= n; };
        // The engine asks for field names as the parser upper-cases them.
        rows.OnGetField = [this](const std::string& f) -> Variant {
            // Row 3 gives Name "图书3" and Price 10.5 + 3 % 7 = 13.5; row 9 gives 10.5 + 2 = 12.5.
            // Any other field gives an empty Variant.
            if (SameText(f, "Name")) return std::string("图书") + std::to_string(i);
            if (SameText(f, "Price")) return 10.5 + i % 7;
            return Variant();
        };
        TRMPage* p = report.Pages[0];
        // Adds a band of kind k to the first page, 700 wide at top with height h, bound to dataset
        // ds, which is empty for bands that read no rows.
        auto band = [&](TRMBandKind k, int top, int h, const char* ds = "") {
            auto* b = static_cast<TRMBandView*>(p->Add(std::make_unique<TRMBandView>()));
            b->SetBandType(k);
            b->CreateUniqueName(&report);
            b->SetBounds(0, top, 700, h);
            b->SetDataSet(ds);
        };
        auto memo = [&](int l, int t, int w, const std::string& text) {
            auto* m = static_cast<TRMMemoView*>(p->Add(std::make_unique<TRMMemoView>()));
            m->CreateUniqueName(&report);
            m->SetBounds(l, t, w, 20);
            m->Memo = {text};
            m->SetFrameAll(true);
        };
        band(bkPageHeader, 40, 24);
        memo(0, 42, 300, "书名");
        band(bkMasterData, 100, 20, "Rows");
        // Eight 85-wide cells make 680 of the band's 700; even columns show the name and odd
        // columns the price.
        for (int c = 0; c < 8; ++c) memo(c * 85, 100, 85, c % 2 ? "[Price #N0.00]" : "[Name]");
        band(bkSummary, 140, 24);
        memo(0, 141, 300, "合计 [SUM([Price])]");
        band(bkPageFooter, 200, 24);
        memo(0, 201, 300, "第 [Page#] 页");
    }
};
