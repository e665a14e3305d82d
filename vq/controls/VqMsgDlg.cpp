// The library's message box; see VqMsgDlg.h.
#include "vq/controls/VqMsgDlg.h"

#include "ExtCtrls.h"
#include "Sound.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "vq/data/VqDecorate.h"

#include <algorithm>

namespace {

// The box's own form class, so a script can name it.
class TFrmVqMsgBox : public TForm {
public:
    explicit TFrmVqMsgBox(TComponent* AOwner) : TForm(AOwner) {}
    std::string ClassName() const override { return "TFrmVqMsgBox"; }
};

// Joins the lines with '\r' between them and none after the last, so an empty list gives an empty
// string; callers turn each '\r' into '\n' before drawing or measuring.
std::string joinLines(TStrings* lines) {
    std::string text;
    for (int i = 0; i < lines->Count(); ++i) {
        if (i) text += '\r';
        text += lines->Strings(i);
    }
    return text;
}

// An empty title falls back to the application's title. The return value is MessageBox's answer
// for the button pressed.
int systemBox(const std::string& text, const std::string& title, unsigned flags) {
    const std::string caption = title.empty() ? Application->Title() : title;
    return Application->MessageBox(ConvertCaption(text), caption, flags);
}

} // namespace

TVQMsgdlg::TVQMsgdlg(TComponent* AOwner)
    : TComponent(AOwner), buttons_(std::make_unique<TStringList>()), message_(std::make_unique<TStringList>()),
      font_(std::make_unique<TFont>()) {
    font_->SetName("宋体");
    font_->SetSize(9);
}

TVQMsgdlg::~TVQMsgdlg() = default;

// Assign copies the entries into the component's own list, so the caller keeps ownership of what
// it passes in; the same holds for the message and the font below.
void TVQMsgdlg::SetButtons(TStrings* v) { buttons_->Assign(v); }
void TVQMsgdlg::SetMessage(TStrings* v) { message_->Assign(v); }
void TVQMsgdlg::SetFont(TFont* v) { font_->Assign(v); }

// Draws a 32x32 icon on a clFuchsia background that is later made the transparent colour. With
// icNone the bitmap becomes 0x0 and nothing is drawn.
void TVQMsgdlg::LoadIcon(TDefaultIcons icon, TBitmap* b) {
    if (icon == icNone) {
        b->SetSize(0, 0);
        return;
    }
    b->SetSize(32, 32);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clFuchsia);
    c->FillRect(Rect(0, 0, 32, 32));
    c->Pen()->SetColor(clBlack);
    c->Font()->SetName("DejaVu Sans");
    c->Font()->SetStyle({fsBold});
    c->Font()->SetHeight(-20);
    c->Brush()->SetStyle(bsSolid);
    TColor face = clBlue;
    const char* mark = "i";
    switch (icon) {
    case icWarning:
        c->Brush()->SetColor(clYellow);
        c->Polygon({Point(16, 1), Point(31, 29), Point(1, 29)});
        mark = "!";
        face = clYellow;
        break;
    case icError:
        c->Brush()->SetColor(clRed);
        c->Ellipse(1, 1, 31, 31);
        mark = "X";
        face = clRed;
        break;
    case icInformation:
        c->Brush()->SetColor(clWhite);
        c->Ellipse(1, 1, 31, 31);
        mark = "i";
        face = clWhite;
        break;
    case icConfirmation:
        c->Brush()->SetColor(clWhite);
        c->Ellipse(1, 1, 31, 31);
        mark = "?";
        face = clWhite;
        break;
    case icNone: break;
    }
    c->Brush()->SetStyle(bsClear);
    // The mark's colour contrasts with the shape: white on the red error circle, black on the
    // yellow warning triangle, and blue on the white circles.
    c->Font()->SetColor(face == clRed ? clWhite : face == clYellow ? clBlack : clBlue);
    // The warning mark starts 6 px down, the others 2 px, so the "!" sits inside the triangle's
    // wider lower part.
    TRect r = Rect(0, icon == icWarning ? 6 : 2, 32, 32);
    c->DrawText(mark, -1, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    b->SetTransparentMode(tmFixed);
    b->SetTransparentColor(clFuchsia);
}

int TVQMsgdlg::Execute() {
    // A run that ends without a button click answers "no answer", never
    // what the previous run of this component answered.
    result_ = -1;
    // The form owns every control created on it below, and the unique_ptr frees the whole box when
    // Execute returns.
    std::unique_ptr<TFrmVqMsgBox> form(new TFrmVqMsgBox(nullptr));
    form->SetName("VqMsgDlgForm");
    form->SetFont(font_.get());
    form->SetCaption(title_);
    form->SetColor(clBtnFace);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetKeyPreview(true);

    auto* label = new TLabel(form.get());
    label->SetName("LbText");
    label->SetParent(form.get());
    label->SetAutoSize(false);
    label->SetLeft(8);
    label->SetTop(8);
    auto* image = new TImage(form.get());
    image->SetName("ImgIcon");
    // Without an icon the image never gets a parent; its 1x1 bounds are never shown.
    image->SetBounds(0, 0, 1, 1);
    int imageHeight = 0;
    if (icon_ != icNone) {
        image->SetParent(form.get());
        TBitmap icon;
        LoadIcon(icon_, &icon);
        image->Picture()->SetGraphic(&icon);
        image->SetTransparent(true);
        image->SetBounds(10, 10, icon.Width(), icon.Height());
        imageHeight = icon.Height();
        // The text starts 10 px right of the icon: 10 + 32 + 10 = 52 for the 32-px icon.
        label->SetLeft(image->Left() + image->Width() + 10);
    }

    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas* canvas = probe.Canvas();
    canvas->SetFont(font_.get());
    const std::string text = joinLines(message_.get());
    int widest = 0;
    // Lines are measured on a 1x1 scratch bitmap whose canvas carries the box's font, so the form
    // can be sized before it is shown.
    for (int i = 0; i < message_->Count(); ++i) widest = std::max(widest, canvas->TextWidth(message_->Strings(i)));
    // This 109-px width is used only when no line has any width, for example an empty message.
    int formWidth = 8 + 16 + 85;
    // The right margin is 18 px: a widest line of 300 px with the label at 8 gives 326.
    if (widest > 0) formWidth = widest + label->Left() + 18;
    int formHeight = 0;
    const int limit = int(Screen->Width() * 0.6);
    int textHeight = 0;
    int labelWidth = widest;
    if (formWidth > limit) {
        // The label loses exactly the overflow. For example, a 1000-px screen gives a limit of
        // 600; a 700-px line with the label at 8 gives 726, so the label becomes 700 − 126 = 574
        // wide, and DT_CALCRECT returns the height of the text wrapped to that width.
        labelWidth = widest - (formWidth - limit);
        TRect r = Rect(0, 0, labelWidth, 0);
        textHeight = canvas->DrawText(StringReplace(text, "\r", "\n", {rfReplaceAll}), -1, r,
                                      DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        label->SetWordWrap(true);
        formWidth = limit;
    } else {
        // Unwrapped, each line is one "W" high.
        textHeight = message_->Count() * canvas->TextHeight("W");
    }
    // The label is kept at least 1x1 even for an empty message.
    label->SetBounds(label->Left(), label->Top(), std::max(labelWidth, 1), std::max(textHeight, 1));
    label->SetCaption(StringReplace(text, "\r", "\n", {rfReplaceAll}));
    // The text area is as tall as the text or the icon, whichever is taller, plus 40 px. With no
    // text height it stays 0 and the buttons sit at the top.
    if (textHeight > 0) formHeight = std::max(textHeight, imageHeight) + 40;

    // Empty captions are dropped only from the end, and only in the component's own list, which
    // keeps the change and the added default after this run. An empty caption between two others
    // still becomes a button.
    while (buttons_->Count() > 0 && buttons_->Strings(buttons_->Count() - 1).empty())
        buttons_->Delete(buttons_->Count() - 1);
    if (buttons_->Count() == 0) buttons_->Add("确定");

    // Without a default button none may have the focus, or Enter would
    // answer with the first: an empty control ahead of them in the tab
    // order holds it, and Tab still reaches every button.
    TCustomControl* holder = nullptr;
    if (default_ < 0 || default_ >= buttons_->Count()) {
        holder = new TCustomControl(form.get());
        holder->SetName("FocusHolder");
        holder->SetParent(form.get());
        holder->SetBounds(0, 0, 0, 0);
    }
    std::vector<TButton*> buttons;
    for (int i = 0; i < buttons_->Count(); ++i) {
        auto* b = new TButton(form.get());
        b->SetName("btn" + std::to_string(i));
        b->SetParent(form.get());
        // Buttons are 80 px wide on an 85-px pitch, starting 8 px in, at the top of the button
        // row.
        b->SetBounds(8 + 85 * i, formHeight, 80, 25);
        b->SetCaption(buttons_->Strings(i));
        // A click records the button's index and closes the modal form. Closing the box any other
        // way leaves result_ at -1.
        b->OnClick = [this, i, f = form.get()](TObject*) {
            result_ = i;
            f->SetModalResult(mrOk);
        };
        buttons.push_back(b);
    }
    // The button row and the bottom margin take 60 px.
    formHeight += 60;
    // The buttons need 16 + 85 px each, 271 for three. A wider form centres them by shifting each
    // by half the slack: a 400-px form shifts them by 64.
    const int need = 16 + 85 * int(buttons.size());
    if (formWidth < need)
        formWidth = need;
    else
        for (TButton* b : buttons) b->SetLeft(b->Left() + (formWidth - need) / 2);
    form->SetClientWidth(formWidth);
    form->SetClientHeight(formHeight);

    // Indexing with default_ is only reached when no holder was made, which means default_ is a
    // valid button index.
    form->SetActiveControl(holder ? static_cast<TWinControl*>(holder) : buttons[size_t(default_)]);
    // The sound plays once the form shows. wavCustom plays nothing here.
    form->OnShow = [this](TObject*) {
        switch (wav_) {
        case wavAsterisk: MessageBeep(MB_ICONASTERISK); break;
        case wavExclamation: MessageBeep(MB_ICONEXCLAMATION); break;
        case wavQuestion: MessageBeep(MB_ICONQUESTION); break;
        case wavDefault: MessageBeep(0); break;
        case wavCustom: break;
        }
    };
    form->ShowModal();
    return result_;
}

// A Mode other than 1 or 2 shows nothing and returns 0. Mode 2 makes the second button (Cancel)
// the default.
int TVQMsgdlg::QueryOkCancel(const std::string& Text, const std::string& Title, int Mode) {
    if (Mode != 1 && Mode != 2) return 0;
    return systemBox(Text, Title, MB_OKCANCEL | MB_ICONQUESTION | (Mode == 2 ? unsigned(MB_DEFBUTTON2) : 0u));
}

int TVQMsgdlg::QueryYesNo(const std::string& Text, const std::string& Title, int Mode) {
    if (Mode != 1 && Mode != 2) return 0;
    return systemBox(Text, Title, MB_YESNO | MB_ICONQUESTION | (Mode == 2 ? unsigned(MB_DEFBUTTON2) : 0u));
}

// MB_SYSTEMMODAL keeps the error box in front of every window until it is answered.
int TVQMsgdlg::ShowError(const std::string& Text, const std::string& Title) {
    return systemBox(Text, Title, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
}

// A single-button box using the library's own form and the default beep; the answer is not used.
void ShowOkMessage(TDefaultIcons Icon, const std::string& Title, const std::string& Text) {
    TVQMsgdlg box(nullptr);
    box.Buttons()->Add("确定");
    box.Message()->Add(Text);
    box.SetTitle(Title);
    box.SetIcon(Icon);
    box.SetWAV(wavDefault);
    box.Execute();
}

// True only for OK. A bad Mode returns 0 without a box, which reads as false.
bool AskOkCancel(const std::string& Title, const std::string& Text, int Mode) {
    return TVQMsgdlg::QueryOkCancel(Text, Title, Mode) == IDOK;
}
