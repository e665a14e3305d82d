#include "report/barcode/RM_BarCodeView.h"

#include <algorithm>
#include <cmath>

#include "Metafile.h"
#include "report/barcode/RM_BarCodeForm.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Report.h"
#include "SysUtils.h"

TRMBarCodeView::TRMBarCodeView() {
    ObjectType = rmgtAddIn;
    BaseName = "Bar";
    Memo = {"12345678"};
}

void TRMBarCodeView::DefineProperties() {
    TRMView::DefineProperties();
    AddProperty("Barcode", 320);
    AddProperty("DataField", 321);
    AddProperty("OnBeforePrint", 320);
    AddProperty("OnAfterPrint", 320);
}

void TRMBarCodeView::SetPropValue(const std::string& name, const Variant& v) {
    std::string n = UpperCase(name);
    if (n == "BARTYPE")
        Settings.BarType = uint8_t(v.AsInteger());
    else if (n == "CHECKSUM")
        Settings.CheckSum = v.AsBoolean();
    else if (n == "HUMANREADABLE" || n == "SHOWTEXT")
        Settings.HumanReadable = v.AsBoolean();
    else if (n == "ZOOM") {
        if (v.AsInteger() >= 1) Settings.Zoom = RMHeldInt(v, 1, RMLargestZoom);
    } else if (n == "RATIO")
        Settings.Ratio = RMHeldDouble(v, 0, RMLargestZoom, TRMBarcodeSettings().Ratio);
    else if (n == "ANGLE")
        Settings.Angle = RMHeldAngle(v.AsDouble());
    else
        TRMView::SetPropValue(name, v);
}

Variant TRMBarCodeView::GetPropValue(const std::string& name) {
    std::string n = UpperCase(name);
    if (n == "BARTYPE") return int(Settings.BarType);
    if (n == "CHECKSUM") return bool(Settings.CheckSum);
    if (n == "HUMANREADABLE" || n == "SHOWTEXT") return bool(Settings.HumanReadable);
    if (n == "ZOOM") return Settings.Zoom;
    if (n == "RATIO") return Settings.Ratio;
    if (n == "ANGLE") return Settings.Angle;
    return TRMView::GetPropValue(name);
}

bool TRMBarCodeView::ExpandOwnLines(TRMReport& report, TRMLines& lines) {
    if (lines.empty() || lines[0].empty() || lines[0][0] != '[') return true;
    // A line that is one bracket is its expression, as a memo's bracket
    // is (a name alone in brackets that names nothing would be no value
    // rather than a failure).
    const std::string& line = lines[0];
    std::size_t close = 0;
    for (int depth = 0; close < line.size(); ++close) {
        if (line[close] == '\'') close = std::min(line.find('\'', close + 1), line.size() - 1);
        if (line[close] == '[') ++depth;
        if (line[close] == ']' && --depth == 0) break;
    }
    const std::string expression = close == line.size() - 1 ? line.substr(1, close - 1) : line;
    try {
        lines[0] = RMFormatValue(report.Calc(expression), 0, "");
    } catch (const std::exception&) {
        lines[0] = "0";
    }
    return true;
}

std::string TRMBarCodeView::CodeText() const {
    const TRMLines& m = Memo1.empty() ? Memo : Memo1;
    if (m.empty() || m[0].empty() || m[0][0] == '[') return "12345678";
    return m[0];
}

namespace {
bool isNumericText(const std::string& s) {
    double d;
    return TryStrToFloat(Trim(s), d);
}
} // namespace

bool TRMBarCodeView::Upright() const {
    const int angle = int(std::lround(Settings.Angle));
    return angle == 90 || angle == 270;
}

std::string TRMBarCodeView::setUp(TRMBarcode& bc, const std::string& text) const {
    std::string code = text;
    const uint8_t type = std::min<uint8_t>(Settings.BarType, 22);
    if (Settings.BarType <= 22 && BarcodeTypeTable[type].Num && !isNumericText(code)) code = "12345678";
    bc.SetAngle(Settings.Angle);
    bc.SetRatio(Settings.Ratio);
    bc.SetModul(Settings.Zoom);
    bc.SetChecksum(Settings.CheckSum);
    bc.SetColor(FillColor == clTransparentRM || FillColor == clNone ? clWhite : FillColor);
    bc.SetTyp(TRMBarcodeType(type));
    bc.SetText(code);
    return code;
}

// A text of some hundred thousand characters has bars past any int; the
// object is held to the farthest a page reaches, and its bars past that
// lie off the page.
int TRMBarCodeView::lengthOf(TRMBarcode& bc) const {
    const int64_t bars = bc.Width();
    const int64_t length = Upright() ? int64_t(GetFrameExtraHeight()) + bars + 2 * int64_t(GapY)
                                     : int64_t(GetFrameExtraWidth()) + bars + 2 * int64_t(GapX);
    return int(std::clamp<int64_t>(length, 0, RMFarthest));
}

int TRMBarCodeView::DrawnLength(const std::string& code) const {
    TRMBarcode bc;
    setUp(bc, code);
    return lengthOf(bc);
}

void TRMBarCodeView::Draw(TCanvas* canvas) {
    if (Width < 0 || Height < 0) return;
    ApplyBandAlign();
    Memo1 = Memo;
    LastError.clear();
    TRMBarcode bc;
    const std::string code = setUp(bc, CodeText());
    try {
        // The object is as long as its bars, so the line of text centred
        // under it is centred under them, and a longer code takes the room
        // it needs instead of being squeezed or drawn past the object.
        (Upright() ? Height : Width) = lengthOf(bc);
    } catch (const Exception& e) {
        drawError(canvas, e.Message, code);
        return;
    }
    const int q = Width - 2 * GapX - GetFrameExtraWidth(), r = Height - 2 * GapY - GetFrameExtraHeight();
    if (q <= 0 || r <= 0 || Trim(bc.Text()) == "0") return;
    TMetafile mf;
    try {
        TMetafileCanvas mc(&mf);
        PaintBarcodeLabel(bc, &mc, q, r, Settings.HumanReadable);
    } catch (const Exception& e) {
        drawError(canvas, e.Message, code);
        return;
    }
    mf.SetWidth(q);
    mf.SetHeight(r);
    BeginDraw(canvas);
    ShowBackground();
    const TRect inner(DrawRect.Left + int(GapX * ScaleX), DrawRect.Top + int(GapY * ScaleY),
                      DrawRect.Right - int(GapX * ScaleX), DrawRect.Bottom - int(GapY * ScaleY));
    mf.Draw(canvas, inner);
    ShowFrame();
}

// An unencodable code draws its error in the frame: painting a page must
// never fail.
void TRMBarCodeView::drawError(TCanvas* canvas, const std::string& message, const std::string& code) {
    LastError = message;
    BeginDraw(canvas);
    ShowBackground();
    canvas->Pen()->SetColor(clRed);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(DrawRect);
    canvas->Font()->SetHeight(-std::max(8, int(12 * ScaleY)));
    canvas->Font()->SetColor(clRed);
    canvas->TextOut(DrawRect.Left + 2, DrawRect.Top + 2, "条码错误: " + code);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Font()->SetColor(clBlack);
    ShowFrame();
}

int TRMBarCodeView::ShowEditor() {
    TRMBarCodeForm f(nullptr);
    if (!Memo.empty()) f.edtCode->SetText(Memo[0]);
    f.cbType->SetItemIndex(std::min<int>(Settings.BarType, BarcodeTypeCount - 1));
    f.chkCheckSum->SetChecked(Settings.CheckSum);
    f.chkViewText->SetChecked(Settings.HumanReadable);
    f.eZoom->SetText(std::to_string(Settings.Zoom));
    f.SetAngle(Settings.Angle);
    if (f.ShowModal() != mrOk) return 0;
    if (CurDesigner) CurDesigner->RecordChangeForUndo();
    Memo = {f.edtCode->Text()};
    Settings.Zoom = StrToInt(f.eZoom->Text());
    Settings.CheckSum = f.chkCheckSum->Checked();
    Settings.HumanReadable = f.chkViewText->Checked();
    Settings.BarType = uint8_t(std::max(0, f.cbType->ItemIndex()));
    Settings.Angle = f.Angle();
    if (CurDesigner) CurDesigner->ChangeDone();
    return 1;
}

void TRMBarCodeView::LoadFromStream(TStream& s) {
    ReadViewRecord(s);
    // The block as the file holds it, then its numbers held as every other
    // number a file gives is (RM_Stream.h).
    s.ReadBuffer(&Settings, 24);
    const int32_t zoom = Settings.Zoom; // a packed field binds no reference
    Settings.Zoom = std::clamp(zoom, 1, RMLargestZoom);
    Settings.Ratio = RMHeld(Settings.Ratio, 0, RMLargestZoom, TRMBarcodeSettings().Ratio);
    Settings.Angle = RMHeldAngle(Settings.Angle);
}

void TRMBarCodeView::SaveToStream(TStream& s) {
    ObjectVersion = 0; // no Flags2 follows, by the writer's own rule
    WriteViewRecord(s);
    s.WriteBuffer(&Settings, 24);
}

void RMRegisterBuiltInAddIns() {
    static bool done = false;
    if (done) return;
    done = true;
    RMRegisterObjectByRes(
        "TRMBarCodeView", [] { return std::make_unique<TRMBarCodeView>(); }, "RM_BARCODEOBJECT", "插入 Barcode 对象");
}
