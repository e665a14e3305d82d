// The banded report's layout pass.
#include "QrBands.h"

#include <algorithm>
#include <cmath>

#include "DB.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "vq/gridprint/QrTextExport.h"

namespace vq::gridprint {

int QrTextWidth(const std::string& fontName, int fontSize, const std::string& text, TFontStyles style) {
    static TMetafile sink;
    static TMetafileCanvas canvas(&sink);
    canvas.Font()->SetName(fontName);
    canvas.Font()->SetSize(fontSize);
    canvas.Font()->SetStyle(style);
    return canvas.TextWidth(text);
}

int QrTextHeight(const std::string& fontName, int fontSize, const std::string& text) {
    static TMetafile sink;
    static TMetafileCanvas canvas(&sink);
    canvas.Font()->SetName(fontName);
    canvas.Font()->SetSize(fontSize);
    return canvas.TextHeight(text);
}

void TQRShape::Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) {
    if (report.Filter) return;
    const int x = bandLeft + Left, y = bandTop + Top;
    TPen* pen = canvas->Pen();
    pen->SetColor(PenColor);
    pen->SetWidth(PenWidth);
    pen->SetStyle(PenStyle);
    pen->SetMode(PenMode);
    if (Shape == qrsHorLine) {
        canvas->MoveTo(x, y);
        canvas->LineTo(x + Width, y);
    } else {
        canvas->Brush()->SetColor(BrushColor);
        canvas->Brush()->SetStyle(BrushStyle);
        if (Shape == qrsCircle)
            canvas->Ellipse(x, y, x + Width, y + Height);
        else
            canvas->Rectangle(x, y, x + Width, y + Height);
        canvas->Brush()->SetStyle(bsSolid);
    }
    // The cells after it draw their rules with the canvas's pen as it was.
    pen->SetColor(clBlack);
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    pen->SetMode(pmCopy);
}

void TQRImage::Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) {
    TGraphic* g = Picture->Graphic();
    if (report.Filter || !g || g->Empty()) return;
    const int x = bandLeft + Left, y = bandTop + Top;
    TRect dest{x, y, x + g->Width(), y + g->Height()};
    if (Stretch)
        dest = TRect{x, y, x + Width, y + Height};
    else if (Center)
        dest = TRect{x + (Width - g->Width()) / 2, y + (Height - g->Height()) / 2, 0, 0},
        dest.Right = dest.Left + g->Width(), dest.Bottom = dest.Top + g->Height();
    // A picture larger than its printable shows only what lies inside it.
    canvas->SetClipRect(TRect{x, y, x + Width, y + Height});
    canvas->StretchDraw(dest, g);
    canvas->ResetClip();
}

void TQRPrintable::Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) {
    const std::string text = Text(report);
    if (AutoSize) {
        Width = QrTextWidth(FontName, FontSize, text, FontStyle) + 2;
        Height = std::max(Height, QrTextHeight(FontName, FontSize, "W") + 1);
    }
    int left = Left;
    if (AlignToBand) {
        const int band = report.DetailWidth();
        left = Alignment == taLeftJustify ? 0 : Alignment == taRightJustify ? band - Width : (band - Width) / 2;
    }
    const int x = bandLeft + left, y = bandTop + Top;
    if (report.Filter) {
        if (dynamic_cast<TQRShape*>(this)) return;
        const int xw = std::max(1, QrTextWidth(FontName, FontSize, "X"));
        std::string line = Trim(text);
        if (line.empty()) line = " ";
        const int across = AutoSize ? GbkByteLength(line) : int(std::nearbyint(double(Width) / xw)) + ExtraTextChars(line);
        report.Filter->TextCell(x, y, report.ExportCharWidth,
                                QrTextCell(text, across, Alignment, FrameTop, FrameLeft, FrameRight, FrameBottom));
        return;
    }
    if (!Transparent) {
        canvas->Brush()->SetColor(Color);
        canvas->FillRect(TRect{x, y, x + Width, y + Height});
    }
    if (!text.empty()) {
        canvas->Font()->SetName(FontName);
        canvas->Font()->SetSize(FontSize);
        canvas->Font()->SetStyle(FontStyle);
        canvas->Font()->SetColor(FontColor);
        canvas->Brush()->SetStyle(bsClear);
        const int w = canvas->TextWidth(text);
        int tx = x + 1;
        if (Alignment == taRightJustify) tx = x + Width - w - 1;
        if (Alignment == taCenter) tx = x + (Width - w) / 2;
        canvas->TextRect(TRect{x, y, x + Width, y + Height}, tx, y + (Height - canvas->TextHeight(text)) / 2, text);
    }
    // Rules lie on the cell's own last row and column, so a neighbour that
    // overlaps it by one pixel draws its rule on the same line.
    const int right = x + Width - 1, bottom = y + Height - 1;
    if (FrameTop) canvas->MoveTo(x, y), canvas->LineTo(right + 1, y);
    if (FrameBottom) canvas->MoveTo(x, bottom), canvas->LineTo(right + 1, bottom);
    if (FrameLeft) canvas->MoveTo(x, y), canvas->LineTo(x, bottom + 1);
    if (FrameRight) canvas->MoveTo(right, y), canvas->LineTo(right, bottom + 1);
}

std::string TQRDBText::Text(TQuickRep&) {
    TField* f = DataSet ? DataSet->FindField(FieldName) : nullptr;
    return f ? f->AsString() : std::string();
}

void TQRExpr::Prepare(TQuickRep& report) {
    if (evaluator_) return;
    evaluator_ = std::make_unique<TQREvaluator>(report.Functions);
    evaluator_->SetDataSets(report.DataSets);
    evaluator_->Prepare(Expression);
}

std::string TQRExpr::Text(TQuickRep& report) {
    Prepare(report);
    return evaluator_->Value().AsText();
}

void TQRExpr::Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) {
    TQRPrintable::Print(canvas, bandLeft, bandTop, report);
    if (ResetAfterPrint) evaluator_->ResetAggregates();
}

void TQRExpr::Update(TQuickRep& report) {
    Prepare(report);
    evaluator_->UpdateAggregates();
}

TQuickRep::TQuickRep() = default;
TQuickRep::~TQuickRep() = default;

int TQuickRep::FooterTop() const {
    const int footer = pageFooter_ && pageFooter_->Enabled ? pageFooter_->Height : 0;
    return printer_.PageHeight() - BottomMargin - footer;
}

namespace {
// Thrown through the bands when the run is stopped between pages.
struct QrStop {};
}  // namespace

void TQuickRep::StartPage() {
    if (Filter && pageNumber_ > 0) Filter->EndPage();
    if (Filter) Filter->NewPage();
    printer_.NewPage();
    if (pageNumber_ > 0 && OnPageAvailable && !OnPageAvailable(pageNumber_)) throw QrStop{};
    ++pageNumber_;
    y_ = TopMargin;
    if (pageHeader_) {
        inPageBand_ = true;
        PrintBand(pageHeader_);
        inPageBand_ = false;
    }
    bodyTop_ = y_;
}

void TQuickRep::EndPage(bool last) {
    if (!pageFooter_ || (last && !PrintLastPageFooter)) return;
    inPageBand_ = true;
    y_ = FooterTop();
    PrintBand(pageFooter_);
    inPageBand_ = false;
}

void TQuickRep::NewPage() {
    // A page band asking for a page would start pages without end.
    if (inPageBand_) return;
    // A page that holds nothing below its header yet is the new page.
    if (y_ == bodyTop_) return;
    EndPage(false);
    StartPage();
}

bool TQuickRep::PrintBand(TQRBand* band) {
    bool print = band->Enabled;
    if (band->BeforePrint) band->BeforePrint(*band, print);
    if (print && band->Height > 0) {
        const bool pageBand = band == pageHeader_ || band == pageFooter_;
        if (!pageBand && (band->ForceNewPage || y_ + band->Height > FooterTop())) NewPage();
        for (auto& p : band->Printables) p->Print(printer_.Canvas(), LeftMargin, y_, *this);
        y_ += band->Height;
    }
    if (band->AfterPrint) band->AfterPrint(*band, print);
    if (band->ChildBand) PrintBand(band->ChildBand);
    return print;
}

void TQuickRep::FeedAggregates(TQRBand* master) {
    for (auto& b : bands_)
        for (auto& p : b->Printables)
            if (auto* e = dynamic_cast<TQRExpr*>(p.get()); e && e->Master == master) e->Update(*this);
}

void TQuickRep::RunChildren(TQRBand* master) {
    for (TQRSubDetail* child : subDetails_)
        if (child->Master == master) RunSubDetail(child);
}

void TQuickRep::RunSubDetail(TQRSubDetail* sd) {
    // A band without rows of its own prints nothing, not even its header
    // and footer, when its first call for data finds none.
    bool pending = false;
    if (!sd->DataSet) {
        if (sd->NeedData) sd->NeedData(pending);
        if (!pending) return;
    }
    if (sd->HeaderBand) PrintBand(sd->HeaderBand);
    std::vector<std::unique_ptr<TQREvaluator>> groupEval;
    std::vector<std::string> groupValue(sd->Groups.size());
    for (TQRGroup* g : sd->Groups) {
        groupEval.push_back(std::make_unique<TQREvaluator>(Functions));
        groupEval.back()->SetDataSets(DataSets);
        groupEval.back()->Prepare(g->Expression);
    }
    bool first = true;
    auto more = [&] {
        if (sd->DataSet) return !sd->DataSet->Eof();
        if (pending) {
            pending = false;
            return true;
        }
        bool m = false;
        if (sd->NeedData) sd->NeedData(m);
        return m;
    };
    if (sd->DataSet) sd->DataSet->First();
    while (more()) {
        // Groups nest: when an outer one changes, every inner one breaks too.
        std::size_t changed = sd->Groups.size();
        for (std::size_t i = 0; i < sd->Groups.size(); ++i) {
            const std::string v = groupEval[i]->Value().AsText();
            if (first || v != groupValue[i]) {
                changed = std::min(changed, i);
            }
            groupValue[i] = v;
        }
        if (!first)
            for (std::size_t i = sd->Groups.size(); i-- > changed;)
                if (sd->Groups[i]->FooterBand) PrintBand(sd->Groups[i]->FooterBand);
        for (std::size_t i = changed; i < sd->Groups.size(); ++i) PrintBand(sd->Groups[i]);
        first = false;
        PrintBand(sd);
        FeedAggregates(sd);
        RunChildren(sd);
        if (sd->DataSet) sd->DataSet->Next();
    }
    if (!first)
        for (std::size_t i = sd->Groups.size(); i-- > 0;)
            if (sd->Groups[i]->FooterBand) PrintBand(sd->Groups[i]->FooterBand);
    if (sd->FooterBand) PrintBand(sd->FooterBand);
}

bool TQuickRep::Prepare() {
    bool go = true;
    if (BeforePrint) BeforePrint(*this, go);
    if (!go) return false;
    for (auto& b : bands_)
        for (auto& p : b->Printables)
            if (auto* e = dynamic_cast<TQRExpr*>(p.get())) e->Unprepare();
    printer_.BeginDoc();
    if (Filter) Filter->Start(printer_.PageWidth(), printer_.PageHeight());
    pageNumber_ = 0;
    stopped_ = false;
    try {
        Run();
    } catch (const QrStop&) {
        // The page begun when the stop came is dropped; the others stay.
        stopped_ = true;
        printer_.DropLastPage();
        printer_.EndDoc();
        return true;
    }
    if (OnPageAvailable) OnPageAvailable(printer_.PageCount());
    return true;
}

void TQuickRep::Run() {
    StartPage();
    if (title_) PrintBand(title_);
    auto runRecord = [this] {
        if (detail_) {
            PrintBand(detail_);
            FeedAggregates(detail_);
        }
        RunChildren(nullptr);
    };
    if (DataSet) {
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) runRecord();
    } else {
        runRecord();
    }
    if (summary_) PrintBand(summary_);
    EndPage(true);
    printer_.EndDoc();
    if (Filter) {
        Filter->EndPage();
        Filter->Finish();
    }
}

}  // namespace vq::gridprint
