// The bounds of a build that both engines share (support/BuildBounds.h),
// each row's design made of this engine's objects and built: within the
// bound, or stopped under the 错误 box with the row's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BuildCeilings.h"
#include "DesignPage.h"
#include "DialogSeam.h"
#include "Gbk.h"
#include "report/model/RM_Report.h"
#include "support/AddressSpaceLimit.h"
#include "support/BadExpressions.h"
#include "support/BuildBounds.h"

namespace {

// A row's script with TEXTNAME spelt as the text's name.
std::string named(std::string script, const std::string& name) {
    // Each pass searches from the start and replaces the eight letters of TEXTNAME, so every
    // occurrence is spelt out; with the name M3, "TEXTNAME.Height" becomes "M3.Height".
    for (size_t at; (at = script.find("TEXTNAME")) != std::string::npos;) script.replace(at, 8, name);
    return script;
}

// Parts keep their empty middles but getline drops a trailing empty one: "a||b" gives
// {"a","","b"}, "a|b|" gives {"a","b"}, and an empty text gives no parts at all.
std::vector<std::string> parted(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}

// A built object as read back from its page.
struct Built {
    // Only the object's non-empty lines are kept (see builtPages), and Text joins them with no
    // separator.
    std::vector<std::string> Lines;
    int Top, Height, PageHeight;
    std::string Text() const {
        std::string t;
        for (const std::string& l : Lines) t += l;
        return t;
    }
};

// Copies what each prepared object shows into one list per page before the unpacked page is freed,
// so the figures stay readable after its objects go.
std::vector<std::vector<Built>> builtPages(TRMReport& report) {
    std::vector<std::vector<Built>> out;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        TRMPage* p = report.EMFPages.UnpackPage(i);
        out.emplace_back();
        for (auto& o : p->Objects) {
            // Members in order: no lines yet, the object's top and height, and the height of the
            // page it was built on.
            Built b{{}, o->Top, o->Height, report.EMFPages[i].PageHeight};
            for (const std::string& l : o->Memo)
                if (!l.empty()) b.Lines.push_back(l);
            out.back().push_back(std::move(b));
        }
        report.EMFPages.FreeUnpacked(i);
    }
    return out;
}

// Each row of kBuildBounds makes one design on page 0; restore holds the undo actions that
// TearDown runs.
class BuildBoundsRows : public testing::TestWithParam<BuildBoundRow> {
protected:
    void SetUp() override {
        report.ShowProgress = false;
        page = report.Pages[0];
    }
    void TearDown() override {
        for (auto& r : restore) r();
    }
    // The memo is added empty, then given the text split at each newline, one memo line per part.
    TRMMemoView* text(int left, int top, int width, const std::string& lines) {
        TRMMemoView* m = AddMemo(report, page, left, top, "", width);
        m->Memo = parted(lines, '\n');
        return m;
    }
    // Builds: where the row says the build stops, the one box shows its
    // words and no page is kept; true when it built. A build that would
    // not end is ended at ten thousand pages, so that it fails rather than
    // hangs.
    bool build(const BuildBoundRow& row, const std::string& said) {
        // Counts begun pages; the ten-thousandth asks the engine to stop.
        int begun = 0;
        report.OnBeginPage = [this, &begun](int) {
            if (++begun == 10000) report.Terminated = true;
        };
        // Every page end then throws bad_alloc, so the build has to turn it into the error box
        // rather than let it escape.
        if (row.MemoryRunsOut) report.OnEndPage = [](int) { throw std::bad_alloc(); };
        TSeamScript seam;
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The address-space cap lives only in this optional, so it holds for this build and is
        // lifted when build returns.
        std::optional<AddressSpaceLimit> capped;
        if (row.MemoryRoom) capped.emplace(size_t(row.MemoryRoom));
        if (!row.Said) {
            const bool built = report.PrepareReport();
            EXPECT_TRUE(built);
            EXPECT_TRUE(seam.Shown().empty()) << testing::PrintToString(seam.Texts());
            EXPECT_LT(begun, 10000);
            return built;
        }
        // The row's words are expected in exactly one box titled 错误, answered with OK.
        seam.ExpectMessage(said, IDOK, "错误");
        bool built = true;
        // built starts true, so a throwing PrepareReport still fails the EXPECT_FALSE below as
        // well as the EXPECT_NO_THROW.
        EXPECT_NO_THROW(built = report.PrepareReport());
        EXPECT_FALSE(built);
        EXPECT_TRUE(seam.Unused().empty());
        // The count itself is checked through Unused; the words are compared only when a single
        // box came up, and only its last paragraph.
        if (seam.Shown().size() == 1u) {
            EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), said);
        }
        EXPECT_EQ(report.EMFPages.Count(), 0);
        // A PagesBegun of zero sets no bound on how many pages were begun.
        if (row.PagesBegun) {
            EXPECT_LE(begun, row.PagesBegun);
        }
        return false;
    }

    void splitText(const BuildBoundRow& row);
    void scriptSize(const BuildBoundRow& row);
    void scriptedList(const BuildBoundRow& row);
    void longTextList(const BuildBoundRow& row);
    void longName(const BuildBoundRow& row);

    TRMReport report;
    TRMPage* page = nullptr;
    std::vector<std::function<void()>> restore;
};

void BuildBoundsRows::splitText(const BuildBoundRow& row) {
    const int top = page->PrintableHeight() + 100;
    TRMBandView* data = row.InTitle ? AddBand(report, page, bkTitle, top, 24) : AddBand(report, page, bkMasterData, top, 24, "1");
    data->Flags |= bfBreaked | bfStretched;
    std::string lines;
    for (int i = 1; i <= row.Lines; ++i) lines += (i > 1 ? "\n第" : "第") + std::to_string(i) + "行";
    TRMMemoView* m = text(20, top, 300, lines);
    m->Flags |= flStretched;
    // What lines of the text need, as the engine measures them: the
    // figures are kept, since a build reads the design back and the
    // objects of this one go.
    std::vector<int> rowsHeight(size_t(std::min(row.Lines, 200)) + 1, 0);
    // rowsHeight[k] is the height of the first k lines, up to 200 lines; rowsHeight[0] stays 0.
    for (size_t k = 1; k < rowsHeight.size(); ++k) rowsHeight[k] = m->RowsHeight(k);
    const std::string bandName = data->Name;
    // The data band's room on a page is Room pixels plus the height of RoomLines lines; the page
    // header takes the rest of the printable height.
    const int room = row.Room + (row.RoomLines ? m->RowsHeight(size_t(row.RoomLines)) : 0);
    const int headerFor = page->PrintableHeight() - room;
    TRMBandView* header = AddBand(report, page, bkPageHeader, 0, row.ThinPage ? 20 : headerFor);
    header->Flags |= bfOnFirstPage;
    // With ThinPage the header is 20 high except on page ThinPage, where its script gives it
    // headerFor and leaves the band only room.
    if (row.ThinPage)
        header->OnBeforePrint = {"begin if [PAGE#] = " + std::to_string(row.ThinPage) + " then Height := " +
                                 std::to_string(headerFor) + " else Height := 20 end"};
    // The expected box words are the row's words, ": " and the band's name, which is read before
    // the build.
    if (!build(row, std::string(row.Said ? row.Said : "") + ": " + bandName)) return;
    std::string all, want;
    int shown = 0;
    const auto pages = builtPages(report);
    for (size_t i = 0; i < pages.size(); ++i)
        for (const Built& b : pages[i]) {
            // rfind from 0 is a prefix test: only the pieces of the split text count, not other
            // objects.
            if (b.Text().rfind("第", 0) != 0) continue;
            const size_t n = b.Lines.size();
            // Piece heights are checked only for line counts the table measured.
            if (n < rowsHeight.size()) {
                EXPECT_GE(b.Height, rowsHeight[n]) << "page " << i + 1 << " " << b.Text();
            }
            EXPECT_GE(b.Top, 0) << "page " << i + 1;
            EXPECT_LE(b.Top + b.Height, b.PageHeight) << "page " << i + 1;
            all += b.Text();
            shown += int(n);
        }
    // All pieces read in page order must give the whole text, and their line count must equal
    // Lines, so no line is lost or printed twice.
    for (int i = 1; i <= row.Lines; ++i) want += "第" + std::to_string(i) + "行";
    EXPECT_EQ(all, want);
    EXPECT_EQ(shown, row.Lines);
}

void BuildBoundsRows::scriptSize(const BuildBoundRow& row) {
    TRMBandView* b = AddBand(report, page, bkMasterData, 100, 30);
    TRMMemoView* m = text(0, 100, 200, "书");
    // Each of the four properties is set by script on both the band and the memo.
    for (const char* prop : {"Left", "Top", "Width", "Height"})
        for (TRMView* v : {static_cast<TRMView*>(b), static_cast<TRMView*>(m)}) {
            const int was = v->GetPropValue(prop).AsInteger();
            report.ScriptError.clear();
            report.RunScript({std::string(prop) + " := " + row.Value}, v);
            // A negative Width or Height is refused with a message quoting the value and the
            // property keeps its old value; Left and Top take the held value even when it is
            // negative.
            if (row.Held < 0 && (std::string(prop) == "Width" || std::string(prop) == "Height")) {
                EXPECT_EQ(report.ScriptError, "“" + std::string(prop) + "”不能是负数（" + row.Value + "）")
                    << v->Name << "." << prop;
                EXPECT_EQ(v->GetPropValue(prop).AsInteger(), was) << v->Name << "." << prop;
                continue;
            }
            EXPECT_EQ(report.ScriptError, "") << v->Name << "." << prop;
            EXPECT_EQ(v->GetPropValue(prop).AsInteger(), row.Held) << v->Name << "." << prop;
        }
}

void BuildBoundsRows::scriptedList(const BuildBoundRow& row) {
    TRMBandView* data = AddBand(report, page, bkMasterData, 100, 30, std::to_string(row.Rows));
    if (row.BandScript) data->OnBeforePrint = {row.BandScript};
    for (int k = 0; k < row.Texts; ++k) {
        TRMMemoView* m = text(40, 100, 200, row.Text);
        if (row.TextScript) m->OnBeforePrint = {named(row.TextScript, m->Name)};
    }
    // Each Vk names V(k-1) twice, as in V3 = Copy([V2] + [V2], 1, 1); working a link out afresh at
    // each mention would double the work per link.
    for (int k = 1; k <= row.Links; ++k) {
        const std::string before = "[V" + std::to_string(k - 1) + "]";
        report.Dictionary.Variables.push_back(
            {"V" + std::to_string(k), k == 1 ? "'x'" : "Copy(" + before + " + " + before + ", 1, 1)"});
    }
    ChainNames names{row.Links};
    if (row.LinksWorkedOutOnce)
        report.OnGetValue = [this, &names](const std::string& name, Variant&) {
            if (names.Count(name)) report.Terminated = true;
            return false;
        };
    AddBand(report, page, bkMasterFooter, 200, 30);
    text(40, 200, 200, "完");
    // With BuiltTwice the same report is built again and must print the same texts.
    for (int time = 1; time <= (row.BuiltTwice ? 2 : 1); ++time) {
        SCOPED_TRACE("build " + std::to_string(time));
        if (!build(row, row.Said ? row.Said : "")) break;
        std::vector<std::string> printed;
        const auto pages = builtPages(report);
        for (size_t i = 0; i < pages.size(); ++i)
            for (const Built& b : pages[i]) {
                EXPECT_GE(b.Top, 0) << "page " << i + 1 << " " << b.Text();
                EXPECT_LE(b.Top, b.PageHeight) << "page " << i + 1 << " " << b.Text();
                EXPECT_LE(b.Height, BuildCeilings::FarthestPixels) << "page " << i + 1 << " " << b.Text();
                printed.push_back(b.Text());
            }
        // The printed texts are compared with the row's list, which is separated by '|'.
        EXPECT_EQ(printed, parted(row.Printed, '|'));
    }
    if (row.LinksWorkedOutOnce) {
        EXPECT_GT(names.Last, 0);
        EXPECT_LE(names.First, 2 * names.Last) << "V1 worked out again for each time V" << row.Links << " names it";
    }
}

void BuildBoundsRows::longTextList(const BuildBoundRow& row) {
    TRMBandView* data = AddBand(report, page, bkMasterData, 100, row.BandHeight, std::to_string(row.Rows));
    if (row.PageEachRecord) data->Flags |= bfFormNewPage;
    // Each record's text is Letters x's followed by its line number, so each record leaves exactly
    // one object.
    text(0, 100, 600, std::string(size_t(row.Letters), 'x') + "[LINE#]");
    if (!build(row, row.Said ? row.Said : "")) return;
    int records = 0;
    for (const auto& p : builtPages(report)) records += int(p.size());
    EXPECT_EQ(records, row.Rows);
}

void BuildBoundsRows::longName(const BuildBoundRow& row) {
    AddBand(report, page, bkMasterData, 100, 30, "1");
    // The text names nothing known, so the build stops with a box quoting this long name.
    text(40, 100, 200, "[NoSuchName]")->Name = std::string(size_t(row.Letters), 'N');
    // The box may quote at most MostQuotedName letters of the name, followed by an ellipsis.
    const std::string quoted = std::string(BuildCeilings::MostQuotedName, 'N') + "……";
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage(quoted, IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 1u);
    const std::string& box = seam.Shown()[0].Text;
    // A run one letter longer than allowed must not appear, and the whole box stays under 3000
    // characters.
    EXPECT_EQ(box.find(std::string(BuildCeilings::MostQuotedName + 1, 'N')), std::string::npos);
    EXPECT_LT(Utf8Length(box), 3000);
}

TEST_P(BuildBoundsRows, holdTheBoundBothEnginesHold) {
    const BuildBoundRow& row = GetParam();
    // The undo for the lowered ceiling is kept in restore, so TearDown puts it back even when an
    // ASSERT ends the row early.
    restore.push_back(LowerCeiling(row));
    switch (row.Design) {
    case BoundDesign::SplitText: splitText(row); break;
    case BoundDesign::ScriptSize: scriptSize(row); break;
    case BoundDesign::ScriptedList: scriptedList(row); break;
    case BoundDesign::LongTextList: longTextList(row); break;
    case BoundDesign::LongName: longName(row); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Report, BuildBoundsRows, testing::ValuesIn(kBuildBounds), RowName());

} // namespace
