// How an object becomes the record of a prepared page: its script runs, the
// [expressions] of its text and tag are replaced by their display texts
// (never expanded again), a highlight condition may change its look for
// this record, a suppressed repeat is left out, and the record is written
// in the form a prepared page keeps.
#include <algorithm>
#include <iterator>

#include "DB.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "ScopeExit.h"
#include "ScriptSyntax.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_TextLayout.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

void TfrView::ExpandVariables(std::string& text) {
    size_t i = 0;
    while ((i = text.find('[', i)) != std::string::npos) {
        size_t end = i;
        const std::string expression = ReadBracketed(text, end);
        // A "[" that never closes is no name to look up: its rest is
        // refused for the fault of its writing or the "]" it lacks, as the
        // designer's check refuses it.
        if (end >= text.size() && !QuietNames)
            throw EParserError(
                ScriptSyntax::UnclosedBracket(expression.substr(0, expression.find(" #")), {FunctionArity, {}, {}, false}));
        std::string value;
        if (CurrentReport) CurrentReport->SubstituteValue(expression, value);
        const size_t replaced = std::min(end, text.size() - 1) - i + 1;
        CheckTextSize(double(text.size()) - double(replaced) + double(value.size()));
        text.replace(i, replaced, value);
        i += value.size();
    }
}

void TfrView::runScript() {
    if (!Script.empty() && EngineInterpreter) EngineInterpreter->RunScript(Script);
}

void TfrView::writeRecord(TStream& s) {
    WriteByteToStream(s, Typ);
    if (Typ == gtAddIn) WriteTextToStream(s, ClassName());
    WriteToStream(s);
}

void TfrView::WritePrepared(TStream& s) {
    BeginDraw(Canvas);
    Memo1 = Memo;
    if (CurrentReport) CurrentReport->FireBeforePrint(this);
    runScript();
    if (!Visible) return;
    const std::string tag = Tag;
    if (Tag.find('[') != std::string::npos) ExpandVariables(Tag);
    writeAligned(s);
    Tag = tag;
}

void TfrView::writeAligned(TStream& s) {
    const Place place = alignInBand();
    const uint8_t align = BandAlign;
    // The cross column's width is the record's own: drawn again from the
    // page it must not widen to the page's.
    if (align == baWidth && CurrentBand && CurrentBand->BandType >= btCrossHeader &&
        CurrentBand->BandType <= btCrossFooter)
        BandAlign = baNone;
    ScopeExit back([&] {
        restorePlace(place);
        BandAlign = align;
    });
    writeRecord(s);
}

void TfrMemoView::fillLines() {
    partFrom_ = 0;
    // Only a text bound to a memo field may take other lines before it
    // prints: the others are spared the copy and the comparison.
    if (!BlobDataSet || BlobFieldName.empty() || !CurrentReport) return ExpandMemo();
    Memo1 = Memo;
    CurrentReport->FireBeforePrint(this);
    if (Memo1 == Memo) ExpandMemo();
}

void TfrMemoView::LoadFromBlob(TField* field) {
    if (field->DataType() != ftMemo && field->DataType() != ftFmtMemo) return;
    Memo1.clear();
    partFrom_ = 0;
    if (field->IsNull()) return;
    for (std::string& l : SplitLines(field->AsString())) Memo1.push_back(std::move(l));
}

void TfrMemoView::ExpandMemo() {
    Memo1.clear();
    partFrom_ = 0;
    // The text the object makes counts whole against the ceiling, not line
    // by line: two hundred lines of one long value are one long text.
    double made = 0;
    for (const std::string& line : Memo) {
        std::string s = line;
        if (!s.empty() && !(Flags & flTextOnly)) ExpandVariables(s);
        made += double(s.size()) + 1;
        CheckTextSize(made);
        if (std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; })) {
            Memo1.push_back(std::move(s));
            continue;
        }
        for (std::string& l : SplitLines(s)) Memo1.push_back(std::move(l));
    }
}

// A highlight condition that holds gives this record the highlight's font
// style, colours and fill. A condition that cannot be computed stops the
// build as any expression of the object does: swallowed, it printed every
// record in the normal look without a word.
void TfrMemoView::applyHighlight() {
    if (HighlightStr.empty() || !EngineParser) return;
    const Variant v = EngineParser->Evaluate(HighlightStr);
    // Null (a comparison with an empty field) holds nothing.
    const bool holds = VarIsClear(v) ? false
                       : VarIsStr(v) ? Trim(v.AsString()) != "0" && !Trim(v.AsString()).empty()
                                     : v.AsDouble() != 0;
    if (!holds) return;
    Font.SetStyle(CodeToFontStyle(Highlight.FontStyle));
    Font.SetColor(Highlight.FontColor);
    FillColor = Highlight.FillColor;
}

int TfrMemoView::MeasureHeight() {
    DrawMode = 1;
    BeginDraw(Canvas);
    runScript();
    if (!Visible) return 0;
    fillLines();
    const TFontStyles style = Font.Style();
    const TColor color = Font.Color(), fill = FillColor;
    applyHighlight();
    int height = 0;
    if (!Memo1.empty()) {
        HasLineMarks = false;
        Memo1 = MeasureText();
        partFrom_ = 0;
        height = MeasuredTextHeight;
    } else {
        LineHeight = 0;
    }
    Font.SetStyle(style);
    Font.SetColor(color);
    FillColor = fill;
    return height;
}

namespace {
// Heights of lines are held where the build holds its sums of heights.
constexpr int64_t kTallest = int64_t(1) << 30;
} // namespace

int TfrMemoView::RestHeight() {
    return int(std::clamp<int64_t>(int64_t(LinesLeft()) * LineHeight, -kTallest, kTallest));
}

// A line fits where the drawing clips lines: it ends above the inner
// rectangle's last row.
size_t TfrMemoView::LinesFitting(int height) {
    const int h = Height;
    Height = height;
    ScaleBounds();
    const int64_t room = int64_t(DRect.Bottom) - 1 - (int64_t(Top) + GapY);
    RestoreBounds();
    Height = h;
    if (LineHeight <= 0) return room >= 0 ? LinesLeft() : 0;
    return room < 0 ? 0 : size_t(std::min<int64_t>(room / LineHeight, int64_t(LinesLeft())));
}

int TfrMemoView::PartHeight(size_t lines) {
    ScaleBounds();
    // What the frame and gap take above the first line and below the last.
    const int64_t above = GapY, below = int64_t(Top) + Height - (int64_t(DRect.Bottom) - 1);
    RestoreBounds();
    return int(std::clamp<int64_t>(int64_t(lines) * std::max(LineHeight, 0) + above + below, 0, kTallest));
}

void TfrMemoView::WritePrepared(TStream& s) {
    BeginDraw(Canvas);
    ClipLines = true;
    if (DrawMode == 0) {
        runScript();
        fillLines();
    }
    // The whole text while a part of it is written.
    TfrLines all;
    size_t drawn = 0, from = 0;
    if (Visible) {
        const TFontStyles style = Font.Style();
        const TColor color = Font.Color(), fill = FillColor;
        applyHighlight();
        if (DrawMode == 2) {
            // The lines that fit this part's height, as the drawing clips
            // them; a part that holds no whole line still takes one, so a
            // split always moves on.
            drawn = LinesFitting(Height);
            if (drawn == 0 && LinesLeft() > 0) drawn = 1;
            LinesDrawn = int(drawn);
            from = std::min(partFrom_, Memo1.size());
            all.swap(Memo1);
            Memo1.assign(std::make_move_iterator(all.begin() + long(from)),
                         std::make_move_iterator(all.begin() + long(from + drawn)));
            bool mark = false;
            for (const std::string& l : Memo1)
                if (l.find(frParagraphMark) != std::string::npos) mark = true;
            if (!mark) Memo1.push_back(std::string(1, frParagraphMark));
        }
        const std::string tag = Tag;
        const int32_t format = Format;
        if (Tag.find('[') != std::string::npos) {
            // The tag shows its values without the object's display format.
            Format = 0;
            ExpandVariables(Tag);
            Format = format;
        }
        if (!(Flags & flSuppressRepeated)) {
            writeAligned(s);
        } else if (std::string text = JoinLines(Memo1); text != LastValue) {
            writeAligned(s);
            LastValue = std::move(text);
        }
        if (DrawMode == 2) {
            // The part's lines go back in their places; the last part
            // leaves nothing to print, as each part before it left the
            // rest.
            std::move(Memo1.begin(), Memo1.begin() + long(drawn), all.begin() + long(from));
            Memo1.swap(all);
            partFrom_ = from + drawn;
            if (partFrom_ >= Memo1.size()) {
                Memo1.clear();
                partFrom_ = 0;
            }
        }
        Font.SetStyle(style);
        Font.SetColor(color);
        FillColor = fill;
        Tag = tag;
    }
    DrawMode = 0;
}
