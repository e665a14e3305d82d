// The least banded report the grid print component stands on: a report
// over a data set lays out bands of printables down pages recorded by a
// TQRPrinter. Band handlers may veto a band (before print), learn that it
// printed (after print), ask for a new page, and feed a band without a data
// set record by record (need data). Heights and positions are 96 dpi
// pixels; the printer holds the paper size in 0.1 mm.
//
// Order of one run: page header; for each record of the report's data set
// the detail band, then every sub-detail whose master is the report (its
// header, its rows with their group headers and footers, its footer); then
// the summary. A band that does not fit above the page footer starts a new
// page; the footer prints at the foot of every page, on the last page only
// when PrintLastPageFooter is set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"
#include "Graphics.h"
#include "vq/gridprint/QrEvaluator.h"
#include "vq/gridprint/QrPrinter.h"

class TDataSet;
class TField;

namespace vq::gridprint {

class TQuickRep;
class TQRBand;

class TQRPrintable {
public:
    virtual ~TQRPrintable() = default;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    TAlignment Alignment = taLeftJustify;
    bool FrameTop = false, FrameBottom = false, FrameLeft = false, FrameRight = false;
    bool Transparent = true;
    TColor Color = clWhite;
    std::string FontName = "宋体";
    int FontSize = 9;
    TFontStyles FontStyle;
    TColor FontColor = clBlack;
    // Auto-size: as wide as the text it prints, at least a line high.
    // Aligned to the band: placed by Alignment across the band's width.
    bool AutoSize = false;
    bool AlignToBand = false;
    // Lines break at blanks, hyphens, line breaks and between Chinese
    // characters to stay inside the frame; without it a paragraph prints what fits of its first line.
    bool WordWrap = true;
    // The band grows by a line's height for every line beyond what the
    // printable holds, and so does every printable reaching the band's
    // foot, so that a row's cells and rules stay one row.
    bool AutoStretch = false;

    // The text the printable shows now; empty for a shape.
    virtual std::string Text(TQuickRep&) { return {}; }
    // Takes the text of this print and cuts it into the lines it prints;
    // Print then prints those. A shape or picture has none.
    virtual void Format(TQuickRep& report);
    int LineCount() const { return int(lines_.size()); }
    // The height of one printed line, in pixels.
    int LineHeight() const;
    // Adds blank lines up to count, so the cells of a grown row export as
    // text lines of one height.
    void PadLines(int count);
    virtual void Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report);

protected:
    // Characters an expression's cell adds to its width in a text export.
    virtual int ExtraTextChars(std::string_view) const { return 0; }
    // Character columns of the cell in a text export, frames included.
    int TextCellChars(std::string_view text, const TQuickRep& report);

    std::vector<std::string> lines_;
    std::string printText_;
    std::string cell_;  // the text cell an export receives, its room kept

private:
    // Measured once for the font a run prints in.
    std::pair<std::string, int> widestFor_, xWidthFor_;
    int widest_ = 0, xWidth_ = 1;
    // The columns of Width in widths of "X", for the width last asked.
    int charsFor_ = -1, chars_ = 0;
};

// Pixels between a drawn frame and the text beside it: 0.7 mm on the left,
// 1.1 mm on the right, as the paper's ruled forms leave them.
constexpr int kQrFrameInsetLeft = 3, kQrFrameInsetRight = 4;

// The lines a text prints as in a printable width wide (measure gives the
// width of a text, in the same unit). Line feeds are dropped and carriage
// returns end paragraphs. Auto-sized: each paragraph is one line. Else a
// paragraph breaks where the line-break rules allow (BreakIntoLines: after
// blanks and hyphens, between Chinese characters, never before closing
// punctuation) and a word wider than the room breaks between two of its
// characters, so no character is lost; without word wrap a paragraph keeps
// its first line. Blanks at a line's end take no room and are not kept.
// widestCharacter, when above 0, bounds the width of any one character, so
// a short text needs no measuring.
std::vector<std::string> QrFormatLines(const std::string& text, int width, bool autoSize, bool wordWrap,
                                       const std::function<int(const std::string&)>& measure,
                                       int widestCharacter = 0);

class TQRLabel : public TQRPrintable {
public:
    std::string Caption;
    std::string Text(TQuickRep&) override { return Caption; }
};

enum TQRShapeType { qrsRectangle, qrsCircle, qrsHorLine };

// A figure in its printable's rectangle: a rectangle, an ellipse filling
// it, or a rule across its top. Nothing of it goes into a text export.
class TQRShape : public TQRPrintable {
public:
    TQRShapeType Shape = qrsRectangle;
    TColor PenColor = clBlack;
    int PenWidth = 1;
    TPenStyle PenStyle = psSolid;
    TPenMode PenMode = pmCopy;
    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    void Format(TQuickRep&) override { lines_.clear(); }
    void Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) override;
};

// A picture of its own, drawn at its size from the printable's corner,
// centred in it, or stretched over it. Nothing of it goes into a text
// export.
class TQRImage : public TQRPrintable {
public:
    TQRImage() : Picture(std::make_unique<TPicture>()) {}
    std::unique_ptr<TPicture> Picture;
    bool Center = false;
    bool Stretch = false;
    void Format(TQuickRep&) override { lines_.clear(); }
    void Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) override;
};

// A field's display text: what its display format makes of the value.
class TQRDBText : public TQRPrintable {
public:
    TDataSet* DataSet = nullptr;
    std::string FieldName;
    std::string Text(TQuickRep&) override;

private:
    // The field named, found by name once and then known by its place, for
    // as long as that place still holds it.
    TField* Field();
    TDataSet* foundIn_ = nullptr;
    TField* found_ = nullptr;
    int foundAt_ = -1;
};

// An expression printed in a band. An aggregate in it counts the records of
// its Master band and, with ResetAfterPrint, starts again once printed.
class TQRExpr : public TQRPrintable {
public:
    std::string Expression;
    // A number's format (FormatFloat); empty: as the value reads. A text
    // of blanks, commas and digits prints as it is; another text is read
    // as a number and formatted, its blanks kept around it.
    std::string Mask;
    TQRBand* Master = nullptr;
    bool ResetAfterPrint = false;
    std::string Text(TQuickRep& report) override;
    void Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) override;
    void Update(TQuickRep& report);
    // Forgets the prepared expression, so the next run starts its
    // aggregates from empty.
    void Unprepare() { evaluator_.reset(); }

protected:
    int ExtraTextChars(std::string_view text) const override { return text == " " ? 3 : 1; }

private:
    void Prepare(TQuickRep& report);
    std::unique_ptr<TQREvaluator> evaluator_;
};

enum TQRBandType {
    rbTitle,
    rbPageHeader,
    rbDetail,
    rbPageFooter,
    rbSummary,
    rbGroupHeader,
    rbGroupFooter,
    rbSubDetail,
    rbColumnHeader,
    rbChild
};

class TQRBand {
public:
    explicit TQRBand(TQRBandType type) : BandType(type) {}
    virtual ~TQRBand() = default;
    TQRBandType BandType;
    int Height = 20;
    bool Enabled = true;
    bool ForceNewPage = false;
    TQRBand* ChildBand = nullptr;
    std::vector<std::unique_ptr<TQRPrintable>> Printables;
    std::function<void(TQRBand&, bool& printBand)> BeforePrint;
    std::function<void(TQRBand&, bool printed)> AfterPrint;

    template <class T>
    T* Add(int left, int top, int width, int height) {
        auto p = std::make_unique<T>();
        p->Left = left, p->Top = top, p->Width = width, p->Height = height;
        T* raw = p.get();
        Printables.push_back(std::move(p));
        return raw;
    }
};

class TQRGroup;

// Rows of a data set under a master (the report or another band). Without
// a data set it prints while NeedData says there is more.
class TQRSubDetail : public TQRBand {
public:
    TQRSubDetail() : TQRBand(rbSubDetail) {}
    TDataSet* DataSet = nullptr;
    // Null: the report. Another sub-detail: runs once for each of its
    // records, after that record's band.
    TQRBand* Master = nullptr;
    TQRBand* HeaderBand = nullptr;
    TQRBand* FooterBand = nullptr;
    std::vector<TQRGroup*> Groups;
    std::function<void(bool& moreData)> NeedData;
    // The last row goes onto a new page with the group and band footers
    // when they would not fit under it: they never stand on a page of
    // their own.
    bool KeepFooterWithLastRow = false;
};

// A group header: prints before the first row and whenever its expression
// changes; its footer prints after the last row of each group.
class TQRGroup : public TQRBand {
public:
    TQRGroup() : TQRBand(rbGroupHeader) {}
    std::string Expression;
    TQRBand* FooterBand = nullptr;
};

class TQuickRep {
public:
    TQuickRep();
    ~TQuickRep();

    TDataSet* DataSet = nullptr;
    std::string Title;
    int TopMargin = 40, BottomMargin = 40, LeftMargin = 40, RightMargin = 40;
    bool PrintLastPageFooter = true;
    std::function<void(TQuickRep&, bool& printReport)> BeforePrint;

    template <class T = TQRBand>
    T* CreateBand(TQRBandType type) {
        std::unique_ptr<T> b;
        if constexpr (std::is_same_v<T, TQRBand>)
            b = std::make_unique<T>(type);
        else
            b = std::make_unique<T>();
        T* raw = b.get();
        if (type == rbPageHeader) pageHeader_ = raw;
        if (type == rbPageFooter) pageFooter_ = raw;
        if (type == rbDetail) detail_ = raw;
        if (type == rbSummary) summary_ = raw;
        if (type == rbTitle) title_ = raw;
        if constexpr (std::is_same_v<T, TQRSubDetail>) subDetails_.push_back(raw);
        bands_.push_back(std::move(b));
        return raw;
    }

    // Lays the report out into the printer's pages; false when the report's
    // before-print handler declined.
    bool Prepare();
    // Ends the current page (with its footer) and starts the next.
    void NewPage();
    int PageNumber() const { return pageNumber_; }
    int DetailWidth() const { return printer_.PageWidth() - LeftMargin - RightMargin; }
    TQRPrinter& Printer() { return printer_; }
    TQRBand* PageHeader() const { return pageHeader_; }
    TQRBand* PageFooter() const { return pageFooter_; }
    TQRBand* Detail() const { return detail_; }
    const std::vector<TQRSubDetail*>& SubDetails() const { return subDetails_; }
    // Data sets whose fields expressions may name.
    std::vector<TDataSet*> DataSets;
    TQRFunctionLibrary* Functions = &QRFunctionLibrary();
    // Set while the report exports as text: printables send text cells to
    // it, measured in columns of ExportCharWidth pixels.
    TQRExportFilter* Filter = nullptr;
    int ExportCharWidth = 7;
    // Told the number of complete pages each time one is complete; false
    // stops the run, which keeps the pages made so far.
    std::function<bool(int completePages)> OnPageAvailable;
    bool Stopped() const { return stopped_; }

private:
    friend class TQRExpr;
    // keepFooterOf: the band is a row of that sub-detail, whose footers
    // are to stay with its last row.
    bool PrintBand(TQRBand* band, TQRSubDetail* keepFooterOf = nullptr);
    // Room the footers of sd take under its last row, formatted for this
    // page.
    int FooterRoom(TQRSubDetail* sd);
    void StartPage();
    void EndPage(bool last);
    void RunSubDetail(TQRSubDetail* sd);
    void RunChildren(TQRBand* master);
    void Run();
    void FeedAggregates(TQRBand* master);
    int FooterTop() const;
    // The band's height for this print: grown for the lines of its
    // stretching printables.
    int StretchedHeight(const TQRBand& band) const;
    // What of that height the band's printables reach: a blank foot below
    // them needs no room at a page's end.
    int InkedHeight(const TQRBand& band, int height) const;

    std::vector<std::unique_ptr<TQRBand>> bands_;
    std::vector<TQRSubDetail*> subDetails_;
    std::vector<std::pair<TQRBand*, std::vector<TQRExpr*>>> fed_;
    TQRBand* pageHeader_ = nullptr;
    TQRBand* pageFooter_ = nullptr;
    TQRBand* detail_ = nullptr;
    TQRBand* summary_ = nullptr;
    TQRBand* title_ = nullptr;
    TQRPrinter printer_;
    int pageNumber_ = 0;
    int y_ = 0;
    int bodyTop_ = 0;  // where the page's bands start below its header
    int minTop_ = 0;   // the highest any printable stands in its band
    bool stopped_ = false;
    bool inPageBand_ = false;
};

// Text metrics of a 96 dpi screen, as the layout measures its cells.
int QrTextWidth(const std::string& fontName, int fontSize, const std::string& text, TFontStyles style = {});
int QrTextHeight(const std::string& fontName, int fontSize, const std::string& text);

}  // namespace vq::gridprint
