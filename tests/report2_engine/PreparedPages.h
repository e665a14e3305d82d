// Prepared pages made by hand for the drawing and printing tests: each
// page's objects written into its stream as a build writes them.
#pragma once

#include "EngineFixture.h"

#include <algorithm>
#include <functional>
#include <ostream>

#include "report2/model/FR_TextLayout.h"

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

// A text object of a prepared page as read back: its lines joined by "\n"
// without paragraph marks, and where it stands.
struct Placed {
    std::string Text;
    int Left, Top;
    friend bool operator==(const Placed&, const Placed&) = default;
};
inline void PrintTo(const Placed& p, std::ostream* os) { *os << p.Text << "@" << p.Left << "," << p.Top; }

// Every object of every prepared page, in the order written.
inline std::vector<std::vector<Placed>> PlacedObjects(TfrReport& report) {
    std::vector<std::vector<Placed>> out;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        report.EMFPages.ReadPageObjects(i);
        out.emplace_back();
        for (auto& v : report.EMFPages[i].Page->Views) {
            std::string t;
            for (const std::string& l : v->Memo) {
                std::string s = l;
                s.erase(std::remove(s.begin(), s.end(), frParagraphMark), s.end());
                if (!t.empty() && !s.empty()) t += "\n";
                t += s;
            }
            out.back().push_back({t, v->Left, v->Top});
        }
    }
    return out;
}
