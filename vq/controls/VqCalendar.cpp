// The library's month calendar and date pad; see VqCalendar.h.
#include "vq/controls/VqCalendar.h"

#include "ComCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "vq/controls/VqStdUtils.h"

#include <algorithm>
#include <cmath>

// The year spin's edit: read-only, the up and down keys step the year, Enter
// takes it, Esc or the focus going anywhere but the calendar cancels.
class TVQYearEdit : public TEdit {
public:
    // The edit is owned by the calendar and reaches into its yearUpDown_ and CloseYearSpin, so it
    // works only after openYearSpin has created both controls.
    TVQYearEdit(TVQCustomCalendar* calendar) : TEdit(calendar), calendar_(calendar) {}
    std::string ClassName() const override { return "TVQYearEdit"; }

protected:
    bool WantReturns() const override { return true; }
    bool WantEscape() const override { return true; }
    void KeyDown(Word& Key, TShiftState Shift) override {
        // Base handling runs first, and then each handled key is zeroed so that neither the edit
        // nor a parent acts on it again. Right and Left step the year just as Up and Down do.
        TEdit::KeyDown(Key, Shift);
        TUpDown* ud = calendar_->yearUpDown_;
        switch (Key) {
        case VK_UP:
        case VK_RIGHT: ud->ClickButton(btNext); break;
        case VK_DOWN:
        case VK_LEFT: ud->ClickButton(btPrev); break;
        case VK_RETURN: calendar_->CloseYearSpin(true); break;
        case VK_ESCAPE: calendar_->CloseYearSpin(false); break;
        default: return;
        }
        Key = 0;
    }
    void KeyPress(char32_t& Key) override {
        // Typing is ignored: the year only steps.
        Key = 0;
    }
    // A press on a control that takes no focus still ends the spin.
    void CancelModeFrom(TControl* Sender) override {
        TEdit::CancelModeFrom(Sender);
        // The edit itself and the up-down belong to the spin, so presses on them are ignored. A
        // press on the calendar accepts the year and any other press cancels it. Once the spin is
        // hidden, the calendar's own CancelModeFrom returns early, so the spin closes only once.
        if (Sender != this && Sender != calendar_->yearUpDown_ && Visible())
            calendar_->CloseYearSpin(Sender == calendar_);
    }
    void DoExit() override {
        TEdit::DoExit();
        // A hidden edit has already been closed, and closing it again would raise DoCancel a
        // second time.
        if (!Visible()) return;
        TCustomForm* form = ::GetParentForm(this);
        TWinControl* now = form ? form->ActiveControl() : nullptr;
        // If focus moves to the calendar or the up-down, the spin stays open and their own
        // handling closes it. A missing form counts as focus leaving.
        if (now != calendar_ && now != calendar_->yearUpDown_) calendar_->CloseYearSpin(false);
    }

private:
    TVQCustomCalendar* calendar_;
};

TVQCustomCalendar::TVQCustomCalendar(TComponent* AOwner)
    : TCustomControl(AOwner), date_(std::make_unique<TVQCalendarDate>()) {
    SetColor(clBtnFace);
    Font()->SetName("Times New Roman");
    Font()->SetSize(9);
    date_->OnChange = [this](TvqDate*) { dateChanged(); };
    SetTabStop(true);
}

TVQCustomCalendar::~TVQCustomCalendar() = default;

void TVQCustomCalendar::SetOptions(TCalendarOptions v) {
    options_ = v;
    // The grid stays put while the month cannot switch by a click.
    date_->SetStayInGrid(!v.Contains(coMonthSwitch));
    // coShowWeeks and coShowTodayBtn change the cell metrics, so those metrics are recomputed
    // before the repaint.
    CalcCellSize();
    Invalidate();
}

void TVQCustomCalendar::SetSelectStyle(TSelectStyle v) {
    selectStyle_ = v;
    Invalidate();
}

void TVQCustomCalendar::SetBevel(TCalendarBevelStyle v) {
    bevel_ = v;
    Invalidate();
}

void TVQCustomCalendar::CalcCellSize() {
    const int height = Height(), width = Width();
    // The client height is split into eight rows of h_: the title, the weekday header and six week
    // rows. The today line takes 30 pixels, or 8 are kept without it. With b_ at 0, a control 141
    // high gives (141 - 30) / 8 = 13 with the today line and 133 / 8 = 16 without.
    h_ = std::max(1, (height - 2 * b_ - (options_.Contains(coShowTodayBtn) ? 30 : 8)) / 8);
    // Each day column is 3 units wide, so seven days take 21 units, and the week-number column
    // adds 4 more. A control 155 wide gives u_ = 147 / 21 = 7 and m_ = 0. With weeks shown it
    // gives u_ = 147 / 25 = 5 and m_ = (155 - 125 - 8) / 2 = 11, which centres the grid.
    const int units = options_.Contains(coShowWeeks) ? 25 : 21;
    u_ = std::max(1, (width - 8) / units);
    m_ = std::max(0, (width - u_ * units - 8) / 2);
    w_ = options_.Contains(coShowWeeks) ? 4 * u_ : 0;
}

void TVQCustomCalendar::Resize() {
    TCustomControl::Resize();
    CalcCellSize();
}

TRect TVQCustomCalendar::CellRect(int cell) const {
    // Cells are numbered 1 to 42, row by row from the first shown week. Cell 9 is column 1 of row
    // 1, so its left edge is w_ + m_ + 4 + 3 * u_.
    const int col = (cell - 1) % 7, row = (cell - 1) / 7;
    const int left = w_ + m_ + 4 + col * 3 * u_, top = 2 * h_ + b_ + 6 + row * h_;
    return Rect(left, top, left + 3 * u_, top + h_);
}

int TVQCustomCalendar::CellAt(int x, int y) const {
    const int left = w_ + m_ + 4, top = 2 * h_ + b_ + 6;
    // Any point outside the 7 by 6 day grid gives 0, which callers treat as no cell.
    if (x < left || x >= left + 21 * u_ || y < top || y >= top + 6 * h_) return 0;
    // The row term counts from y - b_ - 6, two rows above the grid, which adds 14 and is why -13
    // appears. With u_ 7, h_ 16 and b_, w_, m_ all 0, the point (30, 60) gives 26 / 21 = 1, plus
    // 54 / 16 * 7 = 21, minus 13, which is cell 9.
    return (x - left) / (3 * u_) + ((y - b_ - 6) / h_) * 7 - 13;
}

TRect TVQCustomCalendar::PrevButtonRect() const { return Rect(4, 2, 4 + h_, h_ + 3); }

TRect TVQCustomCalendar::NextButtonRect() const {
    const int right = Width() - 2 * (b_ ? 1 : 0) - 4;
    return Rect(right - h_, 2, right, h_ + 3);
}

std::string TVQCustomCalendar::TitleCaption() const {
    // A stored date of zero or less shows the current month instead.
    const TDateTime d = date_->AsDateTime() > 0 ? date_->AsDateTime() : Date();
    return FormatDateTime(" mmmm, yyyy ", d);
}

// The title is measured with the same font, bold style and centring that Paint uses for DrawText,
// so the two rectangles cover the drawn month name and year. The month ends at the comma and the
// year starts after the comma's width. Without a comma, the whole caption counts as the month and
// the year rectangle is empty.
void TVQCustomCalendar::titleParts(TRect& month, TRect& year) const {
    const std::string caption = TitleCaption();
    const size_t comma = caption.find(',');
    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas* c = probe.Canvas();
    c->SetFont(Font());
    c->Font()->SetStyle({fsBold});
    const TRect title = Rect(u_ + 14, 2, Width() - u_ - 14, h_ + 2);
    const int whole = c->TextWidth(caption);
    const int left = title.Left + (title.Width() - whole) / 2;
    const int split = left + c->TextWidth(caption.substr(0, comma == std::string::npos ? caption.size() : comma));
    month = Rect(left, title.Top, split, title.Bottom);
    year = Rect(comma == std::string::npos ? left + whole : split + c->TextWidth(","), title.Top, left + whole,
                title.Bottom);
}

TRect TVQCustomCalendar::MonthPartRect() const {
    TRect m, y;
    titleParts(m, y);
    return m;
}

TRect TVQCustomCalendar::YearPartRect() const {
    TRect m, y;
    titleParts(m, y);
    return y;
}

void TVQCustomCalendar::popupMonthMenu() {
    // The menu is built once and then reused. Its month names come from formatting the first day
    // of each month of 1900.
    if (!monthMenu_) {
        monthMenu_ = new TPopupMenu(this);
        monthMenu_->SetName("VqMonthMenu");
        for (int m = 1; m <= 12; ++m) {
            auto* item = new TMenuItem(monthMenu_);
            item->SetCaption(FormatDateTime("mmmm", EncodeDate(1900, Word(m), 1)));
            // SetMonth goes through the date's OnChange, so the calendar repaints and raises
            // OnValueChange.
            item->OnClick = [this, m](TObject*) { date_->SetMonth(m); };
            monthMenu_->Items()->Add(item);
        }
    }
    const TRect part = MonthPartRect();
    const TPoint at = ClientToScreen(Point(part.Right, part.Bottom));
    // While monthDown_ is set, Paint draws the month name sunken. The menu's close callback clears
    // it.
    monthDown_ = true;
    Invalidate();
    monthMenu_->SetAlignment(paRight);
    monthMenu_->Popup(at.X, at.Y, this, [this] {
        monthDown_ = false;
        Invalidate();
    });
}

bool TVQCustomCalendar::YearSpinVisible() const { return yearEdit_ && yearEdit_->Visible(); }

void TVQCustomCalendar::openYearSpin() {
    // The edit and the up-down are created once and afterwards only shown and hidden. The up-down
    // is bound to the edit, so its position appears as the edit's text.
    if (!yearEdit_) {
        yearEdit_ = new TVQYearEdit(this);
        yearEdit_->SetName("VqYearEdit");
        yearEdit_->SetParent(this);
        yearEdit_->SetReadOnly(true);
        yearEdit_->SetBorderStyle(bsNone);
        yearUpDown_ = new TUpDown(this);
        yearUpDown_->SetName("VqYearUpDown");
        yearUpDown_->SetParent(this);
        yearUpDown_->SetMin(0);
        // The position is held to the range 0..3000, so CloseYearSpin can only pass years in that
        // range.
        yearUpDown_->SetMax(3000);
        yearUpDown_->SetAssociate(yearEdit_);
    }
    yearEdit_->Font()->Assign(Font());
    yearEdit_->Font()->SetColor(colors_.Titles);
    // Font and colour are applied on every open, so changes made since the last open take effect.
    yearEdit_->SetColor(dynamic_cast<TVQCalendar*>(this) ? clBtnFace : Color());
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->SetFont(yearEdit_->Font());
    TTextMetric tm;
    probe.Canvas()->GetTextMetrics(tm);
    const TRect part = YearPartRect();
    const int line = FontLineHeight(yearEdit_->Font());
    // The edit is no taller than one text line and is centred vertically on the year text. Its
    // width fits about five average characters, and the square up-down sits 3 pixels to its right.
    const int height = std::min(part.Height(), line);
    const int top = part.Top + (part.Height() - height) / 2;
    const int width = 5 * tm.tmAveCharWidth + 6;
    yearEdit_->SetBounds(part.Left + 2, top, width, height);
    yearUpDown_->SetBounds(part.Left + 2 + width + 3, top, height, height);
    yearUpDown_->SetPosition(date_->Year());
    yearEdit_->Show();
    yearUpDown_->Show();
    yearEdit_->BringToFront();
    yearUpDown_->BringToFront();
    if (yearEdit_->CanFocus()) yearEdit_->SetFocus();
}

void TVQCustomCalendar::CloseYearSpin(bool accept) {
    if (!YearSpinVisible()) return;
    // The position is read while the controls are still shown. The spin is then hidden before the
    // year is set or DoCancel runs, so any call arriving during those steps finds it already
    // closed.
    const int year = yearUpDown_->Position();
    yearEdit_->Hide();
    yearUpDown_->Hide();
    if (accept) {
        date_->SetYear(year);
        if (CanFocus()) SetFocus();
    } else {
        DoCancel();
    }
}

void TVQCustomCalendar::CancelModeFrom(TControl* Sender) {
    TCustomControl::CancelModeFrom(Sender);
    // Presses inside the spin are left to the spin's own controls.
    if (!YearSpinVisible() || Sender == yearEdit_ || Sender == yearUpDown_) return;
    // A press on the calendar itself takes the year; one elsewhere cancels.
    CloseYearSpin(Sender == this);
}

void TVQCustomCalendar::dateChanged() {
    Invalidate();
    if (OnValueChange) OnValueChange(this);
}

void TVQCustomCalendar::paintArrow(TCanvas* c, TRect r, bool next, bool pressed) {
    // The arrow is capped at 20 pixels. A 16-pixel square gives half = 16 / 2 - 4 = 4, and half is
    // never less than 2. A pressed arrow shifts one pixel right and down.
    const int side = std::min({r.Width(), r.Height(), 20});
    const int cx = (r.Left + r.Right) / 2 + (pressed ? 1 : 0), cy = (r.Top + r.Bottom) / 2 + (pressed ? 1 : 0);
    const int half = std::max(2, side / 2 - 4);
    c->Brush()->SetColor(Enabled() ? clWindowText : clGrayText);
    c->Pen()->SetColor(Enabled() ? clWindowText : clGrayText);
    std::vector<TPoint> tri = next ? std::vector<TPoint>{Point(cx - half / 2, cy - half), Point(cx + half / 2 + 1, cy),
                                                         Point(cx - half / 2, cy + half)}
                                   : std::vector<TPoint>{Point(cx + half / 2, cy - half), Point(cx - half / 2 - 1, cy),
                                                         Point(cx + half / 2, cy + half)};
    c->Polygon(tri);
    c->Pen()->SetColor(clBtnHighlight);
    // A highlight line along the triangle's first edge makes it look lit.
    c->MoveTo(tri[0].X, tri[0].Y);
    c->LineTo(tri[1].X, tri[1].Y);
}

void TVQCustomCalendar::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (bevel_ == cbsRaised)
        c->DrawEdge(r, EDGE_RAISED, BF_RECT);
    else if (bevel_ == cbsLowered)
        c->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    c->Font()->Assign(Font());
    const TVQCalendarDate& d = *date_;

    // Title.
    paintArrow(c, PrevButtonRect(), false, tracked_ == ptPrev && pressed_);
    paintArrow(c, NextButtonRect(), true, tracked_ == ptNext && pressed_);
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetStyle({fsBold});
    c->Font()->SetColor(colors_.Titles);
    TRect title = Rect(u_ + 14, 2, Width() - u_ - 14, h_ + 2);
    c->DrawText(TitleCaption(), -1, title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (monthDown_) {
        TRect part = MonthPartRect();
        c->DrawEdge(part, BDR_SUNKENOUTER, BF_RECT);
    }

    // Weekday header: the last character of each name.
    for (int col = 0; col < 7; ++col) {
        // Columns start on the day after FirstWeekday's value, counted in a numbering where Sunday
        // is 0.
        const int weekday = (int(d.FirstWeekday()) + col + 1) % 7; // Sunday = 0
        const std::string name = VqWeekdayName(weekday);
        // 星期一 ... 星期日 keep their last character; a short name stays.
        std::string shown = name;
        // A name longer than 3 bytes that ends in a UTF-8 continuation byte keeps only its last 3
        // bytes, which is one three-byte character. Single-byte names are shown whole.
        if (name.size() > 3 && (uint8_t(name.back()) & 0xC0) == 0x80) shown = name.substr(name.size() - 3);
        TRect cell = Rect(w_ + m_ + 4 + col * 3 * u_, b_ + h_ + 2, w_ + m_ + 4 + (col + 1) * 3 * u_, b_ + 2 * h_ + 2);
        c->DrawText(shown, -1, cell, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    }
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(4, b_ + 2 * h_ + 3);
    c->LineTo(Width() - 4, b_ + 2 * h_ + 3);
    c->Pen()->SetColor(clBtnHighlight);
    c->MoveTo(4, b_ + 2 * h_ + 4);
    c->LineTo(Width() - 4, b_ + 2 * h_ + 4);

    // Days.
    c->Font()->SetStyle({});
    const bool full = options_.Contains(coFullDisplay);
    for (int cell = 1; cell <= 42; ++cell) {
        const int part = d.CellPart(cell);
        // Days of the previous or next month, which have a non-zero CellPart, are drawn only with
        // coFullDisplay.
        if (part != 0 && !full) continue;
        const bool weekend = weekEnds_.count(d.CellWeekday(cell)) > 0;
        // When the control is disabled, every day is grey. Otherwise, days of the current month
        // use the weekend colour or the font colour, and days outside it use the two inactive
        // colours.
        TColor color = !Enabled()  ? clGrayText
                       : part == 0 ? (weekend ? colors_.WeekEnd : Font()->Color())
                       : weekend   ? colors_.InactiveWeekEnd
                                   : colors_.Inactive;
        TRect cr = CellRect(cell);
        const bool selected = cell == d.SelectedCell() && (part == 0 || full);
        // In the oval style, the cell is filled with the select colour and the number is drawn in
        // white on top.
        if (selected && selectStyle_ == ssOval) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(colors_.Select);
            c->Pen()->SetColor(colors_.Select);
            c->Ellipse(cr.Left, cr.Top + 1, cr.Right, cr.Bottom - 1);
            c->Brush()->SetStyle(bsClear);
            color = clWhite;
        }
        // ssNoMark shows the selected day like any other day, while the other styles draw it bold.
        c->Font()->SetStyle(selected && selectStyle_ != ssNoMark ? TFontStyles{fsBold} : TFontStyles{});
        c->Font()->SetColor(color);
        c->DrawText(std::to_string(d.Cell(cell)), -1, cr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // Frame3D with the shadow colour on the top-left makes the selected day look sunken. The
        // hover frame swaps the colours so it looks raised, and it is never drawn on the selected
        // day.
        if (selected && selectStyle_ == ssFrame) {
            TRect f = cr;
            Frame3D(c, f, clBtnShadow, clHighlightText, 1);
        } else if (cell == hover_ && hilightStyle_ == hsFrame && !selected) {
            TRect f = cr;
            Frame3D(c, f, clHighlightText, clBtnShadow, 1);
        }
        // Today gets a red ring, inset one pixel, but only with coShowToday and only when its cell
        // is shown.
        if (cell == d.TodayCell() && options_.Contains(coShowToday) && (part == 0 || full)) {
            c->Pen()->SetColor(clRed);
            c->Brush()->SetStyle(bsClear);
            c->Ellipse(cr.Left + 1, cr.Top + 1, cr.Right - 1, cr.Bottom - 1);
        }
    }
    if (options_.Contains(coShowWeeks)) {
        c->Font()->SetStyle({});
        c->Font()->SetColor(Font()->Color());
        for (int row = 1; row <= 6; ++row) {
            // Week numbers sit in the 3 units after the margin, one per grid row, inside the space
            // that w_ leaves free.
            TRect wr = Rect(m_ + 4, 2 * h_ + b_ + 6 + (row - 1) * h_, m_ + 4 + 3 * u_, 2 * h_ + b_ + 6 + row * h_);
            c->DrawText(std::to_string(d.Week(row)), -1, wr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    if (options_.Contains(coShowTodayBtn)) {
        c->Font()->SetColor(colors_.Titles);
        // The today line fills the bottom 22 pixels that CalcCellSize sets aside.
        TRect tr = Rect(14, Height() - b_ - 22, Width() - 4, Height() - b_ - 2);
        c->DrawText(" " + DateToStr(Date()), -1, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    c->Brush()->SetStyle(bsSolid);
    // OnPaint runs last, so a handler draws on top of the finished calendar.
    if (OnPaint) OnPaint(this);
}

void TVQCustomCalendar::DoAccept() {
    if (OnAccept) OnAccept(this);
}

void TVQCustomCalendar::DoCancel() {
    if (OnCancel) OnCancel(this);
}

void TVQCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    // Page Up and Page Down step by a month, or by a year with Ctrl. Home jumps to today, and the
    // arrow keys move by a day or a week. Handled keys are zeroed and all others pass on
    // untouched.
    case VK_PRIOR: ctrl ? date_->PrevYear() : date_->PrevMonth(); break;
    case VK_NEXT: ctrl ? date_->NextYear() : date_->NextMonth(); break;
    case VK_HOME: date_->SetDateTime(TVQCalendarDate::Today()); break;
    case VK_LEFT: date_->PrevDay(); break;
    case VK_RIGHT: date_->NextDay(); break;
    case VK_UP: date_->PrevWeek(); break;
    case VK_DOWN: date_->NextWeek(); break;
    case VK_RETURN: DoAccept(); break;
    case VK_ESCAPE: DoCancel(); break;
    default: return;
    }
    Key = 0;
}

void TVQCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // If the spin is open, any left click first accepts the spun year and is then handled as
    // usual.
    if (YearSpinVisible()) CloseYearSpin(true);
    if (CanFocus() && !Focused()) SetFocus();
    const TPoint p = Point(X, Y);
    // The title's month and year are checked before the arrows and the days, so they open their
    // own pickers and start no tracking.
    if (options_.Contains(coShowPopups) && PtInRect(MonthPartRect(), p)) {
        tracked_ = ptNone;
        popupMonthMenu();
        return;
    }
    if (options_.Contains(coShowPopups) && PtInRect(YearPartRect(), p)) {
        tracked_ = ptNone;
        openYearSpin();
        return;
    }
    // The pressed part is chosen here but acted on only in MouseUp. With the today line shown, a
    // press in the bottom 22 pixels counts as the today button.
    if (PtInRect(PrevButtonRect(), p))
        tracked_ = ptPrev;
    else if (PtInRect(NextButtonRect(), p))
        tracked_ = ptNext;
    else if (CellAt(X, Y))
        tracked_ = ptDays;
    else if (options_.Contains(coShowTodayBtn) && Y >= Height() - b_ - 22)
        tracked_ = ptToday;
    else
        tracked_ = ptNone;
    pressed_ = tracked_ != ptNone;
    pressCell_ = date_->SelectedCell();
    Invalidate();
}

void TVQCustomCalendar::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    const TPoint p = Point(X, Y);
    if (tracked_ == ptPrev || tracked_ == ptNext) {
        // While an arrow is held, dragging off it only unpresses it, and releasing off it does
        // nothing.
        pressed_ = PtInRect(tracked_ == ptPrev ? PrevButtonRect() : NextButtonRect(), p);
        Invalidate();
        return;
    }
    if (tracked_ == ptNone) {
        const int cell = CellAt(X, Y);
        // Only cells a click could select get a hover frame: any cell with coFullDisplay,
        // otherwise only days of the current month. The control repaints only when the hovered
        // cell changes.
        const bool eligible =
            cell && hilightStyle_ == hsFrame && (options_.Contains(coFullDisplay) || date_->CellPart(cell) == 0);
        const int hover = eligible ? cell : 0;
        if (hover != hover_) {
            hover_ = hover;
            Invalidate();
        }
    }
}

void TVQCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // The tracked part is cleared before any action, so handlers raised from here see no press in
    // progress.
    const Part part = tracked_;
    tracked_ = ptNone;
    pressed_ = false;
    const TPoint p = Point(X, Y);
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (part) {
    case ptPrev:
        if (PtInRect(PrevButtonRect(), p)) ctrl ? date_->PrevYear() : date_->PrevMonth();
        break;
    case ptNext:
        if (PtInRect(NextButtonRect(), p)) ctrl ? date_->NextYear() : date_->NextMonth();
        break;
    // Wherever the button is released, the today button selects today and accepts at once.
    case ptToday:
        date_->SetDateTime(TVQCalendarDate::Today());
        DoAccept();
        break;
    case ptDays: {
        const int cell = CellAt(X, Y);
        // Releasing off the grid after pressing a day accepts the current date. With coCancelIfOut
        // set, nothing is raised at all.
        if (!cell) {
            if (!options_.Contains(coCancelIfOut)) DoAccept();
            break;
        }
        const int where = date_->CellPart(cell);
        // A day of a neighbouring month is selected only with coFullDisplay. Otherwise, with
        // coMonthSwitch, the view pages toward it: back for a negative CellPart, forward for a
        // positive one.
        if (options_.Contains(coFullDisplay) || where == 0) {
            date_->SelectCell(cell);
            DoAccept();
        } else if (options_.Contains(coMonthSwitch)) {
            where < 0 ? date_->PrevMonth() : date_->NextMonth();
        }
        break;
    }
    case ptNone: break;
    }
    Invalidate();
}

void TVQCustomCalendar::MouseLeave() {
    TCustomControl::MouseLeave();
    if (hover_) {
        hover_ = 0;
        Invalidate();
    }
}

TVQCalendar::TVQCalendar(TComponent* AOwner) : TVQCustomCalendar(AOwner) {
    // The default size is 155 by 141, and the cell metrics are recomputed for it.
    SetBounds(0, 0, 155, 141);
    CalcCellSize();
}

// ------------------------------------------------------------- date pad

TVQDatePad::TVQDatePad(TComponent* AOwner) : TVQCustomCalendar(AOwner) {
    // The pad starts hidden and is shown only by Popup.
    SetVisible(false);
    CalcCellSize();
}

// The pad sizes itself from its font instead of dividing its own bounds. An average character
// width of 7 gives u_ = lround(9.8) = 10, and a height of 15 gives h_ = lround(16 * 1.2) = 19.
// That makes the pad 21 * 10 + 12 = 222 wide and 8 * 19 + 12 = 164 high, or 183 high with the
// today line.
void TVQDatePad::CalcCellSize() {
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->SetFont(Font());
    TTextMetric tm;
    probe.Canvas()->GetTextMetrics(tm);
    u_ = int(std::lround(tm.tmAveCharWidth * 1.4));
    h_ = int(std::lround((tm.tmHeight + tm.tmHeight / 8) * 1.2));
    m_ = 0;
    b_ = 0;
    const bool weeks = Options().Contains(coShowWeeks);
    w_ = weeks ? 4 * u_ : 0;
    const int width = u_ * (weeks ? 25 : 21) + 12;
    const int height = h_ * (Options().Contains(coShowTodayBtn) ? 9 : 8) + 12;
    // SetBounds is skipped when the size already matches.
    if (width != Width() || height != Height()) SetBounds(Left(), Top(), width, height);
}

void TVQDatePad::Popup(int x, int y) {
    // x and y are in caller_'s client coordinates, or in the parent's when no caller is set.
    TWinControl* from = caller_ ? caller_ : Parent();
    if (from && Parent()) {
        // The point, moved one pixel down and right, is converted into the parent's coordinates
        // and clamped so the pad stays inside the parent's client area. In a parent 300 wide, a
        // pad 222 wide can sit anywhere from 0 to 78.
        const TPoint at = Parent()->ScreenToClient(from->ClientToScreen(Point(x + 1, y + 1)));
        const int left = std::clamp(at.X, 0, std::max(0, Parent()->ClientWidth() - Width()));
        const int top = std::clamp(at.Y, 0, std::max(0, Parent()->ClientHeight() - Height()));
        SetBounds(left, top, Width(), Height());
    }
    BringToFront();
    Show();
    if (CanFocus()) SetFocus();
}

void TVQDatePad::DoAccept() {
    // Both accept and cancel hide the pad after the handler runs, then give focus back to caller_
    // if it can take it.
    TVQCustomCalendar::DoAccept();
    Hide();
    if (caller_ && caller_->CanFocus()) caller_->SetFocus();
}

void TVQDatePad::DoCancel() {
    TVQCustomCalendar::DoCancel();
    Hide();
    if (caller_ && caller_->CanFocus()) caller_->SetFocus();
}

void TVQDatePad::DoExit() {
    TVQCustomCalendar::DoExit();
    // The year spin is part of the pad: the focus going there keeps it open.
    if (!Visible() || YearSpinVisible()) return;
    closingOnExit_ = true;
    DoCancel();
    closingOnExit_ = false;
}
