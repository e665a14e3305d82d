// The banded report's layout pass.
#include "QrBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DB.h"
#include "Gbk.h"
#include "LineBreaks.h"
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

namespace {

std::string TrimRightBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void FormatParagraph(const std::string& para, int width, bool wordWrap, int widestCharacter,
                     const std::function<int(const std::string&)>& measure, std::vector<std::string>& out) {
    // Most cells hold one line that fits: a text too short to be wider than
    // its room is not measured at all; the others once.
    if ((widestCharacter > 0 && Utf8Length(para) * widestCharacter <= width) ||
        measure(TrimRightBlanks(para)) <= width) {
        out.push_back(para);
        return;
    }
    std::vector<std::string> lines = BreakIntoLines(para, width, measure);
    if (!wordWrap) lines.resize(1);
    out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace

std::vector<std::string> QrFormatLines(const std::string& text, int width, bool autoSize, bool wordWrap,
                                       const std::function<int(const std::string&)>& measure, int widestCharacter) {
    std::vector<std::string> out;
    std::string t;
    t.reserve(text.size());
    for (char c : text)
        if (c != '\n') t += c;
    for (std::size_t from = 0;;) {
        const std::size_t cr = t.find('\r', from);
        const std::string para = t.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
        if (autoSize)
            out.push_back(para);
        else
            FormatParagraph(para, width, wordWrap, widestCharacter, measure, out);
        if (cr == std::string::npos) break;
        from = cr + 1;
    }
    return out;
}

namespace {

// The text without the blanks and control characters around it; " " when
// nothing else is left.
std::string_view TrimmedOrBlank(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return b == e ? std::string_view(" ") : std::string_view(s).substr(b, e - b);
}

// The UTF-8 text in code page 936, in out's room.
void AssignGbk(std::string& out, std::string_view utf8) {
    out.resize(GbkRoomFor(utf8.size()));
    out.resize(Utf8ToGbkInto(utf8, out.data()));
}

// No byte of a two-byte character of code page 936 is a line break.
bool HoldsLineBreak(std::string_view s) {
    for (const char c : s)
        if (c == '\r' || c == '\n') return true;
    return false;
}

}  // namespace

int TQRPrintable::LineHeight() const { return QrTextHeight(FontName, FontSize, "W"); }

int TQRPrintable::TextCellChars(std::string_view text, const TQuickRep& report) {
    if (AutoSize) return GbkDisplayColumns(text);
    if (xWidthFor_.second != FontSize || xWidthFor_.first != FontName) {
        xWidthFor_ = {FontName, FontSize};
        xWidth_ = std::max(1, QrTextWidth(FontName, FontSize, "X"));
        charsFor_ = -1;
    }
    if (charsFor_ != Width) charsFor_ = Width, chars_ = int(std::nearbyint(double(Width) / xWidth_));
    return chars_ + ExtraTextChars(text);
}

void TQRPrintable::Format(TQuickRep& report) {
    printText_ = Text(report);
    if (report.Filter) {
        // A text export wraps by character columns, within the frame, and
        // takes its lines in code page 936: each text is converted once
        // here, and its cell is laid out in the bytes it is written in.
        lines_.resize(1);
        AssignGbk(lines_[0], printText_);
        if (AutoSize) return;
        const std::string_view line = TrimmedOrBlank(lines_[0]);
        const int inner = std::max(1, TextCellChars(line, report) - int(FrameLeft) - int(FrameRight));
        // Most cells are one line that fits: they are that line, as the
        // wrapping below would leave them, without its copies. No line is
        // wider than its bytes.
        if (!HoldsLineBreak(lines_[0]) && (int(line.size()) <= inner || GbkDisplayColumns(line) <= inner)) return;
        lines_ = QrFormatLines(printText_, inner, false, WordWrap,
                               [](const std::string& s) { return DisplayColumns(Trim(s)); });
        for (std::string& l : lines_) l = Utf8ToGbk(l);
        return;
    }
    lines_.clear();
    if (AutoSize) {
        lines_ = QrFormatLines(printText_, 0, true, WordWrap, {});
        int widest = 0;
        for (const std::string& l : lines_) widest = std::max(widest, QrTextWidth(FontName, FontSize, l, FontStyle));
        Width = widest + 2;
        Height = std::max(Height, LineHeight() + 1);
        return;
    }
    // The room between the inset on the side the text stands against and
    // the rule on the other.
    const int insetLeft = FrameLeft ? kQrFrameInsetLeft : 1, insetRight = FrameRight ? kQrFrameInsetRight : 1;
    const int room = Alignment == taLeftJustify    ? Width - insetLeft - 1
                     : Alignment == taRightJustify ? Width - insetRight - 1
                                                   : Width - 2;
    const std::string name = FontName;
    const int size = FontSize;
    const TFontStyles style = FontStyle;
    // A Chinese character is the widest the fonts of a list hold.
    if (widestFor_ != std::make_pair(name, size)) {
        widestFor_ = {name, size};
        widest_ = std::max(QrTextWidth(name, size, "中", style), QrTextWidth(name, size, "W", style));
    }
    lines_ = QrFormatLines(
        printText_, room, false, WordWrap, [&](const std::string& s) { return QrTextWidth(name, size, s, style); },
        widest_);
}

void TQRPrintable::PadLines(int count) {
    while (int(lines_.size()) < count) lines_.emplace_back();
}

void TQRPrintable::Print(TCanvas* canvas, int bandLeft, int bandTop, TQuickRep& report) {
    int left = Left;
    if (AlignToBand) {
        const int band = report.DetailWidth();
        left = Alignment == taLeftJustify ? 0 : Alignment == taRightJustify ? band - Width : (band - Width) / 2;
    }
    const int x = bandLeft + left, y = bandTop + Top;
    if (report.Filter) {
        const std::string_view first = lines_.empty() ? std::string_view(" ") : TrimmedOrBlank(lines_.front());
        // Format measured the width in columns for this print just before.
        const int across = AutoSize ? GbkDisplayColumns(first) : chars_ + ExtraTextChars(first);
        cell_.clear();
        AppendQrTextCellGbk(cell_, lines_, across, Alignment, FrameTop, FrameLeft, FrameRight, FrameBottom);
        report.Filter->TextCell(x, y, report.ExportCharWidth, cell_);
        return;
    }
    if (!Transparent) {
        canvas->Brush()->SetColor(Color);
        canvas->FillRect(TRect{x, y, x + Width, y + Height});
    }
    int count = 0;
    for (const std::string& l : lines_) count += l.empty() ? 0 : 1;
    if (count > 0) {
        canvas->Font()->SetName(FontName);
        canvas->Font()->SetSize(FontSize);
        canvas->Font()->SetStyle(FontStyle);
        canvas->Font()->SetColor(FontColor);
        canvas->Brush()->SetStyle(bsClear);
        const int lh = LineHeight();
        // Centred down the printable, but never starting above its top.
        int ly = y + std::max(0, (Height - int(lines_.size()) * lh) / 2);
        const int insetLeft = FrameLeft ? kQrFrameInsetLeft : 1, insetRight = FrameRight ? kQrFrameInsetRight : 1;
        const TRect clip{x, y, x + Width, y + Height};
        for (const std::string& line : lines_) {
            if (ly >= y + Height) break;
            if (!line.empty()) {
                const int w = canvas->TextWidth(line);
                int tx = x + insetLeft;
                if (Alignment == taRightJustify) tx = x + Width - w - insetRight;
                if (Alignment == taCenter) tx = x + (Width - w) / 2;
                canvas->TextRect(clip, tx, ly, line);
            }
            ly += lh;
        }
    }
    // Rules lie on the cell's own last row and column, so a neighbour that
    // overlaps it by one pixel draws its rule on the same line. A frame of
    // four sides is one stroke through its corners: a page of a long list
    // records a quarter as many. (A rectangle would not do: scaled onto a
    // printer its right and bottom edges fall a pixel inside the
    // neighbour's rules, and every rule prints twice.)
    const int right = x + Width - 1, bottom = y + Height - 1;
    if (FrameTop && FrameBottom && FrameLeft && FrameRight) {
        canvas->Polyline({{x, y}, {right, y}, {right, bottom}, {x, bottom}, {x, y}});
        return;
    }
    if (FrameTop) canvas->MoveTo(x, y), canvas->LineTo(right + 1, y);
    if (FrameBottom) canvas->MoveTo(x, bottom), canvas->LineTo(right + 1, bottom);
    if (FrameLeft) canvas->MoveTo(x, y), canvas->LineTo(x, bottom + 1);
    if (FrameRight) canvas->MoveTo(right, y), canvas->LineTo(right, bottom + 1);
}

TField* TQRDBText::Field() {
    if (!DataSet) return nullptr;
    const TFields& fields = DataSet->Fields();
    if (foundIn_ == DataSet && foundAt_ >= 0 && foundAt_ < fields.Count() && fields[foundAt_] == found_ &&
        found_->FieldName() == FieldName)
        return found_;
    found_ = DataSet->FindField(FieldName);
    foundIn_ = DataSet;
    foundAt_ = found_ ? fields.IndexOf(found_) : -1;
    return found_;
}

std::string TQRDBText::Text(TQuickRep&) {
    TField* f = Field();
    if (!f) return {};
    try {
        return f->DisplayText();
    } catch (const Exception&) {
        return {};
    }
}

void TQRExpr::Prepare(TQuickRep& report) {
    if (evaluator_) return;
    evaluator_ = std::make_unique<TQREvaluator>(report.Functions);
    evaluator_->SetDataSets(report.DataSets);
    evaluator_->Prepare(Expression);
}

namespace {

bool BlanksCommasDigits(const std::string& s) {
    return s.find_first_not_of(" ,0123456789") == std::string::npos;
}

}  // namespace

std::string TQRExpr::Text(TQuickRep& report) {
    Prepare(report);
    const TQREvResult v = evaluator_->Value();
    if (Mask.empty()) return v.AsText();
    if (v.IsNumber()) return FormatFloat(Mask, v.AsDouble());
    if (v.Kind != resString || BlanksCommasDigits(v.StrResult)) return v.AsText();
    const std::string& s = v.StrResult;
    const std::size_t lead = s.find_first_not_of(' ');
    const std::size_t tail = s.find_last_not_of(' ') + 1;
    double number = 0;
    // A text that is no number prints as it is rather than stopping the run.
    if (!TryStrToFloat(s.substr(lead, tail - lead), number)) return s;
    return s.substr(0, lead) + FormatFloat(Mask, number) + s.substr(tail);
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

int TQuickRep::StretchedHeight(const TQRBand& band) const {
    int height = band.Height;
    for (auto& p : band.Printables)
        if (p->AutoStretch && p->LineCount() > 1)
            height = std::max(height, p->Top + p->Height + (p->LineCount() - 1) * p->LineHeight());
    return height;
}

int TQuickRep::InkedHeight(const TQRBand& band, int height) const {
    int reach = 0;
    for (auto& p : band.Printables) {
        int bottom = p->Top + p->Height;
        if (p->AutoStretch && p->LineCount() > 1) bottom += (p->LineCount() - 1) * p->LineHeight();
        reach = std::max(reach, bottom);
    }
    return std::min(height, reach);
}

int TQuickRep::FooterRoom(TQRSubDetail* sd) {
    std::vector<TQRBand*> footers;
    for (auto g = sd->Groups.rbegin(); g != sd->Groups.rend(); ++g)
        if ((*g)->FooterBand) footers.push_back((*g)->FooterBand);
    if (sd->FooterBand) footers.push_back(sd->FooterBand);
    // Each footer stands below the whole of the one before; the last needs
    // only what it prints.
    int room = 0;
    for (std::size_t i = 0; i < footers.size(); ++i) {
        TQRBand* f = footers[i];
        if (!f->Enabled || f->Height <= 0) continue;
        for (auto& p : f->Printables) p->Format(*this);
        const int height = StretchedHeight(*f);
        room += i + 1 == footers.size() ? InkedHeight(*f, height) : height;
    }
    return room;
}

namespace {

// Whether the data set stands on its last record (it stays there).
bool AtLastRecord(TDataSet* ds) {
    ds->Next();
    if (ds->Eof()) return true;
    ds->Prior();
    return false;
}

}  // namespace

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

bool TQuickRep::PrintBand(TQRBand* band, TQRSubDetail* keepFooterOf) {
    bool print = band->Enabled;
    if (band->BeforePrint) band->BeforePrint(*band, print);
    if (print && band->Height > 0) {
        const bool pageBand = band == pageHeader_ || band == pageFooter_;
        for (auto& p : band->Printables) p->Format(*this);
        const int height = StretchedHeight(*band);
        // Near a page's foot only: a row that leaves no room for the
        // footers after it, when it is the last, goes with them.
        const auto footersWontFit = [&] {
            if (!keepFooterOf) return false;
            int most = 0;
            for (TQRGroup* g : keepFooterOf->Groups)
                if (g->FooterBand) most += g->FooterBand->Height;
            if (keepFooterOf->FooterBand) most += keepFooterOf->FooterBand->Height;
            if (most <= 0 || y_ + height + most <= FooterTop()) return false;
            return AtLastRecord(keepFooterOf->DataSet) && y_ + height + FooterRoom(keepFooterOf) > FooterTop();
        };
        if (!pageBand &&
            (band->ForceNewPage || y_ + InkedHeight(*band, height) > FooterTop() || footersWontFit())) {
            const int page = pageNumber_;
            NewPage();
            // What the band shows is read again on the page it lands on:
            // its page number, for one.
            if (pageNumber_ != page)
                for (auto& p : band->Printables) p->Format(*this);
        }
        // A grown band lends its printables that reach its foot the extra
        // height for this print only.
        std::vector<int> heights;
        if (height != band->Height) {
            int lines = 0;
            for (auto& p : band->Printables) lines = std::max(lines, p->LineCount());
            for (auto& p : band->Printables) {
                heights.push_back(p->Height);
                if (p->Top + p->Height >= band->Height) {
                    p->Height += height - band->Height;
                    p->PadLines(lines);
                }
            }
        }
        // Later bands print lower, so a text export may give out the lines
        // above the highest top this band or any later one can print at
        // (the page footer excepted: it ends the page).
        if (Filter && !pageBand) Filter->Settled(y_ + minTop_);
        for (auto& p : band->Printables) p->Print(printer_.Canvas(), LeftMargin, y_, *this);
        for (std::size_t i = 0; i < heights.size(); ++i) band->Printables[i]->Height = heights[i];
        y_ += height;
    }
    if (band->AfterPrint) band->AfterPrint(*band, print);
    if (band->ChildBand) PrintBand(band->ChildBand);
    return print;
}

void TQuickRep::FeedAggregates(TQRBand* master) {
    for (auto& [band, exprs] : fed_)
        if (band == master)
            for (TQRExpr* e : exprs) e->Update(*this);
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
        PrintBand(sd, sd->DataSet && sd->KeepFooterWithLastRow ? sd : nullptr);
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
    // Which expressions each master band feeds, found once a run rather
    // than by looking through every printable for every record.
    fed_.clear();
    minTop_ = 0;
    for (auto& b : bands_)
        for (auto& p : b->Printables) minTop_ = std::min(minTop_, p->Top);
    for (auto& b : bands_)
        for (auto& p : b->Printables)
            if (auto* e = dynamic_cast<TQRExpr*>(p.get())) {
                e->Unprepare();
                auto it = std::find_if(fed_.begin(), fed_.end(), [&](auto& f) { return f.first == e->Master; });
                if (it == fed_.end()) it = fed_.insert(fed_.end(), {e->Master, {}});
                it->second.push_back(e);
            }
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
