// What every test of the second engine stands on: the engine started once
// for the test program, the virtual printer selected (so stored printer
// names and page metrics do not depend on the machine's print queues), and
// a small builder for byte fixtures written out field by field.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "report2/model/FR_Designer.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "support/Report2Start.h"

class Report2Test : public testing::Test {
protected:
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
    }
    void TearDown() override { frShutdown(); }
};

// A band object across the page (700 wide) whose data source or group
// condition is source.
inline TfrBandView* AddBand(TfrPage* page, int type, int top, int height, const std::string& source = "") {
    auto* b = static_cast<TfrBandView*>(page->Add(CreateReportObject(gtBand, "")));
    b->SetBandType(type);
    b->Name = "Band" + std::to_string(page->Count());
    b->SetBounds(0, top, 700, height);
    b->FormatStr = source;
    return b;
}

// A designer that only shows a page: what the engine's objects ask of the
// designer while they are drawn for design.
class PageDesigner : public TfrReportDesigner {
public:
    explicit PageDesigner(TfrPage* page) : TfrReportDesigner(true) {
        Page = page;
        CurrentDesigner = this;
    }
    ~PageDesigner() override { CurrentDesigner = nullptr; }
    int ShowModal() override { return 0; }
    bool IsReportModified() override { return false; }
    void MarkModified(bool) override {}
    void RecordUndo() override {}
    void RefreshAfterEdit() override {}
    void RepaintPage() override {}
    void SelectByName(const std::string&) override {}
    std::string PickDataField() override { return ""; }
    std::string PickExpression(const std::string&) override { return ""; }
};

// Little-endian fields in the order a test writes them.
struct Bytes {
    std::string b;
    Bytes& u8(int v) {
        b += char(v);
        return *this;
    }
    Bytes& i16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& i32(long long v) { return i16(int(v & 0xFFFF)).i16(int((v >> 16) & 0xFFFF)); }
    // A counted string; text is ASCII or GBK bytes as written.
    Bytes& str(const std::string& t) {
        i16(int(t.size()));
        b += t;
        return u8(0);
    }
    Bytes& list(const std::vector<std::string>& lines) {
        i16(int(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            i16(int(lines[i].size()));
            b += lines[i];
            if (i + 1 < lines.size()) u8(13);
        }
        return u8(0);
    }
    Bytes& raw(const std::string& t) {
        b += t;
        return *this;
    }
};

inline std::string hex(const std::string& b) {
    std::string o;
    char buf[4];
    for (unsigned char c : b) {
        snprintf(buf, sizeof buf, "%02X ", c);
        o += buf;
    }
    if (!o.empty()) o.pop_back();
    return o;
}

template <class F>
std::string bytesOf(F f) {
    TMemoryStream m;
    f(m);
    return m.Bytes();
}

inline std::unique_ptr<TMemoryStream> streamOf(const std::string& bytes) {
    auto m = std::make_unique<TMemoryStream>();
    m->WriteBuffer(bytes);
    m->SetPosition(0);
    return m;
}
