/*
 * Builds the band dialogs on shared helpers: each form is framed as a centred fixed dialog with OK
 * as the default button, and a list box's keyboard choice runs its click handler. The data-band
 * dialog and the cross dialog both work through TSourceControls. The cross dialog keeps one value
 * per listed band in values_, stores the shown band's choice before another is shown and again on
 * OK. Every Edit fills the controls and runs ShowModal, and only on mrOk calls beforeChange and
 * then writes the text. The band-types dialog sizes its two columns from measured caption widths
 * and enables each type by the page's rules.
 */
#include "designkit/BandEditors.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Build.h"
#include "Graphics.h"

namespace designkit {

namespace {

// The band types whose rules the dialogs know, numbered as both engines
// number them.
enum : int {
    kPageFooter = 3,
    kMasterHeader = 4,
    kSubDetailFooter = 12,
    kOverlay = 13,
    kColumnHeader = 14,
    kGroupHeader = 16,
    kGroupFooter = 17,
    kCrossHeader = 18,
    kCrossFooter = 20,
    // kChild is the last type offered (buttons 0 to 21); kNoType, one past it, is the selection
    // while no button is enabled.
    kChild = 21,
    kNoType = 22,
};

// Both buttons are 75 x 25 on the same top, closing with mrOk and mrCancel; OK is the default, so
// Enter closes with mrOk.
void placeOkCancel(TForm* f, TButton*& ok, TButton*& cancel, int okLeft, int cancelLeft, int top) {
    auto [o, c] = TBuild<TForm>(f).OkCancel<TButton>({"BtnOk", "确认", okLeft, mrOk},
                                                     {"BtnCancel", "取消", cancelLeft, mrCancel}, top, 75, 25);
    ok = o;
    cancel = c;
    ok->SetDefault(true);
}

void dialogFrame(TForm* f, const std::string& name, const std::string& caption) {
    f->SetName(name);
    f->SetCaption(caption);
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
}

// A list box reports a click for the mouse only; a row chosen at the
// keyboard (arrows, Home, End, pages, a typed letter) is the same choice and
// runs the same handler, or the dialog would go on showing the row before.
void clickOnKeyChoice(TListBox* list) {
    // The shared int lets both handlers see the same slot: key down records the row, and key up
    // fires the click only if the row moved, so Up on the top row or any key without a handler
    // fires nothing.
    auto before = std::make_shared<int>(-1);
    list->OnKeyDown = [list, before](TObject*, Word&, TShiftState) { *before = list->ItemIndex(); };
    list->OnKeyUp = [list, before](TObject*, Word&, TShiftState) {
        if (list->ItemIndex() != *before && list->OnClick) list->OnClick(list);
    };
}

// A group box's children stand below its caption: their tops count from
// there, not from the box's edge.
TGroupBox* group(TForm* owner, const char* name, const char* caption, int left) {
    // Every group is 212 x 220 at top 4, so the two groups of the cross dialog sit side by side.
    return TBuild<TForm>(owner).Add<TGroupBox>(name).Caption(caption).At(left, 4, 212, 220);
}

} // namespace

// ------------------------------------------------------------ data band

TBandSourceDialog::TBandSourceDialog(const std::string& name, const std::vector<std::string>& sources,
                                     const std::string& noneValue)
    : TForm(nullptr), Source(this, this, TRect(8, 8, 252, 188), sources) {
    dialogFrame(this, name, "Band 数据源");
    SetClientWidth(260);
    SetClientHeight(268);
    Source.NoneValue = noneValue;
    placeOkCancel(this, BtnOk, BtnCancel, 96, 177, 234);
    Source.List->OnClick = [this](TObject*) { Source.Follow(); };
    Source.List->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
    clickOnKeyChoice(Source.List);
    // OK is refused while the virtual data set lacks a whole count; Cancel always closes.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() == mrOk && Source.CountMissing()) canClose = false;
    };
}

int TBandSourceDialog::Edit(std::string& text, const TNameMap& aliasOf, const TNameMap& realOf,
                            const TBeforeChange& beforeChange) {
    Source.Show(text, aliasOf);
    const int r = ShowModal();
    // Any result other than mrOk leaves text and the undo step alone.
    if (r == mrOk) {
        if (beforeChange) beforeChange();
        text = Source.Value(realOf);
    }
    return r;
}

// ------------------------------------------------------------ cross band

bool FedByCrossBand(int t) { return !(t <= kPageFooter || t == kOverlay || (t >= kCrossHeader && t <= kCrossFooter)); }

// Source is placed in SourceGroup, so SourceGroup must be built before Source, as the header's
// order of members ensures.
TCrossSourceDialog::TCrossSourceDialog(const std::string& name, const std::vector<std::string>& sources,
                                       TNameMap aliasOf, TNameMap realOf)
    // The bands first: Tab reads the dialog from the left.
    : TForm(nullptr), BandGroup(group(this, "BandGroup", "Bands", 8)),
      SourceGroup(group(this, "SourceGroup", "数据源", 220)), Source(this, SourceGroup, TRect(8, 6, 204, 146), sources),
      aliasOf_(std::move(aliasOf)), realOf_(std::move(realOf)) {
    dialogFrame(this, name, "Band 数据源");
    SetClientWidth(440);
    SetClientHeight(268);
    // The value of a band set to "[无]" is that text: it names no source.
    Source.NoneValue = "[无]";
    BandList = TBuild<TForm>(this).In(BandGroup).Add<TListBox>("BandList").At(8, 6, 196, 190);
    placeOkCancel(this, BtnOk, BtnCancel, 276, 357, 234);
    // Storing first keeps the edits made to the band shown until now; showing first would
    // overwrite them with the new band's value.
    BandList->OnClick = [this](TObject*) {
        storeBand();
        showBand();
    };
    Source.List->OnClick = [this](TObject*) {
        Source.Follow();
        storeBand();
    };
    // A typed count is stored at each change, so it survives a switch to another band.
    Source.CountEdit->OnChange = [this](TObject*) { storeBand(); };
    clickOnKeyChoice(BandList);
    clickOnKeyChoice(Source.List);
    // Cancel returns at once and the stored values are never written out; on OK the last shown
    // band is stored once more, after the count check has passed.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() != mrOk) return;
        if (Source.CountMissing()) {
            canClose = false;
            return;
        }
        storeBand();
    };
}

void TCrossSourceDialog::showBand() {
    const int shown = BandList->ItemIndex();
    if (shown < 0) return;
    // Show sets the count edit's text, whose OnChange runs storeBand; with shown_ at -1 that call
    // does nothing, where it would otherwise write the half-shown controls into the band shown
    // before.
    shown_ = -1; // the count edit's change is not this band's yet
    Source.Show(values_[size_t(shown)], aliasOf_);
    shown_ = shown;
}

void TCrossSourceDialog::storeBand() {
    // The range check also covers values_ being cleared at the start of Edit.
    if (shown_ < 0 || shown_ >= int(values_.size())) return;
    values_[size_t(shown_)] = Source.Value(realOf_);
}

int TCrossSourceDialog::Edit(std::string& text, const std::vector<TPageBand>& bands,
                             const std::vector<std::string>& typeNames, const TBeforeChange& beforeChange) {
    // Every call starts from empty state, so one dialog can be opened again on another cross band.
    names_.clear();
    values_.clear();
    shown_ = -1;
    BandList->Items()->Clear();
    for (const TPageBand& b : bands) {
        // names_, values_ and the list's rows stay parallel, so the list's ItemIndex indexes both
        // vectors.
        if (!FedByCrossBand(b.Type)) continue;
        names_.push_back(b.Name);
        values_.push_back(CrossBandValue(text, b.Name));
        // A type with no name in typeNames shows as, for example, "Band1: ".
        const std::string typeName = b.Type >= 0 && b.Type < int(typeNames.size()) ? typeNames[size_t(b.Type)] : "";
        BandList->Items()->Add(b.Name + ": " + typeName);
    }
    // With no band to list, text is untouched and the dialog is never shown.
    if (names_.empty()) return mrCancel;
    BandList->SetItemIndex(0);
    showBand();
    const int r = ShowModal();
    if (r == mrOk) {
        if (beforeChange) beforeChange();
        std::string pairs;
        // Bands Data1 with "Rows" and Child1 with "3" give "Data1=Rows;Child1=3;"; bands not
        // listed drop out of the text.
        for (size_t k = 0; k < names_.size(); ++k) pairs += names_[k] + "=" + values_[k] + ";";
        text = pairs;
    }
    return r;
}

// ------------------------------------------------------------ condition

TConditionDialog::TConditionDialog(const std::string& name, const std::string& caption) : TForm(nullptr) {
    dialogFrame(this, name, caption);
    SetClientWidth(340);
    SetClientHeight(104);
    // TextEdit stays null here; EditText and TakeBuilt use it, so the designer must place its edit
    // in Group first.
    Group = TBuild<TForm>(this).Add<TGroupBox>("Group").Caption("条件(&C)").At(8, 4, 324, 56);
    placeOkCancel(this, BtnOk, BtnCancel, 176, 257, 70);
}

int TConditionDialog::EditText(std::string& text, const TBeforeChange& beforeChange) {
    TextEdit->SetText(text);
    const int r = ShowModal();
    if (r == mrOk) {
        if (beforeChange) beforeChange();
        text = TextEdit->GetText();
    }
    return r;
}

void TConditionDialog::TakeBuilt(const std::string& built) {
    if (!built.empty()) TextEdit->SetText(built);
    // Focus is moved only when the edit can take it.
    if (TextEdit->CanFocus()) TextEdit->SetFocus();
}

// ------------------------------------------------------------ band types

TBandTypesDialog::TBandTypesDialog(const std::string& name, const std::vector<std::string>& names, bool isSubReportPage,
                                   const std::function<bool(int)>& bandTypeExists)
    : TForm(nullptr), SelectedBandType(kNoType), IsSubReportPage(isSubReportPage) {
    dialogFrame(this, name, "插入新 band");
    // Measured in the dialog's font.
    TBitmap measure;
    // The small bitmap only lends a canvas, set to the dialog's font, for measuring captions.
    measure.SetSize(8, 8);
    measure.Canvas()->SetFont(Font());
    auto textWidth = [&](const std::string& t) { return measure.Canvas()->TextWidth(t); };
    int w = 0;
    for (const std::string& n : names) w = std::max(w, textWidth(n));
    // w is the widest caption plus the same 20 each button adds to its own caption.
    w += 20;
    const int groupLeft = 8;
    GroupBox1 = TBuild<TForm>(this)
                    .Add<TGroupBox>("GroupBox1")
                    .Caption("Band 类型")
                    .At(groupLeft, 8, 2 * w + 54, 20 + 20 * 11 + 12);
    SetClientWidth(GroupBox1->Width() + 2 * groupLeft);
    // Client height is 8 + 252 + 44 = 304; the buttons at 270 and 25 tall end at 295.
    SetClientHeight(GroupBox1->Top() + GroupBox1->Height() + 44);
    // Rows 20 pixels apart from 20 below the box's edge, that is 6 below
    // its caption.
    const int firstRow = 6;
    // Types 0 to 10 fill the left column and 11 to 21 the right one at w + 42; for example type 13
    // is the right column's third row, at top 6 + 40 = 46.
    for (int k = 0; k <= kChild; ++k) {
        // Types without a caption in names show their number.
        const std::string caption = k < int(names.size()) ? names[size_t(k)] : std::to_string(k);
        const std::string buttonName = "RB" + std::to_string(k);
        TRadioButton* b = TBuild<TForm>(this).In(GroupBox1).Add<TRadioButton>(buttonName.c_str()).Caption(caption);
        const int width = textWidth(caption) + 20;
        if (k <= 10)
            b->SetBounds(12, firstRow + 20 * k, width, 17);
        else
            b->SetBounds(w + 42, firstRow + 20 * (k - 11), width, 17);
        b->SetTag(k);
        // Types 4 to 12, group header and footer and child may repeat and stay enabled; any other
        // type is enabled only while the page has none. A sub-report's page then turns off 0 to 3
        // and 14 to 17, so type 14 is off there even when absent.
        bool enabled = (k >= kMasterHeader && k <= kSubDetailFooter) || k == kGroupHeader || k == kGroupFooter ||
                       k == kChild || !bandTypeExists(k);
        if (isSubReportPage && (k <= kPageFooter || (k >= kColumnHeader && k <= kGroupFooter))) enabled = false;
        b->SetEnabled(enabled);
        b->OnClick = [this, k](TObject*) { SelectedBandType = k; };
        Buttons.push_back(b);
    }
    // The first enabled button starts checked; with none enabled, SelectedBandType stays kNoType.
    for (TRadioButton* b : Buttons)
        if (b->Enabled()) {
            b->SetChecked(true);
            SelectedBandType = int(b->Tag());
            break;
        }
    const int top = GroupBox1->Top() + GroupBox1->Height() + 10;
    // OK and Cancel sit 80 apart at the right edge, each 75 wide.
    placeOkCancel(this, BtnOk, BtnCancel, ClientWidth() - 160, ClientWidth() - 80, top);
}

} // namespace designkit
