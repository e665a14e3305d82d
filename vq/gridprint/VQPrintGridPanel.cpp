// A form panel as the grid report's head or foot content: its controls
// copied into a band at their places (texts as labels, shapes and pictures
// as themselves), or turned into text lines for the RTF export.
#include <algorithm>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "StdCtrls.h"
#include "VQPrintGrid.h"

namespace vq::gridprint {

namespace {

// The text a control shows, as a printed line gives it; empty for controls
// that show none. inBand: the date picker's kind decides its form.
std::string ControlText(TControl* c, bool inBand, bool& centred, int& radioShift) {
    // Both outputs are reset first. Only edits, combo boxes and date pickers set centred, and only
    // radio groups set radioShift.
    centred = false;
    radioShift = 0;
    if (auto* g = dynamic_cast<TRadioGroup*>(c)) {
        radioShift = 3;
        // A group with nothing chosen shows its caption alone.
        const int i = g->ItemIndex();
        // Example: caption "Sex" with items M and F and ItemIndex 1 gives "Sex F". With ItemIndex
        // -1 the result keeps a trailing space after the caption.
        return g->Caption() + " " + (i >= 0 && i < g->Items()->Count() ? g->Items()->Strings(i) : std::string());
    }
    if (auto* l = dynamic_cast<TLabel*>(c)) return l->Caption();
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) {
        centred = true;
        return e->Text();
    }
    // A check box or radio button puts a state mark and a space before its caption.
    if (auto* b = dynamic_cast<TCheckBox*>(c)) return std::string(b->Checked() ? "√ " : "□ ") + b->Caption();
    if (auto* r = dynamic_cast<TRadioButton*>(c)) return std::string(r->Checked() ? "⊙ " : "○ ") + r->Caption();
    if (auto* b = dynamic_cast<TComboBox*>(c)) {
        centred = true;
        return b->Text();
    }
    if (auto* d = dynamic_cast<TDateTimePicker*>(c)) {
        centred = true;
        // Only a time-kind picker in a band prints hh:mm:ss. In the text export every picker
        // prints its Date, using the long or short date format according to DateFormat.
        if (inBand && d->Kind() == dtkTime) return FormatDateTime("hh:mm:ss", d->DateTime());
        return FormatDateTime(d->DateFormat() == dfLong ? FormatSettings.LongDateFormat : FormatSettings.ShortDateFormat,
                              d->Date());
    }
    // Any other control type, such as a shape or image, gives empty text, which both callers skip.
    return {};
}

// The visible controls of the panel whose top lies in startY..endY (every
// one when both are 0), in the panel's order.
std::vector<TControl*> Selected(TWinControl* panel, int startY, int endY) {
    std::vector<TControl*> out;
    for (int i = 0; i < panel->ControlCount(); ++i) {
        TControl* c = panel->Controls(i);
        if (!c->Visible()) continue;
        // Both ends of the range are inclusive and only Top is tested. Example: startY 40 and endY
        // 120 keep tops 40 through 120, even when a control reaches below 120.
        if ((startY != 0 || endY != 0) && (c->Top() < startY || c->Top() > endY)) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

void TVQPrintGrid::PanelToBand(TWinControl* panel, int startY, TQRBand* band, int endY) {
    // A null panel or an inverted range returns before anything is added, so the band keeps its
    // height.
    if (!panel || endY < startY) return;
    // h0 is the band's height before this call, and the panel's content is placed below it, each
    // control moved by h0 - startY. Example: a band 30 high with startY 40 puts a control at Top
    // 55 at 45.
    const int h0 = band->Height;
    // The band grows by the panel's full height when the range is 0..0, and otherwise by endY -
    // startY.
    band->Height += startY == 0 && endY == 0 ? panel->Height() : endY - startY;
    // Shapes go behind everything else of the band, in the panel's order.
    std::size_t behind = 0;
    for (TControl* c : Selected(panel, startY, endY)) {
        const int place = c->Top() + h0 - startY;
        if (auto* shape = dynamic_cast<TShape*>(c)) {
            auto p = std::make_unique<TQRShape>();
            p->Left = c->Left(), p->Top = place, p->Width = c->Width(), p->Height = c->Height();
            const TShapeType kind = shape->Shape();
            p->Shape = kind == stEllipse || kind == stCircle ? qrsCircle : qrsRectangle;
            p->BrushColor = shape->Brush()->Color();
            p->BrushStyle = shape->Brush()->Style();
            p->PenColor = shape->Pen()->Color();
            p->PenMode = shape->Pen()->Mode();
            p->PenStyle = shape->Pen()->Style();
            p->PenWidth = shape->Pen()->Width();
            // Inserting at the running count keeps the shapes in panel order ahead of everything
            // the band held before, including printables that existed before this call.
            band->Printables.insert(band->Printables.begin() + long(behind++), std::move(p));
            continue;
        }
        if (auto* image = dynamic_cast<TImage*>(c)) {
            // Images and labels are added through Add, after the shapes.
            auto* p = band->Add<TQRImage>(c->Left(), place, c->Width(), c->Height());
            p->Center = image->Center();
            p->Stretch = image->Stretch();
            p->Picture->Assign(image->Picture());
            continue;
        }
        bool centred = false;
        int radioShift = 0;
        const std::string text = ControlText(c, true, centred, radioShift);
        if (text.empty()) continue;
        const TFont* f = c->Font();
        // A radio group's label sits 3 pixels below the group's Top.
        int top = c->Top() + radioShift;
        // An edit, combo box or date picker has its text centred in the control's height. Example:
        // height 21 with a text height of 15 moves the label down 3.
        if (centred) top += (c->Height() - QrTextHeight(f->Name(), f->Size(), "Wg")) / 2;
        // The label gets width 0 and AutoSize, so its caption decides the width. Its height is one
        // "W" line plus 1.
        auto* label = band->Add<TQRLabel>(c->Left(), top + h0 - startY, 0, QrTextHeight(f->Name(), f->Size(), "W") + 1);
        label->Caption = text;
        label->FontName = f->Name();
        label->FontSize = f->Size();
        label->FontStyle = f->Style();
        label->FontColor = f->Color();
        label->AutoSize = true;
    }
}

void TVQPrintGrid::PanelExprsToBand(TWinControl* panel, int startY, TStringList& lines, int endY) {
    if (!panel || endY < startY) return;
    // The lines are replaced, not added to. A null panel or an inverted range returns first and
    // leaves them as they were.
    lines.Clear();
    // The height of "H" in the panel's font serves as the width of one text column, and max keeps
    // it at least 1 for the division below.
    const int unit = std::max(1, QrTextHeight(panel->Font()->Name(), panel->Font()->Size(), "H"));
    struct Entry {
        int top, left, height;
        std::string text;
    };
    std::vector<Entry> work;
    for (TControl* c : Selected(panel, startY, endY)) {
        bool centred = false;
        int radioShift = 0;
        const std::string text = ControlText(c, false, centred, radioShift);
        if (text.empty()) continue;
        // Combo boxes, date pickers and radio groups count 2 pixels lower, so they sort after a
        // label at the same Top.
        const bool shifted = dynamic_cast<TComboBox*>(c) || dynamic_cast<TDateTimePicker*>(c) || radioShift != 0;
        work.push_back({c->Top() + (shifted ? 2 : 0), c->Left(), c->Height(), text});
    }
    // Entries sort by top, then left, then height. Stable sorting keeps the panel's order for full
    // ties.
    std::stable_sort(work.begin(), work.end(), [](const Entry& a, const Entry& b) {
        return a.top != b.top ? a.top < b.top : a.left != b.left ? a.left < b.left : a.height < b.height;
    });
    while (!work.empty()) {
        const int top0 = work.front().top, height0 = work.front().height;
        std::vector<std::pair<int, std::string>> line;
        // Entries of the line are taken from the start of the sorted list.
        std::size_t taken = 0;
        // The first remaining entry opens a line, and each following entry whose top lies above
        // that entry's bottom joins it. Example: top 10 with height 20 takes entries with tops
        // below 30.
        while (taken < work.size() && (taken == 0 || work[taken].top < top0 + height0)) {
            // Example: left 95 with a unit of 13 gives column 7.
            line.push_back({work[taken].left / unit, work[taken].text});
            ++taken;
        }
        work.erase(work.begin(), work.begin() + long(taken));
        std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string text;
        for (const auto& [col, t] : line) {
            const int length = DisplayColumns(text);
            // A piece whose column lies past the current display width is padded with col - length
            // + 1 spaces, and otherwise with one. Example: after "Name" (4 columns), a piece at
            // column 10 gets 7 spaces, and every line starts with a space.
            text += col > length ? std::string(std::size_t(col - length + 1), ' ') : std::string(" ");
            text += t;
        }
        if (!text.empty()) lines.Add(text);
    }
}

void TVQPrintGrid::BuildGridHeadExprs() {
    // Each builder fills its list only when its panel is set. Otherwise the list keeps whatever it
    // held.
    if (GridHeadPanel) PanelExprsToBand(GridHeadPanel, GridHeadPanelStartY, GridHeadExpr, GridHeadPanelEndY);
}

void TVQPrintGrid::BuildGridFootExprs() {
    if (GridFootPanel) PanelExprsToBand(GridFootPanel, GridFootPanelStartY, GridFootExpr, GridFootPanelEndY);
}

}  // namespace vq::gridprint
