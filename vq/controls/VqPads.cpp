// Number pad and candidate list; see VqPads.h.
#include "vq/controls/VqPads.h"

#include "Forms.h"
#include "SysUtils.h"
#include "vq/controls/VqStdUtils.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each key is a 20-px square, and the keys are inset 2 px from the pad's edge.
constexpr int kKey = 20;
constexpr int kOrigin = 2;

// The keys are laid out row by row, four per row; the bottom row holds C, <- and "=", which spans
// the last two columns.
const char* const kLabels[19] = {"7", "8", "9", "/", "4", "5", "6", "*",  "1", "2",
                                 "3", "-", "0", ".", "±", "+", "C", "<-", "="};

// Key 18 ("=") is double width at column 2 of row 4. Any other key k sits at column k % 4, row k /
// 4: key 6 gives Bounds(42, 22, 20, 20).
TRect keyRect(int key) {
    if (key == 18) return Bounds(kOrigin + 2 * kKey, kOrigin + 4 * kKey, 2 * kKey, kKey);
    return Bounds(kOrigin + (key % 4) * kKey, kOrigin + (key / 4) * kKey, kKey, kKey);
}

// Going through uint8_t keeps a separator byte above 127 from sign-extending into a huge code
// point.
char32_t decimalSeparator() { return char32_t(uint8_t(FormatSettings.DecimalSeparator)); }

// Enter ('\r') counts as an operator, so it completes a pending operation just as "=" does.
bool isOperator(char32_t k) {
    return k == '\r' || k == '%' || k == '*' || k == '+' || k == '-' || k == '/' || k == '=';
}

} // namespace

// 84 x 104 is the 4 x 5 grid of 20-px keys plus the 2-px inset on each side.
TVQNumPad::TVQNumPad(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 84, 104);
    SetColor(clBtnFace);
    Font()->SetName("宋体");
    Font()->SetSize(9);
    Font()->SetStyle({fsBold});
    SetVisible(false);
}

// An unchanged display is ignored, so OnValueChange fires only on a real change.
void TVQNumPad::SetDisplayText(const std::string& v) {
    if (v == text_) return;
    text_ = v;
    Invalidate();
    if (OnValueChange) OnValueChange(this);
}

double TVQNumPad::Value() const {
    if (state_ == psError) return 0;
    double v = 0;
    return TryStrToFloat(Trim(text_), v) ? v : 0;
}

// "%31.16f" pads to 31 characters and keeps 16 decimals, which are then stripped: 2.5 gives "2.5"
// and 3.0 gives "3". Trim removes the leading padding, and "-0" is shown as "0".
void TVQNumPad::SetValue(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%31.16f", v);
    std::string s = buf;
    const char sep = FormatSettings.DecimalSeparator;
    if (sep != '.') std::replace(s.begin(), s.end(), '.', sep);
    if (s.find(sep) != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == sep) s.pop_back();
    }
    s = Trim(s);
    if (s == "-0") s = "0";
    SetDisplayText(s);
}

// Points in the bottom row map to 16 or 17 in columns 0 and 1 and to 18 in columns 2 and 3. For
// example, (45, 90) becomes (43, 88), which is column 2, row 4, giving key 18.
int TVQNumPad::KeyAt(int x, int y) {
    x -= kOrigin;
    y -= kOrigin;
    if (x < 0 || y < 0 || x >= 4 * kKey || y >= 5 * kKey) return NoKey;
    const int row = y / kKey, col = x / kKey;
    if (row == 4) return col >= 2 ? 18 : 16 + col;
    return row * 4 + col;
}

// Keys whose label is not their input are mapped here: "." becomes the locale's separator, "±"
// becomes '_', "<-" becomes backspace 8, and "=" becomes '\r', so clicking "=" also accepts. Any
// other key gives the first byte of its label, and an out-of-range index gives 0.
char32_t TVQNumPad::KeyChar(int key) {
    switch (key) {
    case 13: return decimalSeparator();
    case 14: return '_';
    case 16: return 'C';
    case 17: return 8;
    case 18: return '\r';
    default: return key >= 0 && key < 19 ? char32_t(kLabels[key][0]) : 0;
    }
}

// After a result, the first editing key starts a fresh number from "0". While a number is being
// entered this does nothing.
void TVQNumPad::startEntry() {
    if (state_ != psResult) return;
    state_ = psEntering;
    text_ = "0";
    Invalidate();
}

// Lower-case letters are folded to upper case so 'c' clears. In the error state every key except C
// is ignored.
void TVQNumPad::ProcessKey(char32_t key) {
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (state_ == psError && key != 'C') return;
    // The separator is appended only once; a second one does nothing.
    if (key == decimalSeparator()) {
        startEntry();
        if (text_.find(char(key)) == std::string::npos) SetDisplayText(text_ + char(key));
        return;
    }
    // Removing the last digit, or the digit after a minus sign, leaves "0" rather than an empty
    // display or a bare "-".
    if (key == 8) {
        startEntry();
        if (text_.size() == 1 || (text_.size() == 2 && text_[0] == '-'))
            SetDisplayText("0");
        else
            SetDisplayText(text_.substr(0, text_.size() - 1));
        return;
    }
    // A lone "0" is replaced rather than extended, so typing 5 gives "5", not "05". Digits are
    // ignored once the display holds an 'E'.
    if (key >= '0' && key <= '9') {
        startEntry();
        std::string t = text_ == "0" ? "" : text_;
        if (t.find('E') != std::string::npos) return;
        SetDisplayText(t + char(key));
        return;
    }
    // An operator first applies the pending one to the stored operand and the number just typed.
    // For 12 + 3 =: "+" stores 12 with '+' pending, and "=" then computes 12 + 3 = 15.
    if (isOperator(key)) {
        if (state_ == psEntering) {
            state_ = psResult;
            double v = Value();
            // "%" rescales the typed number. With '+' or '-' pending it becomes a percentage of
            // the operand, so 200 + 10 % gives 200 + 20 = 220. With '*' or '/' it becomes a
            // fraction, so 50 * 10 % gives 50 * 0.1 = 5.
            if (key == '%') {
                if (pending_ == '*' || pending_ == '/')
                    v = v / 100;
                else if (pending_ == '+' || pending_ == '-')
                    v = operand_ * v / 100;
            }
            switch (pending_) {
            case '*': v = operand_ * v; break;
            case '+': v = operand_ + v; break;
            case '-': v = operand_ - v; break;
            case '/':
                // Dividing by zero enters the error state and shows the error text; only C leaves
                // this state.
                if (v == 0) {
                    state_ = psError;
                    SetDisplayText("错误");
                } else {
                    v = operand_ / v;
                }
                break;
            default: break;
            }
            if (state_ != psError) SetValue(v);
        }
        // The operator is stored even when no number was typed, so pressing operators in a row
        // just replaces the pending one. In the error state Value() is 0.
        pending_ = key;
        operand_ = Value();
        // Enter also closes the pad with the result, but not when the calculation has just failed.
        if (key == '\r' && state_ != psError) Accept();
        return;
    }
    if (key == 'C') {
        state_ = psResult;
        pending_ = '=';
        SetDisplayText("0");
        Invalidate();
        return;
    }
    if (key == '_') SetValue(-Value());
}

// A non-zero display is treated as a finished result, so the first digit typed replaces it instead
// of extending it.
void TVQNumPad::Popup(int x, int y) {
    if (Value() != 0) {
        state_ = psResult;
        pending_ = '=';
    }
    // The right edge lands on x: x = 300 with the 84-px width gives left = 217. The position is
    // then clamped into the parent's client area.
    int left = x - Width() + 1, top = y + 1;
    if (TWinControl* p = Parent()) {
        left = std::clamp(left, 0, std::max(0, p->ClientWidth() - Width()));
        top = std::clamp(top, 0, std::max(0, p->ClientHeight() - Height()));
    }
    SetBounds(left, top, Width(), Height());
    BringToFront();
    Show();
    // The pad takes the focus so that keyboard input reaches its KeyPress.
    if (CanFocus()) SetFocus();
}

// The pad is hidden and the focus returned before OnAccept runs, so the handler sees the caller
// focused again. The owner is used only when no caller is set and the owner is a windowed control.
void TVQNumPad::Accept() {
    Hide();
    TWinControl* back = caller_ ? caller_ : dynamic_cast<TWinControl*>(Owner());
    if (back && back->CanFocus()) back->SetFocus();
    if (OnAccept) OnAccept(this);
}

void TVQNumPad::Cancel() {
    Hide();
    TWinControl* back = caller_ ? caller_ : dynamic_cast<TWinControl*>(Owner());
    if (back && back->CanFocus()) back->SetFocus();
    if (OnCancel) OnCancel(this);
}

// This runs only if the pad is still visible, so closing by Accept or Cancel does not cancel a
// second time. The flag is up only during Cancel, so OnCancel handlers can read it through
// ClosingOnExit.
void TVQNumPad::DoExit() {
    TCustomControl::DoExit();
    if (!Visible()) return;
    closingOnExit_ = true;
    Cancel();
    closingOnExit_ = false;
}

// Every key is consumed (Key becomes 0). Esc first clears a number being typed or an error; only a
// second Esc, with a result showing, cancels the pad.
void TVQNumPad::KeyPress(char32_t& Key) {
    TCustomControl::KeyPress(Key);
    const char32_t k = Key;
    Key = 0;
    if (k == 27) {
        if (state_ == psEntering || state_ == psError)
            ProcessKey('C');
        else
            Cancel();
        return;
    }
    // Both '.' and ',' enter the locale's separator, whichever one it is.
    if (k == '.' || k == ',') {
        ProcessKey(decimalSeparator());
        return;
    }
    if (isOperator(k) || (k >= '0' && k <= '9') || k == 'C' || k == 'c' || k == '_' || k == 8) ProcessKey(k);
}

// Only the left button presses a key. inside_ then tracks whether the pointer is still over that
// key.
void TVQNumPad::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    pressed_ = KeyAt(X, Y);
    inside_ = pressed_ != NoKey;
    Invalidate();
}

// While a key is held, moving only changes whether it looks pressed. With no key held, the key
// under the pointer becomes the hot key.
void TVQNumPad::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    const int key = KeyAt(X, Y);
    if (pressed_ != NoKey) {
        inside_ = key == pressed_;
    } else {
        hot_ = key;
    }
    Invalidate();
}

// A key acts only if the button is released over the key it was pressed on; dragging off cancels
// the press.
void TVQNumPad::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || pressed_ == NoKey) return;
    const int key = pressed_;
    pressed_ = NoKey;
    if (KeyAt(X, Y) == key) {
        hot_ = key;
        ProcessKey(KeyChar(key));
    }
    Invalidate();
}

void TVQNumPad::MouseLeave() {
    TCustomControl::MouseLeave();
    hot_ = NoKey;
    Invalidate();
}

// A key looks pressed (sunken frame, label moved 1 px) only while it is held and the pointer is
// over it. The raised hot frame shows only when no key is held.
void TVQNumPad::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    c->Font()->Assign(Font());
    for (int key = 0; key < 19; ++key) {
        TRect k = keyRect(key);
        c->Brush()->SetColor(Color());
        c->FillRect(k);
        const bool down = key == pressed_ && inside_;
        TRect t = k;
        if (down) OffsetRect(t, 1, 1);
        c->Brush()->SetStyle(bsClear);
        c->DrawText(kLabels[key], -1, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        c->Brush()->SetStyle(bsSolid);
        TRect edge = k;
        if (down)
            Frame3D(c, edge, clBtnShadow, clBtnHighlight, 1);
        else if (key == hot_ && pressed_ == NoKey)
            Frame3D(c, edge, clBtnHighlight, clBtnShadow, 1);
    }
    if (OnPaint) OnPaint(this);
}

// ------------------------------------------------------------ candidates

TVqIMEPad::TVqIMEPad(TComponent* AOwner) : TCustomControl(AOwner), items_(std::make_unique<TStringList>()) {
    SetBounds(0, 0, 200, 190);
    SetColor(clBtnFace);
    Font()->SetName("宋体");
    Font()->SetSize(9);
    SetVisible(false);
}

TVqIMEPad::~TVqIMEPad() = default;

void TVqIMEPad::SetItemIndex(int v) {
    if (v == itemIndex_) return;
    itemIndex_ = v;
    Invalidate();
}

// At most eight candidates are drawn; any further ones are never shown.
int TVqIMEPad::LineCount() const { return std::min(8, items_->Count()); }

// The width is the widest candidate plus 50, and the height is 5 + 20 × (lines + 1) + 6, which
// gives 91 for three lines. An already visible list is only repainted and stays where it is.
void TVqIMEPad::Popup(int x, int y) {
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->SetFont(Font());
    int widest = 0;
    for (int i = 0; i < items_->Count(); ++i)
        widest = std::max(widest, DoubleByteTextWidth(probe.Canvas(), items_->Strings(i)));
    SetWidth(widest + 50);
    SetHeight(5 + 20 * (LineCount() + 1) + 6);
    if (Visible()) {
        Invalidate();
        return;
    }
    if (items_->Count() == 0) {
        Hide();
        return;
    }
    int left = x, top = y;
    if (TWinControl* p = Parent()) {
        // When the list would run past the parent's bottom, it moves up by its own height plus the
        // edit's height, so it opens above the edit instead of below it.
        if (top + Height() > p->ClientHeight()) top -= (editControl_ ? editControl_->Height() : 0) + Height();
        if (left + Width() > p->ClientWidth()) left = p->ClientWidth() - Width();
        left = std::max(0, left);
        top = std::max(0, top);
    }
    SetBounds(left, top, Width(), Height());
    BringToFront();
    Show();
}

// Any press on the list closes it.
void TVqIMEPad::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    Hide();
}

void TVqIMEPad::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    // The highlighted index is Y / 20: Y = 50 gives 2, the second line, which is drawn from 45 to
    // 65.
    if (Y <= 20 * LineCount() + 40) SetItemIndex(Y / 20);
}

// The caption is drawn bold in a 20-px title band, and each candidate follows on its own 20-px
// line, numbered from 1 and cut with an ellipsis when too long, with an etched rule under it.
void TVqIMEPad::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    c->DrawEdge(r, EDGE_RAISED, BF_RECT);
    TRect inner = r;
    InflateRect(inner, -2, -2);
    c->DrawEdge(inner, EDGE_ETCHED, BF_RECT);
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    auto etchedLine = [&](int y) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(5, y);
        c->LineTo(r.Right - 5, y);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(5, y + 1);
        c->LineTo(r.Right - 5, y + 1);
    };
    TRect title = Rect(5, 5, r.Right - 5, 25);
    c->Font()->SetStyle({fsBold});
    c->Font()->SetColor(clBlack);
    c->DrawText(Caption(), -1, title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    etchedLine(25);
    c->Font()->SetStyle({});
    for (int i = 0; i < LineCount(); ++i) {
        TRect line = Rect(5, 25 + 20 * i, r.Right - 5, 45 + 20 * i);
        // Line i is shown as number i + 1, so ItemIndex counts from 1 and its line is drawn in
        // red.
        c->Font()->SetColor(i + 1 == itemIndex_ ? clRed : clBlack);
        c->DrawText("·" + std::to_string(i + 1) + ": " + items_->Strings(i), -1, line,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        etchedLine(line.Bottom);
    }
    c->Brush()->SetStyle(bsSolid);
    if (OnPaint) OnPaint(this);
}
