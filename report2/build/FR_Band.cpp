#include "report2/build/FR_Band.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "Application.h"
#include "BuildCeilings.h"
#include "Gbk.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

TfrBand* CurrentBand = nullptr;
TfrBand* AggregateSourceBand = nullptr;
bool CountingPass = false;
bool DialogCancelled = false;
int ScriptModalResult = 0;
TForm* RunningDialog = nullptr;
bool AppendToPrevious = false, AppendFooterDone = false;
int AppendY = 0, AppendBottomY = 0;
std::vector<TfrView*> ViewNotifyList;

namespace {

bool isDataBand(int t) { return t == btMasterData || t == btDetailData || t == btSubDetailData; }
bool keepsPosition(int t) { return t == btPageFooter || t == btOverlay || t == btNone; }

// Set while a band prints its cross columns.
bool crossInProgress = false;

// A key that begins with a column number ("0" for the template the
// columns copy).
bool isColumnKey(const std::string& key) {
    const std::string first = AggregateKeyField(key, 0);
    return !first.empty() && std::all_of(first.begin(), first.end(), ::isdigit);
}

Variant zeroIfClear(const Variant& v) { return VarIsClear(v) ? Variant(0) : v; }

Variant add(const Variant& a, const Variant& b) {
    if (VarIsOrdinal(a) && VarIsOrdinal(b)) return Variant((long long)(a.AsInt64() + b.AsInt64()));
    return Variant(a.AsDouble() + b.AsDouble());
}

int columnFooterHeight(TfrPage* page);

// Sums of places and heights are formed in 64 bits and held here: a
// script's heights, a stretched text of thousands of lines and the place
// on the page then never add up past an int, and nothing lands above a
// page's top by a sum that wrapped.
constexpr int64_t kFarthestSum = int64_t(1) << 30;
int heldSum(int64_t v) { return int(std::clamp(v, -kFarthestSum, kFarthestSum)); }

} // namespace

// Set while the report summary prints: the column footer's room is not kept
// free then, as nothing follows the summary in its column.
bool ColumnFooterIgnored = false;

namespace {
int columnFooterHeight(TfrPage* page) {
    TfrBand* f = page->Bands[btColumnFooter];
    return !ColumnFooterIgnored && TfrPage::BandInUse(f) ? f->Height : 0;
}
} // namespace

std::string AggregateKeyField(const std::string& key, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const size_t p = key.find('\1', start);
        if (p == std::string::npos) return "";
        start = p + 1;
    }
    const size_t end = key.find('\1', start);
    return end == std::string::npos ? "" : key.substr(start, end - start);
}

namespace {
// The object's text as the error box quotes it: a few hundred characters
// and then "…", since a box of a text of megabytes takes minutes to show
// and its button lies below any screen.
std::string quotedText(const TfrLines& memo) {
    constexpr size_t kMostCharacters = 300;
    std::string t;
    size_t characters = 0;
    for (const std::string& l : memo) {
        if (characters++ == kMostCharacters) return t + "…";
        t += "\r";
        for (size_t i = 0; i < l.size();) {
            const size_t start = i;
            Utf8Next(l, i);
            if (characters++ == kMostCharacters) return t + "…";
            t.append(l, start, i - start);
        }
    }
    return t;
}

std::string quotedName(const std::string& name) { return BuildCeilings::QuotedStart(name, BuildCeilings::MostQuotedName); }
} // namespace

void RecordBuildError(const std::string& message) {
    // A ceiling met inside an expression or a script says only what it
    // is, as the ceilings met between records do.
    if (message == BuildCeilings::TextMessage() || message == BuildCeilings::TextTotalMessage() ||
        message == BuildCeilings::TimeMessage()) {
        StopBuild(message);
        return;
    }
    if (EngineErrorFlag) return;
    // A build a person cancelled, or a script stopped, says nothing of
    // what failed while it wound down.
    if ((OutputReport && OutputReport->Terminated) || (CurrentReport && CurrentReport->Terminated)) return;
    EngineErrorFlag = true;
    std::string t = "计算时发生错误";
    if (CurrentView) t += quotedText(CurrentView->Memo);
    t += "\r\r报表: " + (CurrentReport ? quotedName(CurrentReport->Name()) : std::string()) + "\r";
    if (CurrentView) t += "对象: " + quotedName(CurrentView->Name) + "\r";
    t += "\r" + BuildCeilings::QuotedStart(message, BuildCeilings::MostQuotedMessage);
    EngineErrorText = t;
    if (OutputReport) OutputReport->Terminated = true;
    if (CurrentReport) CurrentReport->Terminated = true;
}

void StopBuild(const std::string& message) {
    if (EngineErrorFlag) return;
    EngineErrorFlag = true;
    // A ceiling's message may name a band.
    EngineErrorText = BuildCeilings::QuotedStart(message, BuildCeilings::MostQuotedMessage);
    if (OutputReport) OutputReport->Terminated = true;
    if (CurrentReport) CurrentReport->Terminated = true;
}

namespace {
bool clockRunning = false;
std::chrono::steady_clock::time_point clockStart;

BuildCeilings::TextTotal textTotal;

// The lines of every object of the reports being built and the values of
// every variable a script may set.
double textHeld() {
    std::vector<TfrReport*> reports;
    for (TfrReport* r : {CurrentReport, OutputReport}) {
        if (!r || std::find(reports.begin(), reports.end(), r) != reports.end()) continue;
        reports.push_back(r);
        if (auto* composite = dynamic_cast<TfrCompositeReport*>(r))
            for (TfrReport* part : composite->Reports)
                if (std::find(reports.begin(), reports.end(), part) == reports.end()) reports.push_back(part);
    }
    double bytes = ScriptVariables ? ScriptVariables->TextBytes() : 0;
    for (TfrReport* r : reports) {
        bytes += r->Dictionary.Variables.TextBytes();
        for (int i = 0; i < r->Pages.Count(); ++i)
            for (const auto& v : r->Pages[i]->Views) {
                for (const std::string& l : v->Memo) bytes += double(l.size()) + 1;
                for (const std::string& l : v->Memo1) bytes += double(l.size()) + 1;
            }
    }
    return bytes;
}
} // namespace

void StartBuildClock() {
    clockRunning = true;
    clockStart = std::chrono::steady_clock::now();
    textTotal.Reset();
}

void CountKeptText(double bytes) {
    if (clockRunning && bytes > 0 && !textTotal.Keeps(bytes, textHeld))
        throw EParserError(BuildCeilings::TextTotalMessage());
}

void StopBuildClock() { clockRunning = false; }

namespace {
bool outOfTimeAt(std::chrono::steady_clock::time_point now) {
    if (!clockRunning) return false;
    const std::chrono::duration<double> spent = now - clockStart;
    if (spent.count() <= BuildCeilings::MostBuildSeconds) return false;
    StopBuild(BuildCeilings::TimeMessage());
    return true;
}
} // namespace

bool BuildOutOfTime() { return outOfTimeAt(std::chrono::steady_clock::now()); }

bool BuildInterrupted() {
    // Asked at every record of a list of billions: the window at every
    // ask would cost more than the records.
    static std::chrono::steady_clock::time_point heard;
    // Outside a build (a designer working out a value) nothing is let
    // through: the window in hand is not waiting for a build.
    if (!clockRunning) return (CurrentReport && CurrentReport->Terminated) || (OutputReport && OutputReport->Terminated);
    const auto now = std::chrono::steady_clock::now();
    if (now - heard >= std::chrono::milliseconds(20)) {
        heard = now;
        Application->ProcessMessages();
    }
    outOfTimeAt(now);
    return (CurrentReport && CurrentReport->Terminated) || (OutputReport && OutputReport->Terminated);
}

bool PageLimitReached() {
    if (!OutputReport || OutputReport->EMFPages.Count() < BuildCeilings::MostPages) return false;
    StopBuild(BuildCeilings::PagesMessage());
    return true;
}

void ResolveDataSource(const std::string& text, TfrDataset*& source, bool& owned) {
    source = nullptr;
    owned = false;
    const std::string t = Trim(text);
    if (t.empty()) return;
    if (t[0] >= '1' && t[0] <= '9') {
        auto* ds = new TfrUserDataset(nullptr);
        ds->RangeEnd = reCount;
        ds->RangeEndCount = StrToIntDef(t, 0);
        source = ds;
        owned = true;
    } else if (CurrentReport) {
        source = dynamic_cast<TfrDataset*>(FindComponentByPath(dynamic_cast<TComponent*>(CurrentReport->Owner()), t));
    }
    if (source) source->BeginRun();
}

// ------------------------------------------------------------------ TfrBand

TfrBand::TfrBand(int bandType, TfrPage* page) : BandType(bandType), Page(page) {}

TfrBand::~TfrBand() { FreeDataSources(); }

void TfrBand::FreeDataSources() {
    if (DataSet) {
        DataSet->EndRun();
        if (OwnsDataSet) delete DataSet;
    }
    DataSet = nullptr;
    OwnsDataSet = false;
    if (CrossDataSet) {
        CrossDataSet->EndRun();
        if (OwnsCrossDataSet) delete CrossDataSet;
    }
    CrossDataSet = nullptr;
    OwnsCrossDataSet = false;
}

void TfrBand::SetDataSource(const std::string& text) {
    if (BandType == btGroupHeader) {
        GroupCondition = Trim(text);
        return;
    }
    if (text.find(';') == std::string::npos) ResolveDataSource(text, DataSet, OwnsDataSet);
    if (BandType == btMasterData && !DataSet && CurrentReport && CurrentReport->ReportType == rtSimple &&
        CurrentReport->Dataset) {
        DataSet = CurrentReport->Dataset;
        DataSet->BeginRun();
    }
}

void TfrBand::ChangeDataSource(const std::string& text) {
    PendingDataSource = text;
    DataSourcePending = true;
}

void TfrBand::StartRun() {
    if (!DataSourcePending) return;
    DataSourcePending = false;
    FreeDataSources();
    SetDataSource(PendingDataSource);
}

bool TfrBand::HasCrossObjects() const {
    for (TfrView* v : Views)
        if (v->ParentBand != this) return true;
    return false;
}

void TfrBand::memosForgetLastValue() {
    for (TfrView* v : Views)
        if (auto* m = dynamic_cast<TfrMemoView*>(v)) m->LastValue.clear();
}

bool TfrBand::Show() {
    TfrReport* report = CurrentReport;
    bool result = false;
    CurrentView = View;
    CurrentBand = this;
    NeededHeight = -1;
    NewPageRequests = NewColumnRequests = 0;
    if (report && report->OnBeginBand) report->OnBeginBand(this);

    TfrBand* previous = Page->PreviousBand;
    if (previous && previous != this && TfrPage::BandInUse(previous) && previous->ColumnCounter > 1) {
        // The unfinished row of band columns is closed once.
        Page->ColumnX = previous->ColumnStartX;
        Page->CurY = heldSum(int64_t(Page->CurY) + previous->Height);
        previous->ColumnCounter = 1;
    }

    KeepCurY = false;
    if (View) {
        View->Visible = Visible ? 0xFFFF : 0;
        View->Height = Height;
    }
    if (!SkipScript && !Script.empty() && EngineInterpreter) {
        try {
            EngineInterpreter->RunScript(Script);
        } catch (const Exception& e) {
            RecordBuildError(e.Message);
        }
    }
    SkipScript = false;
    if (View) {
        Visible = View->Visible != 0;
        Height = View->Height;
    }
    const int scriptY = Page->CurY;
    if (report && report->Terminated) return false;

    for (int i = 0; i < NewPageRequests; ++i) {
        Page->ColumnIndex = Page->Columns - 1;
        Page->NewColumn(this);
    }
    for (int i = 0; i < NewColumnRequests; ++i) Page->NewColumn(this);
    if (KeepCurY) Page->CurY = scriptY;
    CurrentBand = this;
    CurrentView = View;

    if (Visible) {
        if (BandType == btColumnHeader) Page->ColumnTopY = Page->CurY;
        if (BandType == btPageFooter) Top = Page->BottomY;
        if (TfrPage::BandInUse(this)) {
            NeededHeight = Height;
            // A band that does not fit an empty page prints there, cut at
            // its end: breaking would only make another empty page.
            if (!keepsPosition(BandType) && BandType != btColumnFooter && !Breaked &&
                int64_t(Page->CurY) + CalcHeight() > Page->BottomY && !Page->AtFreshStart()) {
                if (Page->IsSubReportPage) return true;
                Page->NewColumn(this);
                CurrentBand = this;
                CurrentView = View;
                result = true;
            }
            SubReportsFinished = true;
            if (isDataBand(BandType) && Next && !Next->DataSet && DataSet) {
                for (TfrBand* b = this; b; b = b->Next) {
                    CurrentBand = b;
                    b->Draw();
                }
                CurrentBand = this;
            } else {
                Draw();
                if (ChildBand && !(report && report->Terminated)) ChildBand->Show();
                CurrentBand = this;
                if (FormNewPage && !isDataBand(BandType) && BandType != btGroupHeader) Page->NewPage();
            }
            if (!SubReportsFinished) result = true;
        }
    } else {
        if (ChildBand && PrintChildIfInvisible) ChildBand->Show();
        CurrentBand = this;
        if (isDataBand(BandType)) AccumulateAggregates();
    }

    if (!NoReset) {
        if (BandType != btPageFooter || (OutputReport && OutputReport->EMFPages.Count() == PageIndex + 1))
            ResetGroupsAndAggregates();
    }
    if (report && report->OnEndBand) report->OnEndBand(this);
    return result;
}

int TfrBand::StretchedHeight() {
    savedHeights_.clear();
    for (size_t i = 0; i < Views.size(); ++i) savedHeights_.emplace_back(int(i), Views[i]->Height);
    auto measure = [this](bool crossToo) {
        int h = Height;
        for (TfrView* v : Views) {
            if (v->ParentBand != this && !crossToo) continue;
            auto* s = dynamic_cast<TfrStretcheable*>(v);
            if (s && v->Stretched() && v->Height > 0) {
                CurrentView = v;
                h = std::max(h, heldSum(int64_t(v->Top) + s->MeasureHeight()));
            }
        }
        return h;
    };
    int h = Height;
    TfrBand* data = Page->Bands[btCrossData];
    if (HasCrossObjects() && BandType != btPageFooter && !crossInProgress) {
        // The tallest column decides: every record of the cross source is
        // measured with the band's own objects and the cross ones.
        Page->CrossColumnNumber = 1;
        if (CurrentReport && CurrentReport->OnBeginColumn) CurrentReport->OnBeginColumn(this);
        TfrDataset* source = TfrPage::BandInUse(data) ? crossSource() : nullptr;
        if (source) {
            for (source->MoveFirst(); !source->AtEnd(); source->MoveNext()) {
                if (OutputReport && OutputReport->Terminated) break;
                int w = data->Width;
                if (CurrentReport && CurrentReport->OnPrintColumn) CurrentReport->OnPrintColumn(Page->CrossColumnNumber, w);
                h = std::max(h, measure(true));
                ++Page->CrossColumnNumber;
            }
        } else {
            h = measure(true);
        }
    } else {
        h = measure(false);
    }
    CurrentView = View;
    NeededHeight = h;
    return h;
}

int TfrBand::CalcHeight() {
    if (isDataBand(BandType) && Next && !Next->DataSet) {
        int64_t h = 0;
        for (TfrBand* b = this; b; b = b->Next) {
            b->NeededHeight = b->Height;
            h += b->Stretched ? b->StretchedHeight() : b->Height;
        }
        return heldSum(h);
    }
    if (!ChildBand) {
        NeededHeight = Height;
        return Stretched ? StretchedHeight() : Height;
    }
    int64_t h = 0;
    for (TfrBand* b = this; b; b = b->ChildBand) {
        if (!b->Visible) continue;
        b->NeededHeight = b->Height;
        h += b->Stretched ? b->StretchedHeight() : b->Height;
        if (b->ChildBand == this) break;
    }
    return heldSum(h);
}

bool TfrBand::CheckRoom(int y, int height, bool allowBreak) {
    if (BandType == btColumnFooter) return false;
    if (int64_t(Page->BottomY) >= int64_t(y) + height + columnFooterHeight(Page)) return false;
    if (allowBreak && !Page->AtFreshStart()) {
        Page->NewColumn(this);
        CurrentBand = this;
        CurrentView = View;
    }
    return true;
}

void TfrBand::WriteObject(TfrView* v) {
    if (v->ParentBand != this || v->Typ == gtSubReport) return;
    auto* memo = dynamic_cast<TfrMemoView*>(v);
    try {
        if (Breaked || !CountingPass) {
            writeAt(v, Page->ColumnX - Page->LeftLimit(), Top);
        } else if (memo && memo->DrawMode != 0) {
            memo->DrawMode = 0;
        } else if (!v->Script.empty() && EngineInterpreter) {
            CurrentView = v;
            EngineInterpreter->RunScript(v->Script);
        }
    } catch (const Exception& e) {
        CurrentView = v;
        RecordBuildError(e.Message);
    }
}

void TfrBand::writeAt(TfrView* v, int dx, int dy) {
    if (!OutputReport || PageIndex < 0 || PageIndex >= OutputReport->EMFPages.Count()) return;
    // Alignment may move or size the object for its record: the design
    // comes back whole, not by taking the offset off again.
    const int left = v->Left, top = v->Top, width = v->Width, height = v->Height;
    // What a page holds of a record stands within a page's reach: a text
    // stretched over thousands of lines in a band that may not split
    // prints cut at the page's end, and is not a box millions of pixels
    // tall that every drawing of the page would scale.
    constexpr int64_t far = BuildCeilings::FarthestPixels;
    v->SetBounds(int(std::clamp(int64_t(left) + dx, -far, far)), int(std::clamp(int64_t(top) + dy, -far, far)),
                 int(std::clamp<int64_t>(width, -far, far)), int(std::clamp<int64_t>(height, -far, far)));
    ScopeExit back([&] { v->SetBounds(left, top, width, height); });
    TfrEMFPages& pages = OutputReport->EMFPages;
    // The record gathers apart and goes to the page whole. A script run
    // while the object writes itself may write others: each writing has a
    // buffer of its own.
    static std::vector<std::unique_ptr<TfrRecordStream>> records;
    static size_t depth = 0;
    if (records.size() <= depth) records.push_back(std::make_unique<TfrRecordStream>());
    TfrRecordStream& record = *records[depth++];
    ScopeExit up([] { --depth; });
    const int index = PageIndex;
    record.Start(pages.OpenPage(index).Size());
    v->WritePrepared(record);
    if (record.Bytes().empty() || index >= pages.Count()) return;
    // Opened again: a script the object ran may have shown a band that
    // started a page, and the build packs the pages it moves on from.
    TMemoryStream& s = pages.OpenPage(index);
    s.SetPosition(s.Size());
    s.WriteBuffer(record.Bytes());
    pages.CountWritten(int64_t(record.Bytes().size()));
    CheckByteCeilings(pages, s.Size());
}

void CheckByteCeilings(const TfrEMFPages& pages, int64_t pageBytes) {
    if (EngineErrorFlag) return;
    if (pageBytes > BuildCeilings::MostPageBytes)
        StopBuild(BuildCeilings::PageBytesMessage());
    else if (pages.HeldBytes() > BuildCeilings::MostHeldBytes)
        StopBuild(BuildCeilings::HeldBytesMessage());
    else if (pages.WrittenBytes() > BuildCeilings::MostWrittenBytes)
        StopBuild(BuildCeilings::WrittenBytesMessage());
}

bool TfrBand::DrawObjects() {
    const int startY = Page->CurY;
    for (size_t i = 0; i < Views.size(); ++i) {
        if (OutputReport && OutputReport->Terminated) break;
        TfrView* v = Views[i];
        if (v->Typ == gtSubReport && v->Visible) {
            if (SubReportsRunning) return false;
            FirstSubReport = int(i);
            const int pages = OutputReport ? OutputReport->EMFPages.Count() : 0;
            startSubReports();
            runSubReports();
            if (OutputReport && OutputReport->EMFPages.Count() == pages)
                Page->CurY = std::max(Page->CurY, heldSum(int64_t(startY) + Height));
            return true;
        }
        WriteObject(v);
    }
    return false;
}

std::vector<TfrPage*> TfrBand::subPages() const {
    std::vector<TfrPage*> pages;
    for (size_t i = size_t(std::max(0, FirstSubReport)); i < Views.size(); ++i) {
        auto* s = dynamic_cast<TfrSubReportView*>(Views[i]);
        if (!s || !s->Visible || !CurrentReport || s->SubPage < 0 || s->SubPage >= CurrentReport->Pages.Count())
            pages.push_back(nullptr);
        else
            pages.push_back(CurrentReport->Pages[s->SubPage]);
    }
    return pages;
}

// Each sub-page runs once to record what it would show; the records are
// then shown beside each other, band by band, breaking the host's page
// when one does not fit and going on there.
void TfrBand::startSubReports() {
    const std::vector<TfrPage*> pages = subPages();
    SubReportDone.assign(pages.size(), false);
    for (size_t k = 0; k < pages.size(); ++k) {
        TfrPage* sub = pages[k];
        if (!sub || !sub->Prepared || sub == Page) {
            SubReportDone[k] = true;
            continue;
        }
        TfrView* v = Views[size_t(FirstSubReport) + k];
        sub->ClearReplayList();
        sub->Recording = true;
        TfrPage* current = CurrentPage;
        CurrentPage = sub;
        sub->RunPage();
        CurrentPage = current;
        sub->Recording = false;
        sub->CurY = v->Top + Top;
        sub->BottomY = Page->BottomY;
        sub->ColumnX = Page->ColumnX + v->Left;
        sub->MarginsOn = Page->MarginsOn;
        sub->Margins = Page->Margins;
        sub->Columns = 1;
        sub->ReplayIndex = 0;
        sub->SuspendedBand = nullptr;
        // Standing where the host's page is still empty, the sub-report's
        // first band prints there even when it cannot fit.
        sub->FreshY = Page->AtFreshStart() ? sub->CurY : INT_MIN;
    }
    Page->SuspendedBand = nullptr;
    SubReportsRunning = true;
}

void TfrBand::runSubReports(bool resuming) {
    const std::vector<TfrPage*> pages = subPages();
    bool first = !resuming;
    do {
        if (!first)
            for (size_t k = 0; k < pages.size(); ++k)
                if (!SubReportDone[k]) {
                    pages[k]->CurY = Page->CurY;
                    pages[k]->BottomY = Page->BottomY;
                    pages[k]->FreshY = Page->AtFreshStart() ? Page->CurY : INT_MIN;
                }
        first = false;
        SubReportsFinished = true;
        SubReportBottom = Page->CurY;
        for (size_t k = 0; k < pages.size(); ++k) {
            if (SubReportDone[k]) continue;
            TfrPage* current = CurrentPage;
            CurrentPage = pages[k];
            const bool waits = pages[k]->Replay();
            CurrentPage = current;
            if (waits) {
                SubReportsFinished = false;
            } else {
                SubReportDone[k] = true;
                SubReportBottom = std::max(SubReportBottom, pages[k]->CurY);
            }
        }
        if (!SubReportsFinished) {
            if (Page->IsSubReportPage) {
                Page->SuspendedBand = this;
                return;
            }
            if (Page->Breaking) {
                // Shown while the host's page starts, the band cannot break
                // it: its sub-reports go on once that start is complete.
                int lowest = SubReportBottom;
                for (size_t k = 0; k < pages.size(); ++k)
                    if (!SubReportDone[k]) lowest = std::max(lowest, pages[k]->CurY);
                Page->CurY = lowest;
                Page->DeferredBands.push_back(this);
                return;
            }
            SkipScript = true;
            const int before = OutputReport ? OutputReport->EMFPages.Count() : 0;
            Page->NewPage();
            CurrentBand = this;
            // Past the page limit the build stops: nothing more to print.
            if ((OutputReport ? OutputReport->EMFPages.Count() : 0) == before) break;
        }
    } while (!SubReportsFinished && !(OutputReport && OutputReport->Terminated));
    for (TfrPage* p : pages)
        if (p) p->ClearReplayList();
    Page->CurY = SubReportBottom;
    Page->SuspendedBand = nullptr;
    SubReportsRunning = false;
}

void TfrBand::Draw() {
    if (!TfrPage::BandInUse(this)) return;
    const int oldTop = Top;
    bool tookOver = false;
    if (!keepsPosition(BandType)) Top = Page->CurY;
    if (Stretched) {
        if (NeededHeight < 0 || savedHeights_.empty()) StretchedHeight();
        const int h = NeededHeight;
        if (Height < h) {
            for (TfrView* v : Views) {
                auto* s = dynamic_cast<TfrStretcheable*>(v);
                if (s && v->ParentBand == this && v->Stretched() && v->Height > 0) v->Height = h - v->Top;
            }
        }
        DrawnHeight = h;
        if (!Breaked && !keepsPosition(BandType)) {
            CheckRoom(Top, h, true);
            Top = Page->CurY;
        }
        if (Breaked) {
            DrawSplit();
        } else {
            tookOver = DrawObjects();
            if (!tookOver && HasCrossObjects() && BandType != btPageFooter && !crossInProgress) DrawCrossColumns();
        }
        for (auto [i, height] : savedHeights_) Views[size_t(i)]->Height = height;
        savedHeights_.clear();
        if (!Breaked && !tookOver && !keepsPosition(BandType)) Page->CurY = heldSum(int64_t(Page->CurY) + h);
    } else {
        if (!keepsPosition(BandType) && !Breaked) {
            CheckRoom(Top, Height, true);
            Top = Page->CurY;
        }
        if (Breaked) {
            DrawnHeight = NeededHeight < 0 ? Height : NeededHeight;
            DrawSplit();
        } else {
            tookOver = DrawObjects();
            if (!tookOver && HasCrossObjects() && BandType != btPageFooter && !crossInProgress) DrawCrossColumns();
            if (!keepsPosition(BandType) && !tookOver) Page->CurY = heldSum(int64_t(Page->CurY) + Height);
        }
        savedHeights_.clear();
    }

    if (Page->PreviousBand != this) ColumnCounter = 1;
    Page->PreviousBand = this;
    if (View && View->Columns > 1 && View->NewColumnAfter == 1) {
        if (ColumnCounter == 1) ColumnStartX = Page->ColumnX;
        const int old = ColumnCounter++;
        if (ColumnCounter > View->Columns) {
            Page->ColumnX = ColumnStartX;
            ColumnCounter = 1;
        } else {
            Page->ColumnX = heldSum(int64_t(View->ColumnWidth + View->ColumnGap) * old + ColumnStartX);
            Page->CurY = heldSum(int64_t(Page->CurY) - (NeededHeight < 0 ? Height : NeededHeight));
        }
    }
    Top = oldTop;
    if (isDataBand(BandType)) AccumulateAggregates();
}

// A text splits between its lines: each page takes the whole lines its
// room holds, in a box as tall as that room, and the rest goes on at the
// top of the next page, so that every line prints once, in order, and no
// box is less than its lines. Other objects split by pixels as before, or
// move whole to the next page. An object below a text waits for the text
// to end and keeps its distance from it.
void TfrBand::DrawSplit() {
    struct Item {
        TfrView* View;
        int Top, Height;
        // Where the object stands on the page being filled, from the
        // band's top there; below 0 when part of it printed already.
        int At;
        bool Pending = true;
        // A text split by its lines, and whether a part of it printed.
        TfrMemoView* Text = nullptr;
        bool Started = false;
        // The texts this object stands below, by index.
        std::vector<size_t> Below;
    };
    std::vector<Item> items;
    for (TfrView* v : Views)
        if (v->ParentBand == this && v->Typ != gtSubReport) items.push_back({v, v->Top, v->Height, v->Top});

    if (!CheckRoom(Top, DrawnHeight, false)) {
        DrawObjects();
    } else {
        for (Item& it : items)
            if (auto* s = dynamic_cast<TfrStretcheable*>(it.View)) {
                s->PrintedHeight = 0;
                if (auto* m = dynamic_cast<TfrMemoView*>(s)) {
                    // A text the band's height was worked out from is
                    // measured already: its lines stand ready.
                    if (m->DrawMode == 0) {
                        CurrentView = m;
                        it.View->Height = std::max(it.View->Height, m->MeasureHeight());
                        it.Height = it.View->Height;
                    }
                    if (m->Visible && !m->Memo1.empty()) it.Text = m;
                }
            }
        for (Item& o : items)
            for (size_t k = 0; k < items.size(); ++k) {
                const Item& t = items[k];
                if (&t != &o && t.Text && int64_t(o.Top) >= int64_t(t.Top) + t.Height &&
                    o.View->Left >= t.View->Left && int64_t(o.View->Left) <= int64_t(t.View->Left) + t.View->Width)
                    o.Below.push_back(k);
            }
        auto waits = [&](const Item& o) {
            return std::any_of(o.Below.begin(), o.Below.end(), [&](size_t k) { return items[k].Pending; });
        };
        auto write = [&](TfrView* v, int top, int height, bool part) {
            const int t = v->Top, h = v->Height;
            v->Top = top;
            v->Height = height;
            if (part)
                if (auto* s = dynamic_cast<TfrStretcheable*>(v)) s->DrawMode = 2;
            WriteObject(v);
            v->Top = t;
            v->Height = h;
        };
        // On a page that holds nothing yet an object too tall for it
        // prints cut there: moving it on would leave this page empty.
        bool freshPage = Page->AtFreshStart(), broke = false;
        // The room of the last fresh page that could place nothing.
        int64_t emptyRoom = INT64_MIN;
        int lowest = 0;
        bool pending = true;
        while (pending && !(OutputReport && OutputReport->Terminated)) {
            const int r = heldSum(int64_t(Page->BottomY) - columnFooterHeight(Page) - Top - 2);
            if (broke) {
                // A page that would hold only the band's blank room between
                // two of its objects is left out: the rest starts at the
                // top of this page.
                int first = INT_MAX;
                for (const Item& it : items)
                    if (it.Pending && !waits(it) && !it.Started) first = std::min(first, it.At);
                if (first != INT_MAX && first >= r && first > 0)
                    for (Item& it : items)
                        if (it.Pending && !waits(it) && !it.Started) it.At -= first;
            }
            lowest = 0;
            bool progressed = false;
            std::vector<bool> handled(items.size(), false);
            // A text that ends here lets the objects below it go on at
            // once: the page is gone over again until nothing changes.
            for (bool again = true; again;) {
                again = false;
                for (size_t n = 0; n < items.size(); ++n) {
                    Item& it = items[n];
                    if (!it.Pending || handled[n] || waits(it)) continue;
                    handled[n] = true;
                    TfrView* v = it.View;
                    const int y = it.At, h = it.Height;
                    if (TfrMemoView* m = it.Text) {
                        if (!it.Started && y >= r) continue;
                        if (!it.Started && int64_t(y) + h < r) {
                            write(v, y, h, false);
                            lowest = std::max(lowest, y + h);
                        } else {
                            const int top = it.Started ? 0 : std::max(0, y);
                            const int room = r - top + 1;
                            const size_t left = m->LinesLeft();
                            const size_t fits = room > 0 ? m->LinesFitting(room) : 0;
                            if (fits == 0) {
                                // Not a whole line here: on to the next page,
                                // or, on a fresh one, see below.
                                if (!it.Started) it.At = r;
                                continue;
                            }
                            progressed = true;
                            if (fits < left) {
                                write(v, top, room, true);
                                it.Started = true;
                                lowest = std::max(lowest, top + room);
                                continue;
                            }
                            const int height = int(std::min<int64_t>(
                                room, std::max<int64_t>(m->PartHeight(left), int64_t(m->RestHeight()) + 2 * v->GapY + 1)));
                            write(v, top, height, true);
                            const int end = top + height;
                            lowest = std::max(lowest, end);
                            // What stood below the text keeps its distance
                            // below where the text ended.
                            for (Item& o : items)
                                if (o.Pending && std::find(o.Below.begin(), o.Below.end(), n) != o.Below.end())
                                    o.At = heldSum(int64_t(end) + o.Top - (int64_t(it.Top) + it.Height));
                        }
                        it.Pending = false;
                        progressed = true;
                        again = true;
                        continue;
                    }
                    auto* s = dynamic_cast<TfrStretcheable*>(v);
                    if (y >= 0 && y < r && int64_t(y) + h < r) {
                        write(v, y, h, s && s->PrintedHeight > 0);
                        lowest = std::max(lowest, y + h);
                        it.Pending = false;
                        progressed = true;
                    } else if (y >= 0 && y < r) {
                        const int part = r - y + 1;
                        if (s) {
                            if (s->MinSplitHeight() < part || (freshPage && y == 0)) {
                                s->PrintedHeight = heldSum(int64_t(s->PrintedHeight) + part);
                                write(v, y, part, true);
                                progressed = true;
                            }
                        } else if (freshPage && y == 0) {
                            // Taller than an empty page: it prints cut at the
                            // page's end rather than opening pages without end.
                            write(v, y, h, false);
                            lowest = std::max(lowest, r);
                            it.Pending = false;
                            progressed = true;
                        } else {
                            it.At = r;
                        }
                    } else if (y < 0 && s && int64_t(y) + h >= 0 && r > 0) {
                        if (int64_t(y) + h >= r) {
                            s->PrintedHeight = heldSum(int64_t(s->PrintedHeight) + r);
                            write(v, 0, r, true);
                            progressed = true;
                        } else {
                            const int rest = heldSum(int64_t(s->RestHeight()) + 2 * v->GapY + 1);
                            s->PrintedHeight = heldSum(int64_t(s->PrintedHeight) + rest - 1);
                            write(v, 0, rest, true);
                            lowest = std::max(lowest, rest);
                            it.Pending = false;
                            progressed = true;
                        }
                    } else if (y < 0 && freshPage && !s && int64_t(y) + h >= 0) {
                        it.Pending = false;
                    }
                }
            }
            for (Item& it : items)
                if (it.Pending && !waits(it)) it.At = it.Started ? 0 : heldSum(int64_t(it.At) - r);
            pending = std::any_of(items.begin(), items.end(), [](const Item& it) { return it.Pending; });
            if (!pending) break;
            if (freshPage && !progressed) {
                // A fresh page that placed nothing: when no page after it
                // has more room (it has no more than the last such page),
                // nothing of the band would ever print, and breaking again
                // would only add empty pages.
                if (r <= emptyRoom) {
                    StopBuild("页面没有可打印的高度: " + Name);
                    break;
                }
                emptyRoom = r;
            }
            const int pages = OutputReport ? OutputReport->EMFPages.Count() : 0, column = Page->ColumnIndex;
            Page->NewColumn(this);
            CurrentBand = this;
            CurrentView = View;
            // A break refused (inside another) leaves the rest unprinted
            // rather than writing it over what stands there.
            if ((OutputReport ? OutputReport->EMFPages.Count() : 0) == pages && Page->ColumnIndex == column) break;
            Top = Page->CurY;
            freshPage = broke = true;
        }
        DrawnHeight = lowest;
    }
    for (Item& it : items) {
        it.View->Top = it.Top;
        it.View->Height = it.Height;
        if (auto* s = dynamic_cast<TfrStretcheable*>(it.View)) s->DrawMode = 0;
    }
    Page->CurY = heldSum(int64_t(Page->CurY) + DrawnHeight);
}

// ------------------------------------------------------------ cross columns

TfrDataset* TfrBand::crossSource() {
    TfrBand* data = Page->Bands[btCrossData];
    return data && data->DataSet ? data->DataSet : CrossDataSet;
}

namespace {
void runBandScript(TfrBand* b) {
    CurrentBand = b;
    CurrentView = b->View;
    if (b->Script.empty() || !EngineInterpreter) return;
    try {
        EngineInterpreter->RunScript(b->Script);
    } catch (const Exception& e) {
        RecordBuildError(e.Message);
    }
}
} // namespace

void TfrBand::DrawCrossColumns() {
    TfrReport* report = CurrentReport;
    TfrBand* header = Page->Bands[btCrossHeader];
    TfrBand* data = Page->Bands[btCrossData];
    TfrBand* footer = Page->Bands[btCrossFooter];
    Page->CrossColumnNumber = 1;
    int x = 0;
    const int savedIndex = PageIndex;
    crossFirstPage_ = PageIndex;
    crossInProgress = true;
    ScopeExit done([&] {
        PageIndex = savedIndex;
        crossInProgress = false;
        CurrentBand = this;
        CurrentView = View;
    });
    if (report && report->OnBeginColumn) report->OnBeginColumn(this);
    auto stopped = [report] { return (report && report->Terminated) || BuildInterrupted(); };

    if (TfrPage::BandInUse(header)) {
        runBandScript(header);
        DrawCrossObjects(header, header->Left);
        x = header->Left + header->Width;
    }
    if (TfrPage::BandInUse(data) && !stopped()) {
        if (x == 0) x = data->Left;
        data->StartRun();
        TfrDataset* source = crossSource();
        if (source) {
            source->MoveFirst();
            // A footer under a cross source that ran out with the last
            // record still gets as many columns as the widest row had.
            TfrDataset* spare = nullptr;
            bool owned = false;
            if (BandType == btMasterFooter && source->AtEnd() && data->MaxCrossColumns > 0) {
                ResolveDataSource(IntToStr(data->MaxCrossColumns), spare, owned);
                if (spare) {
                    spare->MoveFirst();
                    source = spare;
                }
            }
            while (!source->AtEnd() && !stopped()) {
                int w = data->Width;
                if (report && report->OnPrintColumn) report->OnPrintColumn(Page->CrossColumnNumber, w);
                data->Width = w;
                runBandScript(data);
                CrossPageBreak(x, data->Width);
                DrawCrossObjects(data, x);
                CurrentBand = data;
                data->AccumulateAggregates();
                if (isDataBand(BandType)) AccumulateAggregates();
                x += data->Width;
                ++Page->CrossColumnNumber;
                source->MoveNext();
            }
            data->MaxCrossColumns = std::max(data->MaxCrossColumns, source->RecNo);
            if (spare) {
                spare->EndRun();
                if (owned) delete spare;
            }
        }
    }
    if (TfrPage::BandInUse(footer) && !stopped()) {
        if (x == 0) x = footer->Left;
        runBandScript(footer);
        CrossPageBreak(x, footer->Width);
        DrawCrossObjects(footer, x);
        footer->ResetGroupsAndAggregates();
    }
}

void TfrBand::CrossPageBreak(int& x, int w) {
    if (x + w <= Page->RightLimit()) return;
    x = Page->LeftLimit();
    ++PageIndex;
    if (OutputReport && PageIndex >= OutputReport->EMFPages.Count()) {
        if (PageLimitReached()) return;
        TfrBand* band = CurrentBand;
        const int y = Page->CurY;
        const bool breaking = Page->Breaking;
        Page->Breaking = true;
        ScopeExit back([&] { Page->Breaking = breaking; });
        OutputReport->EMFPages.Add(Page);
        Page->ShowBand(Page->Bands[btOverlay]);
        TfrBand* pageHeader = Page->Bands[btPageHeader];
        if (!(crossFirstPage_ == 0 && pageHeader && !(pageHeader->Flags & bfOnFirstPage))) {
            Page->CurY = Page->TopLimit();
            Page->ShowBand(pageHeader);
        }
        Page->CurY = y;
        CurrentBand = band;
        if (CurrentReport) CurrentReport->DoProgress(PageIndex);
    }
    TfrBand* header = Page->Bands[btCrossHeader];
    if (TfrPage::BandInUse(header) && (header->Flags & bfRepeatHeader)) {
        DrawCrossObjects(header, x);
        x += header->Width;
    }
}

void TfrBand::DrawCrossObjects(TfrBand* cross, int x) {
    cross->LineNumber = LineNumber;
    cross->LineThroughNumber = LineThroughNumber;
    if (cross->BandType == btCrossData) cross->AggregateSource = this;
    CurrentBand = cross;
    for (TfrView* v : cross->Views) {
        if (std::find(Views.begin(), Views.end(), v) == Views.end()) continue;
        CurrentView = v;
        try {
            if (!CountingPass)
                writeAt(v, x, Top);
            else if (!v->Script.empty() && EngineInterpreter)
                EngineInterpreter->RunScript(v->Script);
        } catch (const Exception& e) {
            RecordBuildError(e.Message);
            break;
        }
    }
}

// ------------------------------------------------------------- aggregates

void TfrBand::SetAggregate(const std::string& key, const Variant& value) {
    for (Accumulator& a : Aggregates)
        if (a.Key == key) return;
    Aggregates.push_back({key, value, 0});
}

Variant TfrBand::GetAggregate(const std::string& key) {
    for (Accumulator& a : Aggregates) {
        if (a.Key != key) continue;
        if (a.Count == 0) return Variant(0);
        if (AggregateKeyField(key, isColumnKey(key) ? 2 : 1) == std::string(1, agAvg))
            return Variant(a.Value.AsDouble() / a.Count);
        return a.Value;
    }
    return Variant(0);
}

void TfrBand::AccumulateAggregates() {
    if (Aggregates.empty()) {
        ++AggregatedRecords;
        return;
    }
    TfrBand* band = CurrentBand;
    CurrentBand = this;
    // A band with cross objects keeps its column keys apart: inside the
    // cross columns only those of the current column take the record,
    // each column's copy made from the template "0" when first met;
    // outside them only the keys without a column.
    const bool cross = HasCrossObjects();
    const std::string column = IntToStr(Page->CrossColumnNumber);
    if (cross && crossInProgress) {
        const size_t n = Aggregates.size();
        for (size_t i = 0; i < n; ++i) {
            if (AggregateKeyField(Aggregates[i].Key, 0) != "0") continue;
            const std::string copy = column + Aggregates[i].Key.substr(1);
            if (std::none_of(Aggregates.begin(), Aggregates.end(), [&](const Accumulator& a) { return a.Key == copy; }))
                Aggregates.push_back({copy, Variant(), 0});
        }
    }
    std::string previousExpression;
    Variant previous;
    bool havePrevious = false;
    for (Accumulator& a : Aggregates) {
        const bool columnKey = isColumnKey(a.Key);
        if (cross && (columnKey != crossInProgress || (columnKey && AggregateKeyField(a.Key, 0) != column))) continue;
        const int o = columnKey ? 1 : 0;
        const std::string codeField = AggregateKeyField(a.Key, 1 + o);
        const char code = codeField.empty() ? 0 : codeField[0];
        const std::string expression = AggregateKeyField(a.Key, 2 + o);
        const std::string flag = AggregateKeyField(a.Key, 3 + o);
        Variant v;
        if (code != agCount) {
            if (havePrevious && expression == previousExpression) {
                v = previous;
            } else {
                try {
                    if (a.Postfix.empty()) a.Postfix = EngineParser->CompileToPostfix(expression);
                    v = zeroIfClear(EngineParser->EvaluatePostfix(a.Postfix));
                } catch (const Exception& e) {
                    RecordBuildError(e.Message);
                    break;
                }
                previous = v;
                previousExpression = expression;
                havePrevious = true;
            }
        }
        if (!Visible && flag != "1") continue;
        switch (code) {
        case agSum:
        case agAvg: a.Value = a.Count == 0 ? add(Variant(0), v) : add(a.Value, v); break;
        case agMin:
            if (a.Count == 0 || VarCompareValue(v, a.Value) < 0) a.Value = v;
            break;
        case agMax:
            if (a.Count == 0 || VarCompareValue(v, a.Value) > 0) a.Value = v;
            break;
        case agCount: a.Value = Variant(a.Count + 1); break;
        default: break;
        }
        ++a.Count;
    }
    ++AggregatedRecords;
    CurrentBand = band;
}

void TfrBand::ResetGroupsAndAggregates() {
    if (BandType == btGroupHeader) {
        for (TfrBand* g = this; g; g = g->NextGroup) {
            try {
                g->LastGroupValue = g->GroupCondition.empty() ? Variant(0) : EngineParser->Evaluate(g->GroupCondition);
            } catch (const Exception& e) {
                RecordBuildError(e.Message);
                return;
            }
        }
        return;
    }
    if (!AggregateSource) return;
    for (Accumulator& a : AggregateSource->Aggregates) {
        const std::string first = AggregateKeyField(a.Key, 0);
        const bool columnKey = !first.empty() && std::all_of(first.begin(), first.end(), ::isdigit);
        if (SameText(columnKey ? AggregateKeyField(a.Key, 1) : first, Name)) {
            a.Value = Variant();
            a.Count = 0;
        }
    }
    AggregateSource->AggregatedRecords = 0;
}
