/*
 * Dialog for a barcode's code, type, check-sum, text line, zoom and rotation, with a live preview.
 * The constructor builds every control. Each change to the code, type, check boxes or rotation
 * calls RefreshSample, which copies the settings into a private TRMBarcode and paints it into
 * imgSample. OK checks the code by painting another TRMBarcode into a scratch bitmap, and it
 * closes only if no Exception is raised. Rotation is written through SetAngle and read back
 * through Angle.
 */
#include "report/barcode/RM_BarCodeForm.h"

#include <algorithm>

#include "Build.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

namespace {
// Trims the text and tries a float parse, so " 42 " and "1.5" count as numeric but "abc" does not.
// The result only decides whether the preview shows the real code.
bool isNumericText(const std::string& s) {
    double d;
    return TryStrToFloat(Trim(s), d);
}
} // namespace

TRMBarCodeForm::TRMBarCodeForm(TComponent* owner) : TForm(owner) {
    SetName("RMBarCodeForm");
    SetCaption("条码编辑器");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(427);
    SetClientHeight(247);
    RMSetDialogFont(Font());
    TBuild b(this);
    Label1 = b.Add<TLabel>("Label1").At(8, 12, 80, 16);
    Label1->SetCaption("代码(&C)");
    edtCode = b.Add<TEdit>("edtCode").At(88, 8, 150, 21);
    edtCode->SetText("0");
    Label1->SetFocusControl(edtCode);
    DBBtn = b.Add<TButton>("DBBtn").At(240, 8, 22, 21);
    DBBtn->SetCaption("...");
    DBBtn->SetHint("插入表达式");
    DBBtn->SetShowHint(true);
    Label2 = b.Add<TLabel>("Label2").At(8, 40, 80, 16);
    Label2->SetCaption("条码类型(&T)");
    cbType = b.Add<TComboBox>("cbType").At(88, 36, 174, 21);
    cbType->SetStyle(csDropDownList);
    cbType->SetDropDownCount(14);
    Label2->SetFocusControl(cbType);
    // Items follow BarcodeTypeTable order, so ItemIndex is the TRMBarcodeType value that
    // RefreshSample and okClick cast it to.
    for (const auto& t : BarcodeTypeTable) cbType->Items()->Add(t.Name);
    cbType->SetItemIndex(0);
    GroupBox1 = b.Add<TGroupBox>("GroupBox1").At(8, 66, 254, 80);
    GroupBox1->SetText("选项");
    chkCheckSum = b.In(GroupBox1).Add<TCheckBox>("chkCheckSum").At(10, 18, 110, 20);
    chkCheckSum->SetText("校验和");
    chkViewText = b.In(GroupBox1).Add<TCheckBox>("chkViewText").At(10, 46, 120, 20);
    chkViewText->SetText("目读数字(&H)");
    Label3 = b.In(GroupBox1).Add<TLabel>("Label3").At(136, 20, 40, 16);
    Label3->SetCaption("&放大:");
    eZoom = b.In(GroupBox1).Add<TEdit>("eZoom").At(180, 16, 40, 21);
    eZoom->SetText("1");
    Label3->SetFocusControl(eZoom);
    SpeedButton1 = b.In(GroupBox1).Add<TSpeedButton>("SpeedButton1").At(222, 16, 16, 10);
    SpeedButton1->SetText("▲");
    SpeedButton2 = b.In(GroupBox1).Add<TSpeedButton>("SpeedButton2").At(222, 27, 16, 10);
    SpeedButton2->SetText("▼");
    GroupBox2 = b.Add<TGroupBox>("GroupBox2").At(8, 152, 254, 50);
    GroupBox2->SetText("旋转");
    RB1 = b.In(GroupBox2).Add<TRadioButton>("RB1").At(10, 20, 50, 20);
    RB1->SetText("0");
    RB2 = b.In(GroupBox2).Add<TRadioButton>("RB2").At(70, 20, 50, 20);
    RB2->SetText("90");
    RB3 = b.In(GroupBox2).Add<TRadioButton>("RB3").At(130, 20, 50, 20);
    RB3->SetText("180");
    RB4 = b.In(GroupBox2).Add<TRadioButton>("RB4").At(190, 20, 50, 20);
    RB4->SetText("270");
    RB1->SetChecked(true);
    imgSample = b.Add<TImage>("imgSample").At(268, 8, 151, 185);
    btnOK = b.Add<TButton>("btnOK").At(264, 212, 75, 25);
    btnOK->SetCaption(RMLoadStr(47000));
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject*) { okClick(); };
    btnCancel = b.Add<TButton>("btnCancel").At(344, 212, 75, 25);
    btnCancel->SetCaption(RMLoadStr(47001));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    // The preview barcode is created with the form as its owner, and its height is taken from the
    // image once, here.
    sample_ = new TRMBarcode(this);
    sample_->SetHeight(imgSample->Height());

    auto refresh = [this](TObject*) { RefreshSample(); };
    edtCode->OnChange = refresh;
    cbType->OnChange = refresh;
    chkCheckSum->OnClick = refresh;
    chkViewText->OnClick = refresh;
    for (TRadioButton* rb : {RB1, RB2, RB3, RB4}) rb->OnClick = refresh;
    DBBtn->OnClick = [this](TObject*) {
        if (!CurDesigner) return;
        std::string e = CurDesigner->PickExpression(edtCode->Text());
        if (!e.empty()) edtCode->SetText(e);
    };
    // Both buttons parse the current zoom text with StrToInt and write the result back. Down stops
    // at 1, while up has no limit.
    SpeedButton1->OnClick = [this](TObject*) { eZoom->SetText(std::to_string(StrToInt(eZoom->Text()) + 1)); };
    SpeedButton2->OnClick = [this](TObject*) {
        eZoom->SetText(std::to_string(std::max(1, StrToInt(eZoom->Text()) - 1)));
    };
}

TRMBarCodeForm::~TRMBarCodeForm() = default;

int TRMBarCodeForm::Angle() const {
    // With no button checked, the angle reads as 0.
    return RB2->Checked() ? 90 : RB3->Checked() ? 180 : RB4->Checked() ? 270 : 0;
}

void TRMBarCodeForm::SetAngle(double degrees) {
    (degrees == 0 ? RB1 : degrees == 90 ? RB2 : degrees == 180 ? RB3 : RB4)->SetChecked(true);
}

void TRMBarCodeForm::DoShow() {
    TForm::DoShow();
    // No change event has fired yet when the dialog opens, so the preview is painted here before
    // focus moves to the code edit.
    RefreshSample();
    edtCode->SetFocus();
}

void TRMBarCodeForm::RefreshSample() {
    const std::string code = edtCode->Text();
    // A non-numeric code is previewed as "12345678" so the sample stays drawable. An ItemIndex of
    // -1 maps to the first type.
    sample_->SetText(isNumericText(code) ? code : "12345678");
    sample_->SetChecksum(chkCheckSum->Checked());
    sample_->SetTyp(TRMBarcodeType(std::max(0, cbType->ItemIndex())));
    // The ratio is fixed at 2; only the module width follows the zoom edit.
    sample_->SetRatio(2);
    sample_->SetModul(StrToInt(eZoom->Text()));
    sample_->SetAngle(Angle());
    const int w = imgSample->Width(), h = imgSample->Height();
    TBitmap* b = imgSample->Picture()->Bitmap();
    b->SetWidth(w);
    b->SetHeight(h);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect(0, 0, w, h));
    // The sample always shows its text line, whatever the check box says.
    try {
        PaintBarcodeLabel(*sample_, b->Canvas(), w, h, true);
    } catch (const Exception&) {
        // A code the type cannot take shows no sample; OK says why.
    }
    imgSample->Invalidate();
}

void TRMBarCodeForm::okClick() {
    const std::string code = edtCode->Text();
    // Text starting with '[' is accepted without encoding. Any other text, empty included, is
    // painted into a 16×16 scratch bitmap only to surface the encoder's Exception.
    if (code.empty() || code[0] != '[') {
        TRMBarcode probe;
        probe.SetText(code);
        probe.SetChecksum(chkCheckSum->Checked());
        probe.SetTyp(TRMBarcodeType(std::max(0, cbType->ItemIndex())));
        try {
            TBitmap scratch;
            scratch.SetWidth(16);
            scratch.SetHeight(16);
            probe.PaintBarcode(scratch.Canvas());
        } catch (const Exception&) {
            // On failure the dialog stays open and its modal result is left unchanged.
            Application->MessageBox("条码错误", "错误", MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The result is discarded; the call only parses the zoom text once more before the dialog
    // closes.
    StrToInt(eZoom->Text());
    SetModalResult(mrOk);
}
