// The text and frame toolbars of the designer window: what they show of
// the selection, and the one handler through which their buttons, boxes
// and colours change the selected objects.
#include <algorithm>
#include <cstring>
#include <utility>
#include <memory>

#include "Gbk.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "designkit/DesignKeys.h"
#include "designkit/DesignKit.h"
#include "designkit/LineStylePanel.h"
#include "designkit/PropertyStep.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_DesignerGlyphs.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Utils.h"

namespace {

// Memo views are the only text objects: the text toolbar serves a single selected object only if
// this cast succeeds, and DoClick changes fonts and alignment only on objects that pass it.
bool IsTextObject(const TRMView* v) { return dynamic_cast<const TRMMemoView*>(v) != nullptr; }

// The size box's list: the standard sizes by name (or number), then the
// usual point sizes beyond them.
std::vector<std::string> FontSizeItems() {
    std::vector<std::string> items;
    // The first 13 items stand for RMStandardFontSizes by index, as names when RMChineseFontSizes
    // is set and as numbers otherwise; DoClick turns a picked name back into a size through that
    // same index.
    for (int i = 0; i < 13; ++i)
        items.push_back(RMChineseFontSizes ? RMChineseFontSizeNames[i] : std::to_string(RMStandardFontSizes[i]));
    // Sizes already present are skipped, so a size that is already among the standard numbers
    // appears only once.
    for (int n : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
        const std::string s = std::to_string(n);
        if (std::find(items.begin(), items.end(), s) == items.end()) items.push_back(s);
    }
    return items;
}

// The file keeps a width in thousandths of a pixel.
std::string WidthText(double w) { return designkit::PlainDigits(w, 3); }

} // namespace

// Each control's tag is the key DoClick switches on, so a tag added here does nothing until
// DoClick handles it; the highlight and line-style buttons replace their OnClick and bypass
// DoClick.
void TRMDesignerForm::buildPropertyToolbars() {
    // A button showing its command's picture; group g latches (and may be
    // all up again).
    auto button = [this](TToolbar97* tb, const char* name, const std::string& picture, const std::string& hint, int tag,
                         int group = 0) {
        TToolbarButton97* b = addToolbarButton(tb, name, "", hint);
        RMShowButtonPicture(b, picture);
        b->SetTag(tag);
        if (group) {
            b->GroupIndex = group;
            b->AllowAllUp = true;
        }
        // Every press goes to DoClick, which reads the button's Down state after the press to
        // decide on or off.
        b->OnClick = [this](TObject* s) { DoClick(s); };
        return b;
    };
    auto colorButton = [&](TToolbar97* tb, const char* name, const std::string& hint, int tag, TRMColorType type) {
        auto* b = new TRMColorPickerButton(this);
        b->SetName(name);
        b->SetParent(tb);
        b->SetBounds(0, 0, 0, 22);
        b->SetColorType(type);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->ColorButton->SetHint(hint);
        b->ColorButton->SetShowHint(true);
        b->SetTag(tag);
        b->OnColorChange = [this](TObject* s) { DoClick(s); };
        return b;
    };

    ToolbarEdit = addToolbar("ToolbarEdit", "文本工具栏", 1, 0);
    FontNameBox = new TRMFontComboBox(this);
    FontNameBox->SetName("cmbFontName");
    FontNameBox->SetParent(ToolbarEdit);
    FontNameBox->SetBounds(0, 0, 120, 21);
    FontNameBox->SetHint("字体");
    FontNameBox->SetShowHint(true);
    FontNameBox->SetTag(7);
    // Tag 7: DoClick applies the face only if the box's text names an item of its list.
    FontNameBox->OnFontChange = [this] { DoClick(FontNameBox); };
    FontSizeBox = new TComboBox(this);
    FontSizeBox->SetName("cmbFontSize");
    FontSizeBox->SetParent(ToolbarEdit);
    FontSizeBox->SetBounds(0, 0, 50, 21);
    FontSizeBox->SetHint("字号");
    FontSizeBox->SetShowHint(true);
    FontSizeBox->SetTag(8);
    FontSizeBox->SetDropDownCount(12);
    for (const std::string& s : FontSizeItems()) FontSizeBox->Items()->Add(s);
    // A size is taken as typed: "1" and Return is 1 point, not the first
    // item it begins.
    FontSizeBox->SetAutoComplete(false);
    FontSizeBox->OnSelect = [this](TObject*) { DoClick(FontSizeBox); };
    // Return applies the typed size; clearing the key stops it from being handled again after
    // DoClick.
    FontSizeBox->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        DoClick(FontSizeBox);
    };
    addToolbarSep(ToolbarEdit);
    // Bold, italic and underline each sit in a group of their own, so each toggles alone, while
    // the alignment buttons share group 4 or group 6, where pressing one raises the rest.
    button(ToolbarEdit, "btnFontBold", "bold", "粗体", 9, 1);
    button(ToolbarEdit, "btnFontItalic", "italic", "斜体", 10, 2);
    button(ToolbarEdit, "btnFontUnderline", "underline", "下划线", 18, 3);
    addToolbarSep(ToolbarEdit);
    btnFontColor = colorButton(ToolbarEdit, "btnFontColor", "字体颜色", 17, rmptFont);
    addToolbarSep(ToolbarEdit);
    TToolbarButton97* hl = button(ToolbarEdit, "btnHighlight", "highlight", "条件高亮度", 59);
    // With its OnClick replaced, this button opens the highlight editor, and its tag 59 never
    // reaches DoClick.
    hl->OnClick = [this](TObject*) { EditHighlight(); };
    addToolbarSep(ToolbarEdit);
    // DoClick turns tags 11, 12, 13 and 22 into alignments 0, 1, 2 and 3 (tag - 11, with 22 as 3),
    // the order in which kHorz in syncPropertyToolbars reads them back: left, right, centre,
    // justify.
    button(ToolbarEdit, "btnTextLeft", "textLeft", "左对齐", 11, 4);
    button(ToolbarEdit, "btnTextCenter", "textCenter", "中间对齐", 13, 4);
    button(ToolbarEdit, "btnTextRight", "textRight", "右对齐", 12, 4);
    button(ToolbarEdit, "btnTextJustify", "textJustify", "宽度对齐", 22, 4);
    addToolbarSep(ToolbarEdit);
    // Tags 31 to 33 become layouts 0 to 2 (tag - 31), the order of kVert: top, middle, bottom.
    button(ToolbarEdit, "btnTextTop", "textTop", "顶端对齐", 31, 6);
    button(ToolbarEdit, "btnTextVCenter", "textMiddle", "垂向中间对齐", 32, 6);
    button(ToolbarEdit, "btnTextBottom", "textBottom", "底端对齐", 33, 6);

    ToolbarBorder = addToolbar("ToolbarBorder", "边框工具栏", 2, 0);
    // Tags 1 to 4 index DoClick's sides array of top, left, bottom and right; each side has its
    // own group, so it toggles alone.
    button(ToolbarBorder, "btnFrameTop", "frameTop", "顶框线", 1, 1);
    button(ToolbarBorder, "btnFrameLeft", "frameLeft", "左框线", 2, 2);
    button(ToolbarBorder, "btnFrameBottom", "frameBottom", "底框线", 3, 3);
    button(ToolbarBorder, "btnFrameRight", "frameRight", "右框线", 4, 4);
    addToolbarSep(ToolbarBorder);
    // These two have no group: each acts on a press and sets or clears all four sides at once.
    button(ToolbarBorder, "btnFrameAll", "frameAll", "有框线", 20);
    button(ToolbarBorder, "btnFrameNone", "frameNone", "无框线", 21);
    addToolbarSep(ToolbarBorder);
    btnFillColor = colorButton(ToolbarBorder, "btnFillColor", "填充颜色", 5, rmptFill);
    btnFrameColor = colorButton(ToolbarBorder, "btnFrameColor", "边框颜色", 19, rmptLine);
    addToolbarSep(ToolbarBorder);
    // Tag 0 matches no case in DoClick; a press instead drops the line-style panel.
    btnSetFrameStyle = button(ToolbarBorder, "btnSetFrameStyle", "frameStyle", "线型", 0);
    // Over the page, 26 pixels under the button's top.
    btnSetFrameStyle->OnClick = [this](TObject*) { designkit::DropLineStylePanel(LinePanel, btnSetFrameStyle, this); };
    FrameWidthEdit = new TRMSpinEdit(this);
    FrameWidthEdit->SetName("edtFrameWidth");
    FrameWidthEdit->SetParent(ToolbarBorder);
    FrameWidthEdit->SetValueType(rmvtFloat);
    FrameWidthEdit->KeepsEveryKey = true;
    FrameWidthEdit->Increment = 0.5;
    FrameWidthEdit->MaxValue = RMWidestFrame;
    FrameWidthEdit->SetBounds(0, 0, 50, 21);
    FrameWidthEdit->SetHint("斜线");
    FrameWidthEdit->SetShowHint(true);
    FrameWidthEdit->SetTag(6);
    FrameWidthEdit->SetText("1");
    // The arrows apply the width only while the box holds something other than blanks, so an
    // emptied box is not parsed on a step.
    auto widthStep = [this](TObject*) {
        if (!Trim(FrameWidthEdit->Text()).empty()) DoClick(FrameWidthEdit);
    };
    FrameWidthEdit->OnTopClick = widthStep;
    FrameWidthEdit->OnBottomClick = widthStep;
    FrameWidthEdit->OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        DoClick(FrameWidthEdit);
    };

    LinePanel = designkit::MakeLineStylePanel(this, {98, 110, 2, 18, 92, 17, "SpeedButton"},
                                              [this](TSpeedButton* b) { DoClick(b); }, &SpeedButtons);
    LinePanel->SetParent(this);

    // No colour shows until a selection does.
    for (TRMColorPickerButton* b : {btnFontColor, btnFillColor, btnFrameColor}) setButtonColor(b, clTransparentRM);
    for (TToolbar97* tb : {ToolbarEdit, ToolbarBorder}) tb->UnlockLayout();
}

void TRMDesignerForm::setButtonColor(TRMColorPickerButton* b, TColor color) { b->SetCurrentColor(color); }

// True while focus is inside the font name, size or width box; boxes that are not yet built are
// skipped.
bool TRMDesignerForm::focusInPropertyBox() {
    for (TWinControl* box : std::initializer_list<TWinControl*>{FontNameBox, FontSizeBox, FrameWidthEdit})
        if (box && designkit::FocusWithin(this, box)) return true;
    return false;
}

// The frame toolbar is on for several objects or for one object that is not a band, and never on a
// dialog page. The text toolbar is on for several objects, whatever they are, or for one memo. For
// example, a single selected band turns the frame toolbar off, and two objects on a dialog page
// leave only the text toolbar on.
void TRMDesignerForm::enablePropertyToolbars() {
    // Before buildPropertyToolbars has run there is nothing to enable.
    if (!ToolbarEdit) return;
    const std::vector<TRMView*> sel = Surface.Selection();
    const bool several = sel.size() > 1;
    const bool one = sel.size() == 1;
    const bool bandAlone = one && sel.front()->ObjectType == rmgtBand;
    const bool dialogPage = Surface.Page() && Surface.Page()->PageType != 0;
    const bool frameOn = (several || (one && !bandAlone)) && !dialogPage;
    const bool textOn = several || (one && IsTextObject(sel.front()));
    for (int i = 0; i < ToolbarBorder->ControlCount(); ++i) ToolbarBorder->Controls(i)->SetEnabled(frameOn);
    for (int i = 0; i < ToolbarEdit->ControlCount(); ++i) ToolbarEdit->Controls(i)->SetEnabled(textOn);
    // A disabled frame toolbar must not leave its line-style panel open.
    if (!frameOn) LinePanel->Hide();
    for (TRMColorPickerButton* b : {btnFontColor, btnFillColor, btnFrameColor}) {
        b->UpdateButtonsEnabled();
        // A picker that ends up disabled closes its open drop-down, so no colour can still be
        // picked from it.
        if (!b->Enabled() && b->Dropped()) b->Dropped()->Close();
    }
}

void TRMDesignerForm::syncPropertyToolbars() {
    // busy_ makes DoClick return at once, so the setters below, which may fire OnClick, OnSelect
    // or OnColorChange, never write back into the selection.
    busy_ = true;
    LinePanel->Hide();
    auto down = [this](const char* name, bool v) {
        if (TToolbarButton97* b = ToolButton(name)) b->SetDown(v);
    };
    const std::vector<TRMView*> sel = Surface.Selection();
    // A single object that is not a band fills every control; with nothing selected, or with one
    // band, the controls keep what they showed.
    if (sel.size() == 1 && sel.front()->ObjectType != rmgtBand) {
        TRMView* v = sel.front();
        down("btnFrameTop", v->TopFrame.Visible);
        down("btnFrameLeft", v->LeftFrame.Visible);
        down("btnFrameBottom", v->BottomFrame.Visible);
        down("btnFrameRight", v->RightFrame.Visible);
        setButtonColor(btnFillColor, v->FillColor);
        setButtonColor(btnFrameColor, TColor(v->GetPropValue("FrameColor").AsInteger()));
        FrameWidthEdit->SetText(WidthText(v->GetPropValue("FrameWidth").AsDouble()));
        // The text controls follow only a memo; for any other object they stay as they were, and
        // enablePropertyToolbars has turned them off.
        if (auto* m = dynamic_cast<TRMMemoView*>(v)) {
            setButtonColor(btnFontColor, m->Font.Color);
            // A face not installed here still shows by its name.
            const int at = FontNameBox->Items()->IndexOf(m->Font.Name);
            // The name is set when it is not in the list, or when the list shows another item.
            if (at < 0 || at != FontNameBox->ItemIndex()) FontNameBox->SetFontName(m->Font.Name);
            RMSetFontSize(FontSizeBox, m->Font.Size);
            // Style bits: 2 is bold, 1 is italic and 4 is underline, the same bits that DoClick
            // sets.
            down("btnFontBold", m->Font.Style & 2);
            down("btnFontItalic", m->Font.Style & 1);
            down("btnFontUnderline", m->Font.Style & 4);
            static const char* const kVert[] = {"btnTextTop", "btnTextVCenter", "btnTextBottom"};
            static const char* const kHorz[] = {"btnTextLeft", "btnTextRight", "btnTextCenter", "btnTextJustify"};
            // A layout of 3 or more presses no vertical button; the alignment is masked to 0 to 3,
            // which is always an index of kHorz.
            if (m->Layout() < 3) down(kVert[m->Layout()], true);
            down(kHorz[m->Alignment() & 3], true);
        }
    } else if (sel.size() > 1) {
        // Several objects show no common state: the sides are up, there is no fill, the width is
        // 1, the font boxes are empty, the styles are up and left alignment is down; the font and
        // frame colours keep what they showed.
        for (const char* n : {"btnFrameTop", "btnFrameLeft", "btnFrameBottom", "btnFrameRight"}) down(n, false);
        setButtonColor(btnFillColor, clTransparentRM);
        FrameWidthEdit->SetText("1");
        FontNameBox->SetItemIndex(-1);
        FontNameBox->SetText("");
        FontSizeBox->SetItemIndex(-1);
        FontSizeBox->SetText("");
        for (const char* n : {"btnFontBold", "btnFontItalic", "btnFontUnderline"}) down(n, false);
        down("btnTextLeft", true);
        down("btnTextVCenter", false);
    }
    busy_ = false;
}

void TRMDesignerForm::DoClick(TObject* sender) {
    // busy_ is set while code sets these controls itself, so only a user's action changes objects.
    if (busy_ || !sender) return;
    TRMPage* page = Surface.Page();
    if (!page) return;
    auto* control = dynamic_cast<TComponent*>(sender);
    const int tag = int(control->Tag());
    auto* button = dynamic_cast<TToolbarButton97*>(sender);
    // isDown is the button's state after the press: down turns a side or style on, and up turns it
    // off.
    const bool isDown = button && button->Down();

    // A box that names no font changes nothing. The size box and the width
    // box keep the rule of the inspector's rows: what the file could not
    // give back (a size past the largest it keeps, a width past a thousand
    // pixels), a size that is no whole number of points and a width that
    // is no number are refused in Chinese, and the box shows what the
    // selection holds again.
    std::string fontName;
    int fontSize = 0;
    double width = 0;
    if (tag == 7) {
        fontName = FontNameBox->GetText();
        if (fontName.empty() || FontNameBox->Items()->IndexOf(fontName) < 0) return;
    }
    // Only the size box and the width box have text to parse; every other tag leaves typed empty.
    const std::string typed = tag == 8 ? FontSizeBox->GetText() : tag == 6 ? FrameWidthEdit->Text() : "";
    try {
        if (tag == 8) {
            // A standard size goes by its name.
            const int item = FontSizeBox->Items()->IndexOf(Trim(typed));
            // With Chinese sizes, an item among the first 13 stands for RMStandardFontSizes at
            // that index; anything else is parsed as a whole number from 1 to RMLargestFont.
            // Without Chinese sizes, even a picked standard item is parsed from its text, so 14
            // gives 14.
            fontSize = RMChineseFontSizes && item >= 0 && item < 13 ? RMStandardFontSizes[item]
                                                                   : designkit::TypedWhole(typed, 1, RMLargestFont);
        } else if (tag == 6) {
            width = designkit::TypedPixels("FrameWidth", typed, [](double v) { return v; }, false,
                                           TRMDesignSurface::KeptLength("FrameWidth", false));
        }
    } catch (const EConvertError&) {
        // On a refusal the user is told, then the boxes show the selection again and the focus
        // leaves them.
        designkit::ShowRefusedValue(typed);
        // A list item equal to what the box held before would leave the
        // typed text standing.
        busy_ = true;
        if (tag == 8) FontSizeBox->SetItemIndex(-1);
        busy_ = false;
        syncPropertyToolbars();
        SetActiveControl(nullptr);
        return;
    }
    // An alignment button stays down when pressed again: the alignment it
    // stands for is what the text has.
    if (button && (tag == 11 || tag == 12 || tag == 13 || tag == 22 || (tag >= 31 && tag <= 33))) {
        busy_ = true;
        button->SetDown(true);
        busy_ = false;
    }

    // An object changes only if the designer allows changing objects at all, the object has no
    // rsDontModify, and it is not a band.
    const bool noneMayChange = RMDesignerRestrictions & RMdrDontModifyObj;
    auto mayChange = [noneMayChange](const TRMView* v) {
        return !noneMayChange && !(v->Restrictions & rsDontModify) && v->ObjectType != rmgtBand;
    };
    // The step holds the whole page, whatever the press reaches.
    auto record = [&](const std::vector<TRMView*>&) {
        History.RecordUndo(ukChanged, page, curPage_);
        SetReportModified(true);
    };
    // The lambda runs for each object that ApplyToSelection passes; text tags act only on memos,
    // and frame tags act on any object that gets through.
    designkit::ApplyToSelection(Surface.Selection(), mayChange, record, [&](TRMView* v) {
        if (auto* m = dynamic_cast<TRMMemoView*>(v)) switch (tag) {
            case 7: {
                m->Font.Name = fontName;
                // A name written in double-byte characters is a Chinese face.
                m->Font.Charset = uint16_t(static_cast<unsigned char>(fontName[0]) >= 0x80 ? 134 : 0);
                // Each change also becomes the surface's default for the objects drawn next.
                Surface.DefaultFontName = fontName;
                Surface.DefaultFontCharset = m->Font.Charset;
                break;
            }
            case 8:
                m->Font.Size = fontSize;
                Surface.DefaultFontSize = m->Font.Size;
                break;
            case 9:
            case 10:
            case 18: {
                // For example, a bold press with the button down ORs 2 into Style; pressed up, it
                // clears 2 and keeps italic and underline.
                const uint16_t bit = tag == 9 ? 2 : tag == 10 ? 1 : 4;
                m->Font.Style = isDown ? uint16_t(m->Font.Style | bit) : uint16_t(m->Font.Style & ~bit);
                Surface.DefaultFontStyle = m->Font.Style;
                break;
            }
            case 11:
            case 12:
            case 13:
            case 22:
                m->SetAlignment(tag == 22 ? 3 : tag - 11);
                Surface.DefaultAlignment = m->Adjust;
                break;
            case 31:
            case 32:
            case 33:
                m->SetLayout(tag - 31);
                Surface.DefaultAlignment = m->Adjust;
                break;
            case 17:
                m->Font.Color = btnFontColor->CurrentColor();
                Surface.DefaultFontColor = m->Font.Color;
                break;
            default: break;
            }
        TRMFrameLine* sides[] = {&v->TopFrame, &v->LeftFrame, &v->BottomFrame, &v->RightFrame};
        switch (tag) {
        case 1:
        case 2:
        case 3:
        case 4: sides[tag - 1]->Visible = isDown; break;
        case 5:
            v->FillColor = btnFillColor->CurrentColor();
            Surface.DefaultFillColor = v->FillColor;
            break;
        case 6:
            for (TRMFrameLine* f : sides) f->Width = width;
            (v->ObjectType == rmgtLine ? Surface.LineToolWidth : Surface.DefaultFrameWidth) = width;
            break;
        case 19:
            for (TRMFrameLine* f : sides) f->Color = btnFrameColor->CurrentColor();
            Surface.DefaultFrameColor = btnFrameColor->CurrentColor();
            break;
        case 20:
        case 21:
            for (TRMFrameLine* f : sides) f->Visible = tag == 20;
            Surface.DefaultFrameType = tag == 20 ? 15 : 0;
            break;
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
            // Tags 25 to 29 set the same style, 0 to 4, on all four sides; tag 30 flips bit 0x10
            // of each side's style and keeps the rest.
            for (TRMFrameLine* f : sides) f->Style = uint8_t(tag - 25);
            break;
        case 30:
            for (TRMFrameLine* f : sides) f->Style ^= 0x10;
            break;
        default: break;
        }
    });
    // The box shows what was taken as the file keeps it, not as typed.
    busy_ = true;
    if (tag == 8) RMSetFontSize(FontSizeBox, fontSize);
    if (tag == 6) FrameWidthEdit->SetText(WidthText(width));
    busy_ = false;
    RepaintPage();
    FillInspector();
    // Frame all and frame none change the state of the side buttons, so a full SelectionChanged
    // syncs them again; other presses only refresh the commands.
    if (tag == 20 || tag == 21)
        SelectionChanged();
    else
        enableCommands();
    // The keys go back to the page.
    SetActiveControl(nullptr);
}
