// The grid print component: a data grid, or a data set, printed as a
// report built at run time from its columns. Titles, header and footer
// lines, ruled cells, span pages for the columns that do not fit across,
// groups with totals, page sums and a fixed number of rows per page with
// empty ruled rows filling the last page. It is not a window: the preview
// is whatever GridPreviewHook() shows, printing goes to the platform
// printer.
//
//   inactive --SetActive(true): BuildReport--> active --SetActive(false)--> inactive
//
// PrintReport is active only for the length of one call; between calls the
// component holds settings only, never a report.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "vq/gridprint/PrintGridPage.h"
#include "vq/gridprint/QrBands.h"

class TDataSet;
class TVQCustomDBGrid;
class TWinControl;

namespace vq::gridprint {

// Shows the pages of a prepared run and returns when the preview closed;
// without a hook the preview window shows them.
using TGridPreviewHook = std::function<void(TQRPrinter& pages, const std::string& title)>;
TGridPreviewHook& GridPreviewHook();

// Left, centre and right parts of a header or footer line: "<<", "||" and
// ">>" start a part; text before the first mark is the left part; a later
// mark of a kind replaces the earlier part. All empty: left is "' '".
struct THeadFootParts {
    std::string Left, Centre, Right;
};
THeadFootParts SplitHeadFootLine(const std::string& line);

// A cell's text for the RTF export, led by blanks to stand right or centred
// in a column width pixels wide whose "X" is xWidth pixels.
std::string AlignCellText(const std::string& text, int width, TAlignment alignment, int xWidth);

class TVQPrintGrid : public TComponent {
public:
    explicit TVQPrintGrid(TComponent* owner);
    ~TVQPrintGrid() override;
    std::string ClassName() const override { return "TVQPrintGrid"; }

    int FixedCols = 0;
    TColor FixedColor = TColor(0xFFFFFF);
    bool PrintGridLine = true;
    // Form panels whose controls stand instead of the grid head and foot
    // lines; of each only the controls whose top lies in StartY..EndY
    // (both 0: all). Not owned.
    TWinControl* GridHeadPanel = nullptr;
    int GridHeadPanelStartY = 0, GridHeadPanelEndY = 0;
    TWinControl* GridFootPanel = nullptr;
    int GridFootPanelStartY = 0, GridFootPanelEndY = 0;
    float RowSpace = 0.5f;
    TStringList PageHeadExpr, PageFootExpr;
    TFont PageHeadFont, PageFootFont;
    std::string PageTitle1, PageTitle2;
    TFont PageTitle1Font, PageTitle2Font;
    TStringList GridHeadExpr, GridFootExpr;
    TFont GridHeadExprFont, GridFootExprFont, GridHeadFont;
    TColor GridHeadBColor = TColor(0xFFFFFF);
    TFont DataFont;
    bool ZoomToPageWidth = false;
    bool AllowSpanPage = true;
    bool AutoPageVertToHorz = true;
    bool TwoPassReport = false;
    bool PrintLastPageFooter = true;
    TPGPage Page;
    bool SumOnEachPage = false;
    TDataSet* MasterDataSet = nullptr;
    TFont GroupFont;
    std::string GroupExpr, GroupTitleExpr;
    TStringList GroupSumExpr, TitleGroup, SumTotalColumn, SumPageColumn;
    TFont SumFont;
    TColor SumBColor = TColor(0xFFFFFF);
    int RowsPerPage = 0;
    int ExportTxtColsPerRow = 0;
    TStringList ColumnsLayout;
    bool MasterForceNewPage = true;
    static const std::string& ColumnsLayoutHint();

    // A grid and a data set exclude each other: setting one clears the other.
    TVQCustomDBGrid* DBGrid() const { return grid_; }
    void SetDBGrid(TVQCustomDBGrid* grid);
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    // The rows printed: the grid's data set when a grid is set.
    TDataSet* SourceDataSet() const;

    bool Active() const { return report_ != nullptr; }
    void SetActive(bool value);
    // Lays the report out; false (and nothing built) without an open data
    // set with rows (or a master data set), or without columns.
    bool BuildReport();
    TQuickRep* Report() const { return report_.get(); }

    // Previews or prints. A build fault shows "建立报表时，发生错误！", a
    // fault of the counting pass "预处理报表时，发生错误！"; with nothing to
    // print it returns without a word. A call while a print runs does
    // nothing.
    void PrintReport(bool preview);

    // Writes the report as boxed text in code page 936 (the layout built
    // for text: no title groups, no top rules on rows). Nothing for a blank
    // name or nothing to print; a file that cannot be written throws.
    // RowsPerPage keeps what the layout computed.
    void ExportText(const std::string& fileName);
    // Writes the grid's rows as RTF tables, split into span pages and pages
    // of EstimateRowsPerPage rows; nothing without a grid with an open data
    // set. Throws when the file cannot be written.
    void ExportRTF(const std::string& fileName);
    int EstimateRowsPerPage() const;

    // Copies the panel's visible controls in startY..endY into the band as
    // labels at their places; the band grows by endY - startY (by the
    // panel's height when both are 0).
    void PanelToBand(TWinControl* panel, int startY, TQRBand* band, int endY);
    // Replaces the lines by text lines made of the same controls: those
    // whose tops lie within the first one's height share a line, each text
    // starting at its left edge in character columns.
    void PanelExprsToBand(TWinControl* panel, int startY, TStringList& lines, int endY);
    void BuildGridHeadExprs();
    void BuildGridFootExprs();

    void Notification(TComponent* component, TOperation operation) override;

private:
    struct Build;
    void CreateReport();
    void BuildPageHeader();
    void BuildPageFooter();
    void BuildTitleBand(TQRBand* band);
    void BuildSummaryBand(TQRBand* band);
    void AddLineParts(TQRBand* band, const std::string& line, const TFont& font, int top, bool opaque, int& height);
    void InstallReportHandlers();

    TVQCustomDBGrid* grid_ = nullptr;
    TDataSet* dataSet_ = nullptr;
    std::unique_ptr<TQuickRep> report_;
    bool textMode_ = false;
    int spanPageCounter_ = 0;
    int rowsOnPage_ = 0;
    int fillerRows_ = 0;
    int fillerHeight_ = 0;
    int recordTotal_ = -1;
    int recordsPrinted_ = 0;
};

}  // namespace vq::gridprint
