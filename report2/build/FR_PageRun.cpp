// The page side of a build: the bands a report page makes of its band
// objects, the print limits, page and column breaks, and the data loop of
// master, detail and subdetail records with their groups.
#include <algorithm>
#include <map>

#include "Application.h"
#include "Forms.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

// Turns a report page's design into printed pages. StartBuild makes one head TfrBand per band
// type, and PrepareObjects gives each band its design object, its objects and its links to header,
// footer, group, child and cross bands. PrepareBindings evaluates the collected aggregate calls
// against each data band so that the footers can total them. RunPage then prints the title and
// headers, the nested master, detail and subdetail record loop, and the closing bands onto
// OutputReport's pages. Bands wait in pending_ until a record shows them, or in DeferredBands
// until the next page, and the shared Breaking flag keeps page and column breaks from nesting.
// With Recording set, shows and record moves are stored for Replay.
extern bool ColumnFooterIgnored;

namespace {

// Only the three record-loop types count here, so the cross data band is not one of them;
// startNewColumn uses this to decide whether a band's own header repeats.
bool isDataType(int t) { return t == btMasterData || t == btDetailData || t == btSubDetailData; }

// The aggregate calls (SUM(...) and the rest) of every object and band of
// the pages being built, found in their source before scripts compile.
std::map<const TfrView*, std::vector<std::string>>& aggregateCalls() {
    // One map shared by all pages and builds, keyed by view pointer. collectAggregateCalls adds
    // entries and EndBuild erases those of the page's views.
    static std::map<const TfrView*, std::vector<std::string>> calls;
    return calls;
}

// Gathers a view's aggregate calls: for a memo, every bracketed expression of every line; for any
// view, its whole script as one text. A view with no calls gets no entry.
void collectAggregateCalls(TfrView* v) {
    std::vector<std::string> out;
    const TNamedValues* variables = CurrentReport ? &CurrentReport->Dictionary.Variables : nullptr;
    TfrFunctionSplitter splitter({"AVG", "COUNT", "MAX", "MIN", "SUM"}, variables, out);
    if (dynamic_cast<TfrMemoView*>(v))
        for (const std::string& line : v->Memo) {
            size_t i = 0;
            // Example: in "Total [SUM([x])]" the '[' is at 6 and ReadBracketed leaves end at 15,
            // so "[SUM([x])]" (10 characters) goes to the splitter and the search resumes at 16;
            // the inner bracket is not split again.
            while ((i = line.find('[', i)) != std::string::npos) {
                size_t end = i;
                ReadBracketed(line, end);
                // The min keeps the piece inside the line when end runs past its last character,
                // as for a bracket left open.
                splitter.Split(line.substr(i, std::min(end, line.size() - 1) - i + 1));
                i = end + 1;
            }
        }
    if (!v->Script.empty()) splitter.Split(JoinLines(v->Script));
    if (!out.empty()) aggregateCalls()[v] = out;
}

// std::clamp needs low not above high. Every caller passes bounds built from a page size of at
// least 1, so this always holds.
int clampTo(int v, int low, int high) { return std::clamp(v, low, high); }

// A script compiled to its coded lines. One that does not compile raises
// its first error ("第 l 行第 c 列: ..."), which each caller shows as it
// shows an error of the script's run: dropped, it left the lines made
// before the fault to run as if they were the script.
TfrLines compiled(const TfrLines& script) {
    TfrLines coded, errors;
    EngineInterpreter->CompileScript(script, coded, errors);
    if (!errors.empty()) throw EParserError(errors.front());
    return coded;
}

} // namespace

// A template's sizes and positions as a page can hold them: a file may
// carry any number, and a band a billion pixels tall would be split into
// a million pages, a column count in the millions sum widths past what an
// int holds. Geometry outside a page prints nowhere anyway.
void TfrPage::boundGeometry() {
    // No paper is longer than some metres: sums of a hundred such widths
    // still fit an int.
    constexpr int kLongestPaper = 100000, kMostColumns = 100;
    // Page sizes are forced to at least 1 so that every range below, such as 0..pageW, is
    // non-empty.
    const int pageW = clampTo(PrinterMetrics[pmPageW], 1, kLongestPaper);
    const int pageH = clampTo(PrinterMetrics[pmPageH], 1, kLongestPaper);
    Margins.Left = clampTo(Margins.Left, 0, pageW);
    Margins.Right = clampTo(Margins.Right, 0, pageW);
    Margins.Top = clampTo(Margins.Top, 0, pageH);
    Margins.Bottom = clampTo(Margins.Bottom, 0, pageH);
    // Example: a file with 5000 columns builds 100, and a column gap of a billion becomes the page
    // width.
    Columns = clampTo(Columns, 1, kMostColumns);
    ColumnGap = clampTo(ColumnGap, 0, pageW);
    // An object may stand out past the page's edges; twice the page is
    // more than any design needs.
    const int w = 2 * pageW, h = 2 * pageH;
    for (auto& p : Views) {
        TfrView* v = p.get();
        v->Left = clampTo(v->Left, -w, w);
        v->Width = clampTo(v->Width, 0, w);
        v->Top = clampTo(v->Top, -h, h);
        v->Height = clampTo(v->Height, 0, h);
        v->GapX = clampTo(v->GapX, -w, w);
        v->GapY = clampTo(v->GapY, -h, h);
        // The negated test also catches NaN, because every comparison with NaN is false. NaN and
        // negative widths become 0, and widths above w become w.
        if (!(v->FrameWidth >= 0 && v->FrameWidth <= w)) v->FrameWidth = v->FrameWidth > w ? float(w) : 0;
        if (auto* m = dynamic_cast<TfrMemoView*>(v)) {
            m->LineSpacing = clampTo(m->LineSpacing, -h, h);
            m->CharSpacing = clampTo(m->CharSpacing, -w, w);
            // A letter taller than any page draws nothing more.
            if (m->Font.Size() < -2000 || m->Font.Size() > 2000) m->Font.SetSize(std::clamp(m->Font.Size(), -2000, 2000));
        }
        if (auto* b = dynamic_cast<TfrBandView*>(v)) {
            b->Columns = clampTo(b->Columns, 1, kMostColumns);
            b->ColumnWidth = clampTo(b->ColumnWidth, 0, w);
            b->ColumnGap = clampTo(b->ColumnGap, 0, w);
        }
    }
}

// The btNone band has no design object, so it counts only once PrepareObjects has handed it the
// objects that lie outside every band.
bool TfrPage::BandInUse(const TfrBand* band) {
    return band && (band->View || (band->BandType == btNone && !band->Views.empty()));
}

// Each band is owned by bandStore_. Its pointer stays valid until StartBuild or EndBuild clears
// the store.
TfrBand* TfrPage::newBand(int type) {
    bandStore_.push_back(std::make_unique<TfrBand>(type, this));
    return bandStore_.back().get();
}

// With margins on, a zero margin falls back to the printer's offset. Example: Margins.Top 0 and
// pmOffY 50 give 50.
int TfrPage::TopLimit() const {
    if (!MarginsOn) return 0;
    return Margins.Top ? Margins.Top : PrinterMetrics[pmOffY];
}

int TfrPage::LeftLimit() const {
    if (!MarginsOn) return 0;
    return Margins.Left ? Margins.Left : PrinterMetrics[pmOffX];
}

int TfrPage::RightLimit() const {
    if (!MarginsOn) return PrinterMetrics[pmPageW];
    // Example: with a zero right margin, pmOffX 50 and pmPrnW 2000, the limit is 2050.
    return Margins.Right ? PrinterMetrics[pmPageW] - Margins.Right : PrinterMetrics[pmOffX] + PrinterMetrics[pmPrnW];
}

int TfrPage::BottomLimit() const {
    int y = PrinterMetrics[pmPageH];
    if (MarginsOn)
        y = Margins.Bottom ? PrinterMetrics[pmPageH] - Margins.Bottom : PrinterMetrics[pmOffY] + PrinterMetrics[pmPrnH];
    // While printing, bands must stop above the page footer. Example: page height 3000, bottom
    // margin 100 and footer height 200 give 2700.
    if (PrintingMode && BandInUse(Bands[btPageFooter])) y -= Bands[btPageFooter]->Height;
    return y;
}

// Maps a band to the TfrDataset of its level's data band. Types numbered up to btMasterFooter and
// the group bands go to master data. Dialog pages and unmapped types get null.
TfrDataset* TfrPage::DefaultDataSet(const TfrBand* band) const {
    if (!band || Type == ptDialog) return nullptr;
    const int t = band->BandType;
    int data = -1;
    if (t <= btMasterFooter || t == btGroupHeader || t == btGroupFooter) data = btMasterData;
    else if (t == btDetailData || t == btDetailFooter) data = btDetailData;
    else if (t == btSubDetailData || t == btSubDetailFooter) data = btSubDetailData;
    else if (t == btCrossData || t == btCrossFooter) data = btCrossData;
    return data >= 0 && Bands[data] ? Bands[data]->DataSet : nullptr;
}

// Errors of compiling and of running are both recorded with RecordBuildError, and the build goes
// on.
void TfrPage::RunScript(const TfrLines& script) {
    if (script.empty() || !EngineInterpreter) return;
    try {
        EngineInterpreter->RunScript(compiled(script));
    } catch (const Exception& e) {
        RecordBuildError(e.Message);
    }
}

// ---------------------------------------------------------- start and end

void TfrPage::StartBuild() {
    // EndBuild keeps the bands after a two-pass report's first pass, so the final pass reuses them
    // rather than building them again.
    if (CurrentReport && CurrentReport->TwoPass && CurrentReport->FinalPass) return;
    if (Type == ptDialog) {
        CurrentPage = this;
        runDialog();
    } else {
        bandStore_.clear();
        // Every type from 0 to btNone gets a head band, so Bands[t] is never null after this
        // point. Later code reads Bands[btPageFooter]->Flags without a check.
        for (int t = 0; t <= btNone; ++t) Bands[t] = newBand(t);
        PrepareObjects();
        CurrentNumber = 1;
        CrossColumnNumber = 1;
    }
    Prepared = true;
}

// A dialog page with controls to show is a form shown before the report
// pages are built; its script runs once as it comes up and may settle the
// answer itself through MODALRESULT. Cancel on it cancels the build. The
// controls stay their classes': they are taken off the form before it goes.
void TfrPage::runDialog() {
    // Only visible controls that have a control object are placed; non-visual controls are left
    // out.
    std::vector<TfrControl*> controls;
    for (auto& v : Views)
        if (auto* c = dynamic_cast<TfrControl*>(v.get()); c && !dynamic_cast<TfrNonVisualControl*>(c) && c->Control)
            controls.push_back(c);
    // With nothing to show, or a hidden page, only the script runs and DialogCancelled keeps its
    // earlier value.
    if (controls.empty() || !Visible) {
        RunScript(Script);
        return;
    }
    TForm form(nullptr);
    form.SetName("frDialogForm");
    // The stored style is capped at bsSizeToolWin before it is cast to the form's style.
    form.SetBorderStyle(TFormBorderStyle(std::min<int>(BorderStyle, bsSizeToolWin)));
    form.SetCaption(Caption);
    form.SetColor(Color);
    form.SetBounds(Left, Top, Width, Height);
    // A Position of 4 centres the form on the screen. Any other value keeps the bounds set just
    // above.
    form.SetPosition(Position == 4 ? poScreenCenter : poDesigned);
    for (TfrControl* c : controls) c->PlaceControl(&form);
    // Reset so that only a MODALRESULT set by this run of the script can skip the form.
    ScriptModalResult = mrNone;
    // RunningDialog points at this stack form while the script and ShowModal run. The ScopeExit
    // clears it on every way out, exceptions included.
    RunningDialog = &form;
    ScopeExit done([&] {
        RunningDialog = nullptr;
        for (TfrControl* c : controls) c->Control->SetParent(nullptr);
    });
    // Errors of the script are shown and the dialog still comes up.
    if (!Script.empty() && EngineInterpreter) {
        try {
            EngineInterpreter->RunScript(compiled(Script));
        } catch (const Exception& e) {
            Application->MessageBox(e.Message, "错误", MB_OK | MB_ICONERROR);
        }
    }
    // A result set by the script wins, and the form is then never shown.
    if (ScriptModalResult != mrNone)
        DialogCancelled = ScriptModalResult == mrCancel;
    else
        DialogCancelled = form.ShowModal() == mrCancel;
}

void TfrPage::EndBuild() {
    // Mirrors StartBuild: after the first pass of a two-pass report the bands stay for the final
    // pass.
    if (CurrentReport && CurrentReport->TwoPass && !CurrentReport->FinalPass) return;
    if (Prepared && Type != ptDialog) {
        // Drops the aggregate lists of this page's views from the shared map before their bands
        // go.
        for (auto& v : Views) aggregateCalls().erase(v.get());
        bandStore_.clear();
        std::fill(std::begin(Bands), std::end(Bands), nullptr);
        pending_.clear();
        PreviousBand = SuspendedBand = nullptr;
    }
    Prepared = false;
}

void TfrPage::PrepareObjects() {
    CurrentPage = this;
    boundGeometry();
    for (auto& p : Views) {
        TfrView* v = p.get();
        v->StreamMode = 1;
        // Views with this flag bit are added to ViewNotifyList on each build.
        if (v->Flags & 0x8000) ViewNotifyList.push_back(v);
        // Every object except band objects starts free; the band passes below claim them, and
        // btNone takes any left over.
        v->IsFree = v->Typ != gtBand;
        v->ParentBand = nullptr;
        // A text or script that cannot be read (a call left open) stops
        // the build with the object named, as an error while it prints
        // does.
        try {
            collectAggregateCalls(v);
            if (!v->Script.empty() && EngineInterpreter) v->Script = compiled(v->Script);
        } catch (const Exception& e) {
            CurrentView = v;
            RecordBuildError(e.Message);
        }
        // The page a sub-report points at is marked, so that FormNewPage and Breaked are ignored
        // on its bands.
        if (auto* s = dynamic_cast<TfrSubReportView*>(v))
            if (CurrentReport && s->SubPage >= 0 && s->SubPage < CurrentReport->Pages.Count())
                CurrentReport->Pages[s->SubPage]->IsSubReportPage = true;
    }

    // The cross bands are vertical strips: their objects are made relative
    // to the strip and stay free, so that the horizontal band each lies in
    // takes it as well.
    bool anyCross = false;
    for (auto& p : Views) {
        auto* bv = dynamic_cast<TfrBandView*>(p.get());
        // Each cross type has only its head band. A second design object of the same type
        // overwrites the first one's settings.
        if (!bv || bv->GetBandType() < btCrossHeader || bv->GetBandType() > btCrossFooter) continue;
        TfrBand* b = Bands[bv->GetBandType()];
        b->Memo = bv->Memo;
        b->Script = bv->Script;
        b->Left = bv->Left;
        b->Width = bv->Width;
        b->SetDataSource(bv->FormatStr);
        b->View = bv;
        bv->Band = b;
        b->Flags = bv->Flags;
        b->Visible = bv->Visible != 0;
        b->Name = bv->Name;
        anyCross = true;
    }
    if (anyCross)
        for (int t : {btCrossHeader, btCrossData, btCrossFooter}) {
            TfrBand* b = Bands[t];
            if (!b->View) continue;
            for (auto& q : Views)
                if (q->IsFree && !q->ParentBand && b->Left <= q->Left && q->Left + q->Width <= b->Left + b->Width) {
                    q->Left -= b->Left;
                    q->ParentBand = b;
                    b->Views.push_back(q.get());
                }
        }

    // Cross bands are skipped here because they were built above as single vertical strips.
    for (int t = 0; t <= btChild; ++t) {
        if (t >= btCrossHeader && t <= btCrossFooter) continue;
        std::vector<TfrBand*> chain;
        for (auto& p : Views) {
            auto* bv = dynamic_cast<TfrBandView*>(p.get());
            if (!bv || bv->GetBandType() != t) continue;
            // The type's first design object fills the head band made by StartBuild; each further
            // object gets a new band.
            TfrBand* b = chain.empty() ? Bands[t] : newBand(t);
            chain.push_back(b);
            b->Memo = bv->Memo;
            b->Script = bv->Script;
            b->Left = bv->Left;
            b->Top = bv->Top;
            b->Width = bv->Width;
            b->Height = bv->Height;
            b->View = bv;
            bv->Band = b;
            b->Flags = bv->Flags;
            b->Visible = bv->Visible != 0;
            b->Name = bv->Name;
            b->ColumnCounter = 1;
            b->Stretched = b->Flags & bfStretched;
            b->PrintIfSubsetEmpty = b->Flags & bfPrintIfSubsetEmpty;
            b->PrintChildIfInvisible = b->Flags & bfPrintChildIfInvisible;
            b->FormNewPage = !IsSubReportPage && (b->Flags & bfFormNewPage);
            b->Breaked = !IsSubReportPage && (b->Flags & bfBreaked);
            b->SetDataSource(bv->FormatStr);
            // Both edges count as inside. Example: a band at Top 100, Height 40 takes an object at
            // Top 140 and sets its Top to 40. An object on a shared edge goes to the first band
            // that tests it.
            auto inside = [&](TfrView* v) { return v->Top >= b->Top && v->Top <= b->Top + b->Height; };
            auto take = [&](TfrView* v, bool own) {
                v->Top -= b->Top;
                if (own) v->ParentBand = b;
                v->IsFree = false;
                b->Views.push_back(v);
            };
            // Three passes fix the order within b->Views. Plain objects come first. Then come
            // cross-strip objects, which keep their cross band as ParentBand and only have their
            // Top made relative. Sub-reports come last.
            for (auto& q : Views)
                if (q->IsFree && !q->ParentBand && q->Typ != gtSubReport && inside(q.get())) take(q.get(), true);
            for (auto& q : Views)
                if (q->IsFree && q->ParentBand && inside(q.get())) take(q.get(), false);
            for (auto& q : Views)
                if (q->IsFree && !q->ParentBand && q->Typ == gtSubReport && inside(q.get())) take(q.get(), true);
        }
        if (chain.empty()) continue;
        // The stable sort keeps design order for bands with equal Top.
        std::stable_sort(chain.begin(), chain.end(), [](TfrBand* a, TfrBand* b) { return a->Top < b->Top; });
        // The head band stays the type's entry point: it takes the place of
        // the topmost band by swapping their contents' roles.
        Bands[t] = chain.front();
        // Prev and Next follow Top order. Only the head band records the chain's tail in
        // LastInChain.
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i]->Prev = i ? chain[i - 1] : nullptr;
            chain[i]->Next = i + 1 < chain.size() ? chain[i + 1] : nullptr;
        }
        Bands[t]->LastInChain = chain.back();
    }

    // Objects outside every band keep page-absolute positions: the btNone band sits at Top 0, and
    // RunPage shows it at the start of the page.
    TfrBand* none = Bands[btNone];
    none->Top = 0;
    for (auto& q : Views)
        if (q->IsFree && !q->ParentBand) {
            q->ParentBand = none;
            q->IsFree = false;
            none->Views.push_back(q.get());
        }

    const int levels[3][3] = {{btMasterHeader, btMasterData, btMasterFooter},
                              {btDetailHeader, btDetailData, btDetailFooter},
                              {btSubDetailHeader, btSubDetailData, btSubDetailFooter}};
    // A header links to the first data band, in Top order, that starts below the header's bottom,
    // and only if that band has no header yet. Example: a header at Top 0, Height 20 with data
    // bands at Top 10 and 50 takes the one at 50.
    for (const auto& level : levels) {
        std::vector<TfrBand*> data;
        for (TfrBand* d = Bands[level[1]]; d; d = d->Next)
            if (d->View) data.push_back(d);
        for (TfrBand* h = Bands[level[0]]; h; h = h->Next) {
            if (!h->View) continue;
            for (TfrBand* d : data)
                if (d->Top > h->Top + h->Height) {
                    if (!d->HeaderBand) {
                        d->HeaderBand = h;
                        h->DataBand = d;
                    }
                    break;
                }
        }
        for (TfrBand* f = Bands[level[2]]; f; f = f->Next) {
            if (!f->View || data.empty()) continue;
            TfrBand* owner = data.back();
            // A footer's owner is the data band just above the first band whose bottom reaches
            // past the footer's Top. Example: data bands at 0 and 100, both Height 30, and a
            // footer at 60 give the band at 0. A footer above every data band gets no owner, and
            // one below them all gets the last band.
            for (size_t i = 0; i < data.size(); ++i)
                if (data[i]->Top + data[i]->Height > f->Top) {
                    owner = i ? data[i - 1] : nullptr;
                    break;
                }
            if (owner && !owner->FooterBand) {
                owner->FooterBand = f;
                f->DataBand = owner;
            }
        }
    }

    std::vector<TfrBand*> headers, footers;
    for (TfrBand* g = Bands[btGroupHeader]; g; g = g->Next)
        if (g->View) headers.push_back(g);
    for (TfrBand* g = Bands[btGroupFooter]; g; g = g->Next)
        if (g->View) footers.push_back(g);
    // Headers are paired with footers in reverse, so the innermost header takes the topmost
    // footer. Example: headers G1 above G2 and footers F1 above F2 give G2-F1 and G1-F2. Extra
    // headers or footers stay unpaired.
    for (size_t i = 0; i < headers.size() && i < footers.size(); ++i)
        headers[headers.size() - 1 - i]->FooterBand = footers[i];

    // Child bands are found by name. A band that names itself gets no child.
    for (int t = 0; t <= btNone; ++t)
        for (TfrBand* b = Bands[t]; b; b = b->Next)
            if (b->View && !b->View->ChildBand.empty())
                if (auto* c = dynamic_cast<TfrBandView*>(ObjectByName(b->View->ChildBand)))
                    if (c->Band != b) b->ChildBand = c->Band;

    // Group headers join the master data band, or the band named in Master. They are appended in
    // Top order, so FirstGroup is the outermost group that runDataLevel tests. A Master name that
    // is not a band object leaves the group unattached.
    if (BandInUse(Bands[btMasterData]))
        for (TfrBand* g : headers) {
            TfrBand* data = Bands[btMasterData];
            if (!g->View->Master.empty()) {
                auto* m = dynamic_cast<TfrBandView*>(ObjectByName(g->View->Master));
                data = m ? m->Band : nullptr;
            }
            if (!data) continue;
            if (!data->FirstGroup) {
                data->FirstGroup = data->LastGroup = g;
            } else {
                data->LastGroup->NextGroup = g;
                g->PrevGroup = data->LastGroup;
                data->LastGroup = g;
            }
        }

    // "band=source;" pairs of the cross data band give single bands their
    // own cross source.
    if (TfrBand* cross = Bands[btCrossData]; BandInUse(cross) && cross->View->FormatStr.find(';') != std::string::npos) {
        const std::string& text = cross->View->FormatStr;
        for (size_t i = 0; i < text.size();) {
            const size_t eq = text.find('=', i);
            const size_t end = eq == std::string::npos ? std::string::npos : text.find(';', eq);
            if (end == std::string::npos) break;
            const std::string key = Trim(text.substr(i, eq - i)), source = text.substr(eq + 1, end - eq - 1);
            i = end + 1;
            for (int t = btMasterHeader; t <= btChild; ++t)
                for (TfrBand* b = Bands[t]; b; b = b->Next)
                    if (b->View && SameText(b->View->Name, key) && !b->CrossDataSet)
                        ResolveDataSource(source, b->CrossDataSet, b->OwnsCrossDataSet);
        }
    }

    if (Columns <= 0) Columns = 1;
    // Example: limits 100 and 2100, 3 columns and a gap of 50 give (2000 - 100) / 3 = 633 per
    // column, with integer division dropping the remainder.
    PageColumnWidth = (RightLimit() - LeftLimit() - (Columns - 1) * ColumnGap) / Columns;
}

// The data set a band's names without one belong to: its level's data
// band's source (a cross band's for the cross bands).
TDataSet* TfrPage::defaultDataSet(const TfrBand* band) const {
    // Works only on report pages and only when the level's data set is a TfrDBDataSet. It returns
    // that set's DataSet(), or its SourceDataSet() when DataSet() is null.
    if (!band || Type != ptReport) return nullptr;
    int data;
    switch (band->BandType) {
    case btDetailHeader: case btDetailData: case btDetailFooter: data = btDetailData; break;
    case btSubDetailHeader: case btSubDetailData: case btSubDetailFooter: data = btSubDetailData; break;
    case btCrossHeader: case btCrossData: case btCrossFooter: data = btCrossData; break;
    default: data = band->BandType <= btMasterFooter || band->BandType == btGroupHeader ||
                            band->BandType == btGroupFooter ? btMasterData : -1;
    }
    if (data < 0 || !Bands[data]) return nullptr;
    auto* source = dynamic_cast<TfrDBDataSet*>(Bands[data]->DataSet);
    return source ? source->DataSet() ? source->DataSet() : source->SourceDataSet() : nullptr;
}

// An object whose text is one [name] of a data field takes the field's
// content before each record when the field holds blobs: the dictionary's
// name first, else the field of a data set named with it or of the band's
// own data set.
void TfrPage::bindBlobFields() {
    for (auto& p : Views) {
        TfrView* v = p.get();
        // The bindings are cleared on each build, so an object that no longer qualifies loses its
        // old field.
        v->BlobDataSet = nullptr;
        v->BlobFieldName.clear();
        if (v->Typ == gtBand || v->Memo.empty()) continue;
        const std::string text = JoinLines(v->Memo);
        // The text must be longer than two characters and begin with '[', and a memo flagged
        // flTextOnly is passed over.
        if (text.size() <= 2 || text[0] != '[' || (v->Typ == gtMemo && (v->Flags & flTextOnly))) continue;
        // The last ']' closes the name. Example: "[Photo]" gives "Photo".
        const size_t close = text.rfind(']');
        if (close == std::string::npos || close < 1) continue;
        const std::string name = text.substr(1, close - 1);
        CurrentBand = v->ParentBand;
        TDataSet* dataSet = nullptr;
        std::string field;
        if (!CurrentReport || !CurrentReport->Dictionary.FieldOf(name, dataSet, field)) {
            std::string ds;
            // When SplitDataSetField reports a data set part, the object is left unbound.
            // Otherwise the name, unquoted, is looked up in the band's default data set.
            if (TfrDataDictionary::SplitDataSetField(name, ds, field)) continue;
            dataSet = defaultDataSet(v->ParentBand);
            field = UnquoteText(name);
            // A FindField that throws counts as no field, so the object stays unbound.
            try {
                if (!dataSet || !dataSet->FindField(field)) continue;
            } catch (const Exception&) {
                continue;
            }
        }
        v->BlobDataSet = dataSet;
        v->BlobFieldName = field;
    }
}

void TfrPage::PrepareBindings() {
    // Only report pages that have been through StartBuild take part. On a two-pass report's final
    // pass, the first pass's results stand.
    if (Type != ptReport || !Prepared) return;
    if (CurrentReport && CurrentReport->TwoPass && CurrentReport->FinalPass) return;
    bindBlobFields();
    // QuietNames stays set through the evaluations below. The catch sits inside the block, so it
    // is cleared again even after an error.
    QuietNames = true;
    CurrentPage = this;
    auto collect = [&](TfrBand* band) {
        if (!BandInUse(band)) return;
        CurrentBand = band;
        CurrentView = band->View;
        auto run = [&](const TfrView* v) {
            auto it = aggregateCalls().find(v);
            if (it == aggregateCalls().end()) return;
            // Each stored call is evaluated while AggregateSourceBand names the data band being
            // visited, so the total is tied to that band.
            for (const std::string& call : it->second) EngineParser->Evaluate(call);
        };
        if (band->View) run(band->View);
        // Objects of cross bands too: a column's total is registered by
        // the band it prints in.
        for (TfrView* v : band->Views) run(v);
    };
    try {
        // The rows give, per level, the closing bands that can show that level's totals. Master
        // data has no detail or subdetail footers, and detail data has no subdetail footer.
        const std::vector<std::vector<int>> showing = {
            {btPageFooter, btColumnFooter, btMasterFooter, btGroupFooter, btReportSummary},
            {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btGroupFooter, btReportSummary},
            {btPageFooter, btColumnFooter, btMasterFooter, btDetailFooter, btSubDetailFooter, btGroupFooter,
             btReportSummary}};
        const int dataTypes[3] = {btMasterData, btDetailData, btSubDetailData};
        for (int level = 0; level < 3; ++level)
            for (TfrBand* b = Bands[dataTypes[level]]; b; b = b->Next) {
                // In a chain, the head data band always counts; a later band counts only when it
                // has a data set of its own.
                if (b != Bands[dataTypes[level]] && !b->DataSet) continue;
                if (!b->View) continue;
                AggregateSourceBand = b;
                for (int t : showing[size_t(level)]) {
                    // Follows a band's child chain from the head, stopping when a child leads back
                    // to the head.
                    for (TfrBand* c = Bands[t]; c; c = c->ChildBand) {
                        collect(c);
                        if (c->ChildBand == Bands[t]) break;
                    }
                    // The other bands of a type's chain are collected without their children.
                    for (TfrBand* o = Bands[t] ? Bands[t]->Next : nullptr; o; o = o->Next) collect(o);
                }
            }
        // Cross footers take their totals from the cross data band.
        if (Bands[btCrossData] && Bands[btCrossData]->View) {
            AggregateSourceBand = Bands[btCrossData];
            collect(Bands[btCrossFooter]);
        }
    } catch (const Exception& e) {
        RecordBuildError(e.Message);
    }
    AggregateSourceBand = nullptr;
    CurrentBand = nullptr;
    QuietNames = false;
}

// ------------------------------------------------------------------ the run

void TfrPage::ShowBand(TfrBand* band) {
    // While recording, the show is stored as operation 0 for Replay instead of being drawn.
    if (!band) return;
    if (Recording)
        AddReplayEntry(band, 0);
    else
        band->Show();
}

void TfrPage::ShowBandByName(const std::string& name) {
    // Shows the first band with the name, searching types in order and each chain in order. The
    // show is never recorded, and CurrentBand is put back afterwards.
    for (int t = 0; t <= btNone; ++t)
        for (TfrBand* b = Bands[t]; b; b = b->Next)
            if (b->View && SameText(b->View->Name, name)) {
                TfrBand* band = CurrentBand;
                b->Show();
                CurrentBand = band;
                return;
            }
}

void TfrPage::showPending() {
    // The queue is swapped out before showing, so bands queued during these shows wait in a fresh
    // pending_ for the next call.
    std::vector<TfrBand*> list;
    list.swap(pending_);
    for (TfrBand* b : list)
        if (BandInUse(b)) ShowBand(b);
}

void TfrPage::RunPage() {
    TfrReport* report = CurrentReport;
    // An error while opening the master data counts as an empty report, and the page is then
    // skipped.
    if (!report->PrintIfEmpty) {
        bool empty = true;
        try {
            TfrBand* master = Bands[btMasterData];
            if (BandInUse(master) && master->DataSet) {
                master->DataSet->MoveFirst();
                empty = master->DataSet->AtEnd();
            }
        } catch (const Exception&) {
        }
        if (empty) {
            if (AppendToPrevious) ++PageIndex;
            return;
        }
    }
    SuppressRepeats = false;
    if (!Recording) {
        DeferredBands.clear();
        RunScript(Script);
        // A previous page whose append point equals its bottom has no room left, so this page
        // starts on a new page of its own.
        if (AppendToPrevious && AppendY == AppendBottomY) {
            AppendToPrevious = AppendFooterDone = false;
            PageIndex = OutputReport->EMFPages.Count();
        }
        BottomY = AppendToPrevious && AppendFooterDone ? AppendBottomY : BottomLimit();
        ColumnIndex = 0;
        ColumnX = LeftLimit();
        if (AppendToPrevious) {
            CurY = AppendY;
            FreshY = INT_MIN;
        } else {
            // At the page limit, RunPage returns before any page is added.
            if (PageLimitReached()) return;
            OutputReport->EMFPages.Add(this);
            CurY = FreshY = TopLimit();
            showWithoutBreaks(Bands[btOverlay]);
            showWithoutBreaks(Bands[btNone]);
            runDeferred();
        }
        if (!report->OnManualBuild) {
            const int before = OutputReport->EMFPages.Count();
            ShowBand(Bands[btReportTitle]);
            // When the title breaks to a new page, startNewPage has already shown the page and
            // column headers there. They are shown here only when the title left the page count
            // unchanged.
            if (OutputReport->EMFPages.Count() == before) {
                if (BandInUse(Bands[btPageHeader]) && (Bands[btPageHeader]->Flags & bfOnFirstPage))
                    showStarting(Bands[btPageHeader]);
                showStarting(Bands[btColumnHeader]);
                runDeferred();
            }
        }
    }
    if (!report->OnManualBuild) {
        pending_.clear();
        // Depth is 1 for master only, 2 with detail data, and 3 with subdetail data, whether or
        // not detail is in use.
        int deepest = 1;
        if (BandInUse(Bands[btDetailData])) deepest = 2;
        if (BandInUse(Bands[btSubDetailData])) deepest = 3;
        runDataLevel(1, deepest);
    }
    if (!Recording) {
        if (report->OnManualBuild) {
            report->OnManualBuild(this);
        } else {
            // SuppressRepeats keeps breaks from adding column footers or repeated group headers
            // while the closing bands print.
            SuppressRepeats = true;
            showWithoutBreaks(Bands[btColumnFooter]);
            ColumnFooterIgnored = true;
            ShowBand(Bands[btReportSummary]);
            ColumnFooterIgnored = false;
            SuppressRepeats = false;
        }
        AppendY = CurY;
        AppendBottomY = BottomY;
        // When the page ended in a later column, the next append point is the bottom limit, which
        // leaves no room.
        if (ColumnIndex > 0) AppendY = BottomLimit();
        ColumnIndex = 0;
        ColumnX = LeftLimit();
        AppendFooterDone = false;
        int index = PageIndex;
        TfrBand* footer = Bands[btPageFooter];
        // On the last page, the footer is made to print even when PageIndex is 0 by setting
        // bfOnFirstPage for a moment; the saved flags are restored afterwards. AppendFooterDone
        // then tells a page appended to this one not to print the footer again.
        if (!report->OnManualBuild &&
            ((footer->Flags & bfOnLastPage) || ((footer->Flags & bfOnFirstPage) && PageIndex == 0))) {
            const uint16_t flags = footer->Flags;
            footer->Flags |= bfOnFirstPage;
            AppendFooterDone = BandInUse(footer);
            if (AppendFooterDone) FinishPages();
            footer->Flags = flags;
        }
        // A last footer's sub-reports that ran out of room go on on a page
        // of their own rather than being lost.
        if (!DeferredBands.empty()) {
            runDeferred();
            // Pages added by the deferred bands move the next page index past them.
            index = std::max(index, OutputReport->EMFPages.Count() - 1);
        }
        if (report->OnEndPage) report->OnEndPage(PageIndex);
        if (OutputReport != report && OutputReport->OnEndPage) OutputReport->OnEndPage(PageIndex);
        PageIndex = index + 1;
    }
    PreviousBand = nullptr;
}

void TfrPage::runDataLevel(int level, int deepest) {
    // Runs one data level for every band of that type's chain, recursing to the next level for
    // each record until it reaches the deepest.
    const int type = level == 1 ? btMasterData : level == 2 ? btDetailData : btSubDetailData;
    // Clears each memo's LastValue, so a new run or group starts with no remembered value.
    auto forget = [](TfrBand* b) {
        for (TfrView* v : b->Views)
            if (auto* m = dynamic_cast<TfrMemoView*>(v)) m->LastValue.clear();
    };
    // Every record looks at the clock and lets Cancel through: a list of
    // hidden rows prints nothing and ends no page, and ran for hours with
    // no word and no way to stop it.
    auto terminated = [] { return (OutputReport && OutputReport->Terminated) || BuildInterrupted(); };
    for (TfrBand* b = Bands[type]; b; b = b->Next) {
        b->StartRun();
        if (!b->DataSet || !b->View) continue;
        TfrDataset* ds = b->DataSet;
        try {
            ds->MoveFirst();
            if (Recording) {
                AddReplayEntry(b, 1);
            } else {
                b->LineNumber = 1;
                forget(b);
                b->LineThroughNumber = 1;
            }
            // Group counters are set to 0 before the empty check and raised to 1 for the first
            // record just below.
            for (TfrBand* g = b->FirstGroup; g; g = g->NextGroup) {
                g->LineNumber = 0;
                forget(g);
                g->LineThroughNumber = 0;
            }
            if (ds->AtEnd()) continue;
            for (TfrBand* g = b->FirstGroup; g; g = g->NextGroup) {
                ++g->LineNumber;
                ++g->LineThroughNumber;
                pending_.push_back(g);
            }
            // The data header is queued after the group headers, so it prints after them.
            if (b->HeaderBand) pending_.push_back(b->HeaderBand);
            if (b->FooterBand) b->FooterBand->ResetGroupsAndAggregates();

            // Example with a detail level: the master band is queued and the detail level runs. If
            // the detail printed a record, its showPending also showed the master. If the queue is
            // still non-empty, there were no details, and the master either prints anyway or is
            // taken off the queue and not counted.
            while (!ds->AtEnd() && !terminated()) {
                pending_.push_back(b);
                bool printed = true;
                if (level < deepest) {
                    runDataLevel(level + 1, deepest);
                    if (!pending_.empty()) {
                        if (b->PrintIfSubsetEmpty) {
                            showPending();
                        } else {
                            pending_.pop_back();
                            printed = false;
                        }
                    }
                } else {
                    showPending();
                }
                ds->MoveNext();
                for (TfrBand* g = b->FirstGroup; g; g = g->NextGroup) {
                    const bool atEnd = ds->AtEnd();
                    // A group ends at the last record, when it has no last value yet, or when its
                    // condition's text changes. Example: grouped on country with records DE, DE,
                    // FR, moving to FR gives "FR" against "DE", so the group changed. Groups are
                    // tested outermost first.
                    bool changed = atEnd || g->LastGroupValue.IsEmpty();
                    if (!changed) {
                        CurrentBand = g;
                        const Variant now = g->GroupCondition.empty() ? Variant(0) : EngineParser->Evaluate(g->GroupCondition);
                        changed = VarToStr(now) != VarToStr(g->LastGroupValue);
                    }
                    if (!changed) continue;
                    // The data set steps back so that footers show the last record of the ending
                    // group. Inner groups' footers are queued first, from the innermost out, then
                    // the changed group's own footer.
                    if (!atEnd) ds->MovePrior();
                    for (TfrBand* d = b->LastGroup; d && d != g; d = d->PrevGroup) {
                        if (d->FooterBand) {
                            pending_.push_back(d->FooterBand);
                            d->FooterBand->LineNumber = 0;
                            forget(d->FooterBand);
                        }
                        d->LineNumber = 0;
                        forget(d);
                    }
                    if (g->FooterBand) pending_.push_back(g->FooterBand);
                    showPending();
                    if (atEnd) break;
                    // After the footers print, the cursor moves back onto the new group's first
                    // record, which then gets its new page if needed. The changed group and every
                    // group inside it restart with raised counters and are queued.
                    ds->MoveNext();
                    if (g->FormNewPage && g->Visible) NewPage();
                    for (TfrBand* x = g; x; x = x->NextGroup) {
                        ++x->LineNumber;
                        ++x->LineThroughNumber;
                        pending_.push_back(x);
                    }
                    b->LineNumber = 0;
                    // Only the outermost changed group is handled, because the groups inside it
                    // restart with it.
                    break;
                }
                if (Recording) {
                    AddReplayEntry(b, 2);
                } else if (printed) {
                    ++CurrentNumber;
                    ++b->LineThroughNumber;
                    ++b->LineNumber;
                    // A band with FormNewPage breaks only when more records follow, so the last
                    // record does not leave an empty page.
                    if (!ds->AtEnd() && b->FormNewPage && b->Visible) NewPage();
                }
            }
            // Bands still queued mean the loop ended with bands never shown. The last of them is
            // dropped and the footer is not printed. An empty queue means the records printed, and
            // the footer follows.
            if (!pending_.empty())
                pending_.pop_back();
            else if (b->FooterBand)
                ShowBand(b->FooterBand);
        } catch (const Exception& e) {
            // An error ends this level, including any later bands of the chain, after it is
            // recorded.
            RecordBuildError(e.Message);
            return;
        }
    }
}

// ------------------------------------------------------------------ breaks

void TfrPage::NewPage() {
    // A break asked for while another break is running is ignored. The ScopeExit clears Breaking
    // even when startNewPage throws.
    if (Breaking) return;
    {
        Breaking = true;
        ScopeExit done([this] { Breaking = false; });
        startNewPage();
    }
    // Deferred bands run after Breaking is cleared, so they can break pages themselves.
    runDeferred();
}

void TfrPage::runDeferred() {
    // Bands are taken oldest first, and each one forces a page break. Its sub-reports go on only
    // when a page was really added; at the page limit they do not. Termination clears whatever is
    // left.
    while (!DeferredBands.empty() && !(OutputReport && OutputReport->Terminated)) {
        TfrBand* band = DeferredBands.front();
        DeferredBands.erase(DeferredBands.begin());
        TfrBand* current = CurrentBand;
        const bool fresh = AtFreshStart();
        const int pages = OutputReport->EMFPages.Count();
        // The page the band started is full: its rows go on on the next.
        NewPage();
        CurrentBand = band;
        if (OutputReport->EMFPages.Count() != pages) band->runSubReports(true);
        CurrentBand = current;
        if (fresh || OutputReport->EMFPages.Count() != pages) FreshY = CurY;
    }
    DeferredBands.clear();
}

void TfrPage::startNewPage() {
    if (CurrentReport) CurrentReport->DoProgress(PageIndex + 1);
    // FinishPages prints the page footers of the pages so far before the new page is added.
    if (!SuppressRepeats) ShowBand(Bands[btColumnFooter]);
    FinishPages();
    BottomY = BottomLimit();
    if (PageLimitReached()) return;
    OutputReport->EMFPages.Add(this);
    // A page added here is never an appended one, so FinishPages prints its footer later.
    AppendToPrevious = false;
    showWithoutBreaks(Bands[btOverlay]);
    CurY = FreshY = TopLimit();
    showStarting(Bands[btPageHeader]);
    showStarting(Bands[btColumnHeader]);
}

void TfrPage::showWithoutBreaks(TfrBand* band) {
    // The previous value is restored rather than false, so a band shown during a running break
    // leaves Breaking set.
    const bool breaking = Breaking;
    Breaking = true;
    ScopeExit back([&] { Breaking = breaking; });
    ShowBand(band);
}

void TfrPage::showStarting(TfrBand* band) {
    // When the position was a fresh start before the band, FreshY moves below it. Headers repeated
    // at the top therefore still leave a fresh start.
    const bool fresh = AtFreshStart();
    showWithoutBreaks(band);
    if (fresh) FreshY = CurY;
}

void TfrPage::NewColumn(TfrBand* band) {
    if (Breaking) return;
    {
        Breaking = true;
        ScopeExit done([this] { Breaking = false; });
        startNewColumn(band);
    }
    runDeferred();
}

void TfrPage::startNewColumn(TfrBand* band) {
    TfrBand* current = CurrentBand;
    // Example: LeftLimit 100, column width 633 and gap 50 put the second column at 783. Only from
    // the last column does a new page begin.
    if (ColumnIndex < Columns - 1) {
        ShowBand(Bands[btColumnFooter]);
        ++ColumnIndex;
        ColumnX += PageColumnWidth + ColumnGap;
        CurY = FreshY = ColumnTopY;
        showStarting(Bands[btColumnHeader]);
    } else {
        startNewPage();
    }
    // Group headers flagged to repeat are shown again in chain order up to the band that broke,
    // each with NoReset set while it shows.
    for (TfrBand* g = Bands[btGroupHeader]; g && g != band; g = g->Next) {
        if (!BandInUse(g) || !(g->Flags & bfRepeatHeader) || SuppressRepeats) continue;
        g->NoReset = true;
        showStarting(g);
        g->NoReset = false;
    }
    if (band && isDataType(band->BandType) && band->HeaderBand && (band->HeaderBand->Flags & bfRepeatHeader))
        showStarting(band->HeaderBand);
    CurrentBand = current;
}

void TfrPage::FinishPages() {
    const bool breaking = Breaking;
    Breaking = true;
    ScopeExit back([&] { Breaking = breaking; });
    // Footers print from the first column's position.
    ColumnIndex = 0;
    ColumnX = LeftLimit();
    TfrBand* footer = Bands[btPageFooter];
    // On the first page, footers print only when flagged bfOnFirstPage. Either way, PageIndex ends
    // at the page count.
    if (PageIndex != 0 || (footer && (footer->Flags & bfOnFirstPage))) {
        while (PageIndex < OutputReport->EMFPages.Count()) {
            // Skipped for a page appended onto one whose footer already printed.
            if (!(AppendToPrevious && AppendFooterDone)) {
                if (CurrentReport && CurrentReport->OnEndPage) CurrentReport->OnEndPage(PageIndex);
                if (OutputReport != CurrentReport && OutputReport->OnEndPage) OutputReport->OnEndPage(PageIndex);
                ShowBand(footer);
            }
            ++PageIndex;
        }
    }
    PageIndex = OutputReport->EMFPages.Count();
}

bool TfrPage::Replay() {
    // Replays entries from ReplayIndex. A show that returns true stops the replay without
    // advancing ReplayIndex, so the next call resumes at the same entry.
    while (ReplayIndex < int(ReplayList.size())) {
        const ReplayEntry e = ReplayList[size_t(ReplayIndex)];
        switch (e.Operation) {
        case 0:
            if (!SuspendedBand) {
                if (e.Band->Show()) return true;
            } else {
                // A band whose own sub-reports waited for the host's page
                // break goes on with them on the new page.
                SuspendedBand->runSubReports(true);
                // Once the suspended band's sub-reports finish, the entry counts as done and the
                // replay moves on.
                if (SuspendedBand) return true;
            }
            break;
        case 1:
            e.Band->DataSet->MoveFirst();
            e.Band->LineNumber = 1;
            break;
        // Mirrors runDataLevel's move to the next record with its counters, but without
        // FormNewPage breaks.
        case 2:
            e.Band->DataSet->MoveNext();
            ++CurrentNumber;
            ++e.Band->LineThroughNumber;
            ++e.Band->LineNumber;
            break;
        }
        ++ReplayIndex;
    }
    return false;
}
