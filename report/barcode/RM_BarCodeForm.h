// The barcode object's editor dialog: the code (or an expression), the
// symbology, check sum, human-readable line, zoom and the turn, with a
// sample that follows every change. It edits the controls only; the object
// reads them back when the dialog closes with OK (TRMBarCodeView::ShowEditor).
#pragma once

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "report/barcode/RM_Barcode.h"

class TRMBarCodeForm : public TForm {
public:
    explicit TRMBarCodeForm(TComponent* owner);
    ~TRMBarCodeForm() override;
    std::string ClassName() const override { return "TRMBarCodeForm"; }

    TLabel *Label1, *Label2, *Label3;
    TEdit* edtCode;
    TButton* DBBtn;
    TComboBox* cbType;
    TGroupBox *GroupBox1, *GroupBox2;
    TCheckBox *chkCheckSum, *chkViewText;
    TEdit* eZoom;
    TSpeedButton *SpeedButton1, *SpeedButton2;
    TRadioButton *RB1, *RB2, *RB3, *RB4;
    TImage* imgSample;
    TButton *btnOK, *btnCancel;

    // The angle of the checked radio button: 0, 90, 180 or 270.
    int Angle() const;
    void SetAngle(double degrees);
    // Paints the sample from the controls: a code that is no number shows
    // as "12345678"; the text line is always written.
    void RefreshSample();

protected:
    void DoShow() override;

private:
    TRMBarcode* sample_;
    void okClick();
};
