/*
 * Builds the frame dialog's controls in code and moves a view's frame settings into them and back.
 * Each of the four sides gets a row of check box, style list and width edit with arrows, kept in
 * Sides in left, top, right, bottom order, which the line helper maps onto the view's four frame
 * members. ShowFrame fills the rows and the six diagonal buttons from a view, and StoreFrame
 * writes them back into one. The close check refuses OK while a width text is out of range, and
 * StoreFrame still falls back to the arrows' position when it is handed text that is not accepted.
 */
#include "report/designer/RM_FrameProp.h"

#include <cmath>

#include "Application.h"
#include "Build.h"
#include "designkit/DesignKit.h"

namespace {

// Side 0 is left, 1 top, 2 right, and any other number, not only 3, gives the bottom line.
TRMFrameLine& line(TRMView* v, int side) {
    switch (side) {
    case 0: return v->LeftFrame;
    case 1: return v->TopFrame;
    case 2: return v->RightFrame;
    default: return v->BottomFrame;
    }
}

// The const cast only lets both overloads share one switch; the result is handed back as a const
// reference, so nothing is written through it.
const TRMFrameLine& line(const TRMView* v, int side) { return line(const_cast<TRMView*>(v), side); }

} // namespace

TRMFormFrameProp::TRMFormFrameProp() : TForm(nullptr) {
    SetName("RMFormFrameProp");
    SetCaption("边框属性");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(330);
    SetClientHeight(250);
    auto* frame = TBuild(this).Add<TGroupBox>("GroupBox1").At(8, 4, 314, 140).Caption("边框").Get();
    static const char* const kSides[] = {"Left", "Top", "Right", "Bottom"};
    static const char* const kCaptions[] = {"左边框", "上边框", "右边框", "下边框"};
    for (int i = 0; i < 4; ++i) {
        Side& s = Sides[size_t(i)];
        // Rows are 29 pixels apart, so the four sides sit at tops 20, 49, 78 and 107 inside the
        // group box.
        const int top = 20 + i * 29;
        s.Visible = new TCheckBox(this);
        s.Visible->SetName(std::string("CB") + kSides[i] + "Visible");
        s.Visible->SetParent(frame);
        s.Visible->SetCaption(kCaptions[i]);
        s.Visible->SetBounds(10, top + 2, 80, 20);
        s.Style = new TComboBox(this);
        s.Style->SetName(std::string("ED") + kSides[i] + "Style");
        s.Style->SetParent(frame);
        s.Style->SetStyle(csDropDownList);
        s.Style->SetBounds(96, top, 120, 22);
        // The five pen styles drawn in text: solid, dash, dot, dash-dot,
        // dash-dot-dot.
        for (const char* look : {"————————", "— — — —", "· · · · · · · ·", "— · — · —", "— · · — · ·"})
            s.Style->Items()->Add(look);
        s.WidthEdit = TBuild(this).In(frame).Add<TEdit>(std::string("ED") + kSides[i] + "Width").At(226, top, 50, 22);
        s.Width = TBuild(this).In(frame).Add<TUpDown>(std::string("UD") + kSides[i] + "Width").At(276, top, 16, 22);
        s.Width->SetMin(0);
        s.Width->SetMax(10);
        // The arrows hold whole widths from 0 to 10 and write their position into the associated
        // edit.
        s.Width->SetAssociate(s.WidthEdit);
    }
    auto* diagonal = TBuild(this).Add<TGroupBox>("GroupBox2").At(8, 150, 314, 56).Caption("斜线").Get();
    for (int i = 0; i < 6; ++i) {
        auto* b = TBuild(this)
                      .In(diagonal)
                      .Add<TSpeedButton>("SpeedButton" + std::to_string(i + 1))
                      .At(12 + i * 34, 20, 28, 28)
                      .Get();
        // With one group index and all-up allowed, pressing a button lifts the others, and
        // pressing the down one again leaves none down.
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
        b->SetCaption(std::to_string(i + 1));
        Diagonals[size_t(i)] = b;
    }
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 166, mrOk},
                                                              {"BtnCancel", "取消", 248, mrCancel}, 216, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    // A width is taken as typed or refused aloud: the arrows' own reading
    // would keep what they held for a word, and hold a larger width to 10.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // Cancel closes without any check; only OK checks the widths.
        if (ModalResult() != mrOk) return;
        for (Side& s : Sides) {
            double typed = 0;
            // The first side whose text TypedNumber refuses for the range 0 to 10 stops the close,
            // gets the focus and has its text selected; later sides are not checked until the next
            // try.
            if (designkit::TypedNumber(s.WidthEdit->Text(), false, 0, 10, typed)) continue;
            Application->MessageBox(designkit::WholeRangeText("边框宽度", 0, 10), "错误", MB_OK | MB_ICONERROR);
            if (s.WidthEdit->CanFocus()) s.WidthEdit->SetFocus();
            s.WidthEdit->SelectAll();
            canClose = false;
            return;
        }
    };
}

void TRMFormFrameProp::ShowFrame(const TRMView* v) {
    for (int i = 0; i < 4; ++i) {
        const TRMFrameLine& l = line(v, i);
        Side& s = Sides[size_t(i)];
        s.Visible->SetChecked(l.Visible);
        // The low four bits pick the style, and anything past the fifth entry shows as the last
        // one: 0x17 masks to 7, which is clamped to 4.
        s.Style->SetItemIndex(std::min(4, l.Style & 0x0F));
        // Halves go to the even whole number.
        s.Width->SetPosition(int(std::nearbyint(l.Width)));
    }
    for (int i = 0; i < 6; ++i) Diagonals[size_t(i)]->SetDown(v->DiagonalKind == i + 1);
}

void TRMFormFrameProp::StoreFrame(TRMView* v) const {
    for (int i = 0; i < 4; ++i) {
        TRMFrameLine& l = line(v, i);
        const Side& s = Sides[size_t(i)];
        l.Visible = s.Visible->Checked();
        l.Style = uint8_t(std::max(0, s.Style->ItemIndex()));
        double typed = 0;
        // Text the check accepts is kept as typed, so 2.5 stays 2.5, while the arrows' position
        // could only give whole numbers.
        l.Width = designkit::TypedNumber(s.WidthEdit->Text(), false, 0, 10, typed) ? typed : s.Width->Position();
    }
    // No button down gives kind 0; button i gives kind i + 1.
    int kind = 0;
    for (int i = 0; i < 6; ++i)
        if (Diagonals[size_t(i)]->Down()) kind = i + 1;
    v->DiagonalKind = uint16_t(kind);
}
