// The bounds of a build that both engines share (support/BuildBounds.h),
// each row's design made of this engine's objects and built: within the
// bound, or stopped under the 错误 box with the row's words.
#include "PreparedPages.h"

#include <algorithm>
#include <new>
#include <optional>
#include <sstream>
#include <utility>

#include "BuildCeilings.h"
#include "DialogSeam.h"
#include "Gbk.h"
#include "report2/build/FR_Band.h"
#include "ScopeExit.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "support/AddressSpaceLimit.h"
#include "support/BadExpressions.h"
#include "support/BuildBounds.h"

namespace {

// A row's script with TEXTNAME spelt as the text's name.
std::string named(std::string script, const std::string& name) {
    // Each pass searches again from the start and replaces the eight letters of TEXTNAME, so
    // "TEXTNAME.Memo.Add('')" with the name Memo3 becomes "Memo3.Memo.Add('')".
    for (size_t at; (at = script.find("TEXTNAME")) != std::string::npos;) script.replace(at, 8, name);
    return script;
}

// std::getline drops a trailing empty part, so "a|b|" gives {"a", "b"} and an empty text gives no
// parts at all.
std::vector<std::string> parted(const std::string& text, char by) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}

// A built object as read back from its page: its lines without their
// paragraph marks, and where it stands.
struct Built {
    std::vector<std::string> Lines;
    int Top, Height, PageHeight;
    std::string Text() const {
        std::string t;
        for (const std::string& l : Lines) t += l;
        return t;
    }
};

// Reads every prepared page's objects, copies what the checks need, then releases that page's
// objects before reading the next, so only one page is held at a time.
std::vector<std::vector<Built>> builtPages(TfrReport& report) {
    std::vector<std::vector<Built>> out;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        report.EMFPages.ReadPageObjects(i);
        out.emplace_back();
        for (auto& v : report.EMFPages[i].Page->Views) {
            // PageHeight comes from the page's own printer metrics, so checks against it hold for
            // pages of any size.
            Built b{{}, v->Top, v->Height, report.EMFPages[i].PrinterMetrics[pmPageH]};
            for (std::string l : v->Memo) {
                // A line that held only paragraph marks becomes empty and is left out, so Lines
                // and Text() count printed lines only.
                l.erase(std::remove(l.begin(), l.end(), frParagraphMark), l.end());
                if (!l.empty()) b.Lines.push_back(l);
            }
            out.back().push_back(std::move(b));
        }
        report.EMFPages[i].Page.reset();
    }
    // Cleared once every page's objects have been released, so nothing afterwards sees a page
    // pointer from this read.
    CurrentPage = nullptr;
    return out;
}

class BuildBoundsRows : public Report2Test, public testing::WithParamInterface<BuildBoundRow> {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = new TfrReport(&owner);
        report->SetName("边界报表");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        page->Margins = TRect(40, 40, 40, 40);
    }
    TfrMemoView* text(int left, int top, int width, const std::string& lines) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, width, 18);
        // Each '\n' starts a new memo line; the designed height stays 18 whatever the number of
        // lines.
        m->Memo = parted(lines, '\n');
        return m;
    }
    void TearDown() override {
        // Each entry undoes a lowered ceiling; running them here puts the ceilings back even when
        // the test body stops at a failed ASSERT.
        for (auto& r : restore) r();
        Report2Test::TearDown();
    }
    // Builds: where the row says the build stops, the one box shows its
    // words and no page is kept; true when it built.
    bool build(const BuildBoundRow& row, const std::string& said) {
        int begun = 0;
        // Counts the pages the build began, for the PagesBegun bound below.
        report->OnBeginPage = [&begun](int) { ++begun; };
        // The out-of-memory row fails as each page ends, standing for any allocation the build
        // makes there.
        if (row.MemoryRunsOut) report->OnEndPage = [](int) { throw std::bad_alloc(); };
        TSeamScript seam;
        seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        std::optional<AddressSpaceLimit> capped;
        // The address space stays capped only while this function runs, that is, for this build.
        if (row.MemoryRoom) capped.emplace(size_t(row.MemoryRoom));
        if (!row.Said) {
            const bool built = report->BuildReport();
            EXPECT_TRUE(built);
            EXPECT_TRUE(seam.Shown().empty());
            return built;
        }
        seam.ExpectMessage(said, IDOK, "错误");
        bool built = true;
        // A stopped build must return false, not throw; built starts true so a throw also fails
        // EXPECT_FALSE.
        EXPECT_NO_THROW(built = report->BuildReport());
        EXPECT_FALSE(built);
        EXPECT_TRUE(seam.Unused().empty());
        // The wording is compared only when exactly one box was shown; otherwise the seam has
        // already reported the unexpected or missing box.
        if (seam.Shown().size() == 1u) {
            EXPECT_EQ(LastParagraph(seam.Shown()[0].Text), said);
        }
        EXPECT_EQ(report->EMFPages.Count(), 0);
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

    TComponent owner{nullptr};
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
    std::vector<std::function<void()>> restore;
};

void BuildBoundsRows::splitText(const BuildBoundRow& row) {
    std::string lines;
    for (int i = 1; i <= row.Lines; ++i) lines += (i > 1 ? "\n第" : "第") + std::to_string(i) + "行";
    TfrMemoView* m = text(40, 0, 300, lines);
    // What one line of the text needs, and each line after it, as the
    // engine measures the text: the figures are kept, since a build
    // reads the design back and the objects of this one go.
    m->Memo1 = m->Memo;
    m->MeasureText();
    const int oneLine = m->PartHeight(1), lineStep = m->LineHeight;
    // With RoomLines 2 the room is Room plus the height two lines of this text take.
    const int room = row.Room + (row.RoomLines ? m->PartHeight(size_t(row.RoomLines)) : 0);
    // The room under the header is what a part of the text at its top may
    // take: from there to the last row above the bottom limit.
    const int headerFor = page->BottomLimit() - page->TopLimit() - room - 1;
    TfrBandView* header = AddBand(page, btPageHeader, 0, row.ThinPage ? 20 : headerFor);
    // A thin page keeps a 20-pixel header on every page but page ThinPage, where the script grows
    // it, so only that page leaves the small room.
    if (row.ThinPage)
        header->Script = {"begin if [PAGE#] = " + std::to_string(row.ThinPage) + " then Height := " +
                          std::to_string(headerFor) + " else Height := 20 end"};
    text(40, 0, 200, "页头");
    // The band is placed 40 pixels below the taller of the header's design height and 20.
    const int below = std::max(headerFor, 20) + 40;
    // A count of "1" gives the master band a single record.
    auto* data = row.InTitle ? AddBand(page, btReportTitle, below, 24) : AddBand(page, btMasterData, below, 24, "1");
    // The band may split over pages and grow with its text, which is what lets the text be cut
    // into parts.
    data->Flags |= bfBreaked | bfStretched;
    m->Top = below;
    const std::string bandName = data->Name;
    // The expected box is the row's words, then ": " and the band's name; without Said the message
    // is never looked at.
    if (!build(row, std::string(row.Said ? row.Said : "") + ": " + bandName)) return;
    std::string all, want;
    int shown = 0;
    const auto pages = builtPages(*report);
    for (size_t i = 0; i < pages.size(); ++i)
        for (const Built& b : pages[i]) {
            // Only parts of the split text count; this skips the header's 页头.
            if (b.Text().rfind("第", 0) != 0) continue;
            const int n = int(b.Lines.size());
            // A part of n lines must be at least one line plus n - 1 line steps tall, as measured
            // above, so no part is drawn clipped.
            EXPECT_GE(b.Height, oneLine + (n - 1) * lineStep) << "page " << i + 1 << " " << b.Text();
            EXPECT_GE(b.Top, 0) << "page " << i + 1;
            EXPECT_LE(b.Top + b.Height, b.PageHeight) << "page " << i + 1;
            all += b.Text();
            shown += n;
        }
    for (int i = 1; i <= row.Lines; ++i) want += "第" + std::to_string(i) + "行";
    // Joined in page order, the parts give every line once and in order, so no line is lost or
    // repeated at a page break.
    EXPECT_EQ(all, want);
    EXPECT_EQ(shown, row.Lines);
}

void BuildBoundsRows::scriptSize(const BuildBoundRow& row) {
    TfrBandView* b = AddBand(page, btMasterData, 100, 30);
    TfrMemoView* m = text(0, 100, 200, "书");
    // The interpreter resolves property names through CurrentReport and CurrentView, which are set
    // here and cleared after the loop.
    CurrentReport = report;
    for (const char* prop : {"Left", "Top", "Width", "Height"})
        for (TfrView* v : {static_cast<TfrView*>(b), static_cast<TfrView*>(m)}) {
            TfrLines coded, errors;
            EngineInterpreter->CompileScript({std::string(prop) + " := " + row.Value}, coded, errors);
            EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
            CurrentView = v;
            // A negative Width or Height is refused with a parser error naming the property and
            // value, and the old value stays; a negative Left or Top is taken like any other
            // place.
            if (row.Held < 0 && (std::string(prop) == "Width" || std::string(prop) == "Height")) {
                const int was = v->GetProperty(prop).AsInteger();
                try {
                    EngineInterpreter->RunScript(coded);
                    ADD_FAILURE() << v->Name << "." << prop << " taken";
                } catch (const EParserError& e) {
                    EXPECT_EQ(e.Message, "“" + std::string(prop) + "”不能是负数（" + row.Value + "）");
                }
                EXPECT_EQ(v->GetProperty(prop).AsInteger(), was) << v->Name << "." << prop;
                continue;
            }
            EXPECT_NO_THROW(EngineInterpreter->RunScript(coded)) << v->Name << "." << prop;
            // Every other value ends as row.Held, whatever the assignment asked for.
            EXPECT_EQ(v->GetProperty(prop).AsInteger(), row.Held) << v->Name << "." << prop;
        }
    CurrentView = nullptr;
    CurrentReport = nullptr;
}

void BuildBoundsRows::scriptedList(const BuildBoundRow& row) {
    TfrBandView* data = AddBand(page, btMasterData, 100, 30, std::to_string(row.Rows));
    if (row.BandScript) data->Script = {row.BandScript};
    for (int k = 0; k < row.Texts; ++k) {
        TfrMemoView* m = text(40, 100, 200, row.Text);
        // Each copy's script names that copy, since TEXTNAME is replaced by its own name.
        if (row.TextScript) m->Script = {named(row.TextScript, m->Name)};
    }
    for (int k = 1; k <= row.Links; ++k) {
        const std::string before = "[V" + std::to_string(k - 1) + "]";
        // V1 is 'x' and each later variable takes the first letter of the one before written
        // twice, so every variable's value is "x".
        report->Dictionary.Variables.SetVariable("V" + std::to_string(k),
                                                 k == 1 ? "'x'" : "Copy(" + before + " + " + before + ", 1, 1)");
    }
    ChainNames names{row.Links};
    if (row.LinksWorkedOutOnce)
        report->OnGetValue = [this, &names](const std::string& name, Variant&) {
            // Any name the chain counts marks the report Terminated; names.First and names.Last
            // are checked after the builds.
            if (names.Count(name)) report->Terminated = true;
        };
    AddBand(page, btMasterFooter, 200, 30);
    text(40, 200, 200, "完");
    // A second build of the same report must print the same texts as the first.
    for (int time = 1; time <= (row.BuiltTwice ? 2 : 1); ++time) {
        SCOPED_TRACE("build " + std::to_string(time));
        if (!build(row, row.Said ? row.Said : "")) break;
        std::vector<std::string> printed;
        const auto pages = builtPages(*report);
        for (size_t i = 0; i < pages.size(); ++i)
            for (const Built& b : pages[i]) {
                EXPECT_GE(b.Top, 0) << "page " << i + 1 << " " << b.Text();
                EXPECT_LE(b.Top, b.PageHeight) << "page " << i + 1 << " " << b.Text();
                // No object is taller than the farthest a built text may reach.
                EXPECT_LE(b.Height, BuildCeilings::FarthestPixels) << "page " << i + 1 << " " << b.Text();
                printed.push_back(b.Text());
            }
        EXPECT_EQ(printed, parted(row.Printed, '|'));
    }
    if (row.LinksWorkedOutOnce) {
        EXPECT_GT(names.Last, 0);
        // V1 may be asked for at most twice as often as the last variable, so a use of the chain
        // does not work it out again from its root.
        EXPECT_LE(names.First, 2 * names.Last) << "V1 worked out again for each time V" << row.Links << " names it";
    }
}

void BuildBoundsRows::longTextList(const BuildBoundRow& row) {
    TfrBandView* data = AddBand(page, btMasterData, 100, row.BandHeight, std::to_string(row.Rows));
    // With a new page for each record, each record's text lands on a page of its own.
    if (row.PageEachRecord) data->Flags |= bfFormNewPage;
    text(0, 100, 600, std::string(size_t(row.Letters), 'x') + "[LINE#]");
    if (!build(row, row.Said ? row.Said : "")) return;
    int records = 0;
    for (const auto& p : builtPages(*report)) records += int(p.size());
    // Each record prints one text, so the objects over all pages must number the rows.
    EXPECT_EQ(records, row.Rows);
}

void BuildBoundsRows::longName(const BuildBoundRow& row) {
    AddBand(page, btMasterData, 100, 30, "1");
    // [NoSuchName] stops the build, and the box quotes the object's name of Letters letters.
    text(40, 100, 200, "[NoSuchName]")->Name = std::string(size_t(row.Letters), 'N');
    const std::string quoted = std::string(BuildCeilings::MostQuotedName, 'N') + "……";
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage(quoted, IDOK, "错误");
    EXPECT_FALSE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 1u);
    const std::string& box = seam.Shown()[0].Text;
    // A run one letter longer than the quoted length must not appear, so the name is cut and not
    // shown whole.
    EXPECT_EQ(box.find(std::string(BuildCeilings::MostQuotedName + 1, 'N')), std::string::npos);
    EXPECT_LT(Utf8Length(box), 3000);
}

TEST_P(BuildBoundsRows, holdTheBoundBothEnginesHold) {
    const BuildBoundRow& row = GetParam();
    // The ceiling this row lowers is put back in TearDown, even when a check fails first.
    restore.push_back(LowerCeiling(row));
    switch (row.Design) {
    case BoundDesign::SplitText: splitText(row); break;
    case BoundDesign::ScriptSize: scriptSize(row); break;
    case BoundDesign::ScriptedList: scriptedList(row); break;
    case BoundDesign::LongTextList: longTextList(row); break;
    case BoundDesign::LongName: longName(row); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Report2, BuildBoundsRows, testing::ValuesIn(kBuildBounds), RowName());

} // namespace
