// The run-time bands of a build: one chain per band type on every report
// page, made from the page's band objects when a build starts. A band shows
// itself at the page's current height (running its script, measuring its
// stretched objects, breaking the column or page when it does not fit,
// splitting itself over pages when it may), writes its objects into the
// prepared page being filled, prints its child band and its band columns,
// keeps its group value and the accumulators of the aggregates it feeds.
//
// Aggregates are keyed by fields each followed by the character of code 1:
// the showing band's name, the function's code (11 SUM, 12 MIN, 13 MAX,
// 14 AVG, 15 COUNT), the expression and the flag ("1" counts records of
// an invisible data band too).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Variants.h"
#include "report2/model/FR_Class.h"

class TfrDataset;
class TfrEMFPages;
class TfrPage;
class TfrReport;

enum : uint16_t {
    bfStretched = 0x01,
    bfFormNewPage = 0x02,
    bfPrintIfSubsetEmpty = 0x04,
    bfBreaked = 0x08,
    bfOnFirstPage = 0x10,
    bfOnLastPage = 0x20,
    bfRepeatHeader = 0x40,
    bfPrintChildIfInvisible = 0x80,
};

enum : char { agSum = 11, agMin = 12, agMax = 13, agAvg = 14, agCount = 15 };

class TfrBand : public TObject {
public:
    TfrBand(int bandType, TfrPage* page);
    ~TfrBand() override;
    std::string ClassName() const override { return "TfrBand"; }

    int BandType = btNone;
    TfrPage* Page = nullptr;
    TfrBandView* View = nullptr;
    uint16_t Flags = 0;
    std::string Name;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Stretched = false, FormNewPage = false, PrintIfSubsetEmpty = false, Breaked = false,
         PrintChildIfInvisible = false;
    std::vector<TfrView*> Views;
    TfrLines Memo, Script;
    TfrDataset* DataSet = nullptr;
    bool OwnsDataSet = false;
    // The source of this band's cross columns when not the cross data
    // band's own (a "name=source;" pair of the cross data band).
    TfrDataset* CrossDataSet = nullptr;
    bool OwnsCrossDataSet = false;
    // The source a script set, waiting for the band's next run.
    std::string PendingDataSource;
    bool DataSourcePending = false;
    // Cross data band: the most columns any band printed, which a master
    // footer whose source has run out still prints.
    int MaxCrossColumns = 0;
    std::string GroupCondition;
    Variant LastGroupValue;
    TfrBand *Next = nullptr, *Prev = nullptr, *LastInChain = nullptr;
    TfrBand* ChildBand = nullptr;
    TfrBand *HeaderBand = nullptr, *FooterBand = nullptr, *DataBand = nullptr;
    TfrBand *FirstGroup = nullptr, *LastGroup = nullptr, *NextGroup = nullptr, *PrevGroup = nullptr;
    TfrBand* AggregateSource = nullptr;

    // Accumulators by key. Each keeps its own count of the records it took
    // in, which AVG divides by.
    struct Accumulator {
        std::string Key;
        Variant Value;
        int Count = 0;
        // The expression's compiled form, made at its first record.
        std::string Postfix;
    };
    std::vector<Accumulator> Aggregates;
    int AggregatedRecords = 0;

    int LineNumber = 1, LineThroughNumber = 1;
    int NeededHeight = -1, DrawnHeight = 0;
    int NewPageRequests = 0, NewColumnRequests = 0;
    bool KeepCurY = false, SkipScript = false, NoReset = false;
    int ColumnCounter = 1, ColumnStartX = 0;
    int FirstSubReport = -1;
    bool SubReportsFinished = true;
    int SubReportBottom = 0;
    std::vector<bool> SubReportDone;
    // From the start of the band's sub-reports until their last row: the
    // band shown again meanwhile (a page header on the page they go on
    // to) prints its own objects only.
    bool SubReportsRunning = false;

    // Group header: the condition in the parser's internal form. Others:
    // a number makes a virtual source of that many records, any other text
    // names a data source among the report owner's components.
    void SetDataSource(const std::string& text);
    void FreeDataSources();
    // A source set while the report is built (by a script, perhaps the
    // band's own while it walks its records): the band's data set is
    // still being walked, so the new source is taken only when the band's
    // run over its records next starts (StartRun).
    void ChangeDataSource(const std::string& text);
    // Called where the band's run over its records begins.
    void StartRun();

    // True when the band did not fit where it stood (the caller of a
    // sub-report page breaks its host and shows it again).
    bool Show();
    void Draw();
    int CalcHeight();
    int StretchedHeight();
    // Whether a band of height at y does not fit; with allowBreak the
    // column or page is broken then.
    bool CheckRoom(int y, int height, bool allowBreak);
    void WriteObject(TfrView* v);
    // True when a sub-report took over the rest of the band.
    bool DrawObjects();
    void DrawSplit();
    bool HasCrossObjects() const;
    // The band's cross columns beside its own objects: the cross header,
    // one column per record of the cross source, the cross footer, going
    // on at the same height on the next prepared page past the right
    // limit.
    void DrawCrossColumns();
    // Moves x to the next prepared page's left limit when a column w wide
    // passes the right limit there.
    void CrossPageBreak(int& x, int w);
    // Writes the objects of cross that this band holds, x to the right.
    void DrawCrossObjects(TfrBand* cross, int x);

    void AccumulateAggregates();
    void ResetGroupsAndAggregates();
    void SetAggregate(const std::string& key, const Variant& value);
    // The accumulator (AVG divided by its count); Empty when no record was
    // taken in yet.
    Variant GetAggregate(const std::string& key);

private:
    void memosForgetLastValue();
    std::vector<TfrPage*> subPages() const;
    void startSubReports();
    // Replays the sub-pages beside each other until all have ended; resuming
    // goes on after the host's page break (the sub-pages take its new
    // position first).
    void runSubReports(bool resuming = false);
    friend class TfrPage;
    std::vector<std::pair<int, int>> savedHeights_;
    bool subReportTookOver_ = false;
    int crossFirstPage_ = 0;
    TfrDataset* crossSource();
    void writeAt(TfrView* v, int dx, int dy);
};

// A data source by its text: a number N gives an owned virtual source of N
// records; any other text a data source component of the report's owner
// (nullptr when none). A source found or made begins its run.
void ResolveDataSource(const std::string& text, TfrDataset*& source, bool& owned);
// The n-th field (0-based) of an aggregate key; "" past the last.
std::string AggregateKeyField(const std::string& key, int n);
// The build error of the object in hand: recorded once, the build ends.
void RecordBuildError(const std::string& message);
// Ends the build with message as the one error it shows.
void StopBuild(const std::string& message);
// True (and the build stopped) when the report already has the most
// prepared pages a build makes (BuildCeilings::MostPages).
bool PageLimitReached();
// Lets the progress window's Cancel through and looks at the build's
// clock: true when the build is to end (cancelled, stopped, or running
// past BuildCeilings::MostBuildSeconds, which stops it with its message).
// Asked where a build may work long with no page to show for it: at
// every record, every cross column, every dictionary name worked out, and
// every few thousand lines of a script and of a wrapped text. The clock is
// read at each, the window let through at the pace a person presses a
// button.
bool BuildInterrupted();
// The clock BuildInterrupted and the page progress look at: started when
// a build starts, stopped when it ends.
void StartBuildClock();
void StopBuildClock();
// True (and the build stopped with its message) when the build has run
// past BuildCeilings::MostBuildSeconds.
bool BuildOutOfTime();
// Counts bytes of text a script is about to keep (a variable's value, an
// object's line) against what the build's texts and variables may hold
// together, BuildCeilings::MostTextTotal: past it, raises EParserError
// with its message. Nothing outside a build.
void CountKeptText(double bytes);
// Stops the build with its message when a page (its bytes as written),
// the pages as they keep their bytes, or the bytes written into them pass
// their ceilings (BuildCeilings::MostPageBytes, MostHeldBytes,
// MostWrittenBytes).
void CheckByteCeilings(const TfrEMFPages& pages, int64_t pageBytes);

extern TfrBand* CurrentBand;
extern TfrBand* AggregateSourceBand;
extern bool CountingPass;
extern bool DialogCancelled;
// What a dialog page's script set MODALRESULT to (mrNone when it did not),
// and the dialog form while it is up.
extern int ScriptModalResult;
class TForm;
extern TForm* RunningDialog;
extern bool AppendToPrevious, AppendFooterDone;
extern int AppendY, AppendBottomY;
extern std::vector<TfrView*> ViewNotifyList;
