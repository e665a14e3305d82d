// The barcode report object: the code comes from the first line of its
// memo (a constant or a [bracketed] expression) and paints through
// TRMBarcode. Files store it as an add-in object "TRMBarCodeView" with
// object version 0 and a 24-byte settings block.
#pragma once

#include <cstddef>

#include "report/barcode/RM_Barcode.h"
#include "report/model/RM_Class.h"

// The block as the file lays it out. Every field already sits at its own
// alignment, so the struct needs no packing: a packed one would leave its
// fields unaligned, and any reference to one (std::min, a test's EXPECT)
// undefined.
struct TRMBarcodeSettings {
    uint8_t CheckSum = 1;
    uint8_t HumanReadable = 1;
    uint8_t Reserved = 0;
    uint8_t BarType = 3; // bcCode39
    int32_t Zoom = 1;
    double Ratio = 2.0;
    double Angle = 0.0;
};
static_assert(sizeof(TRMBarcodeSettings) == 24);
static_assert(offsetof(TRMBarcodeSettings, BarType) == 3 && offsetof(TRMBarcodeSettings, Zoom) == 4 &&
              offsetof(TRMBarcodeSettings, Ratio) == 8 && offsetof(TRMBarcodeSettings, Angle) == 16);

class TRMBarCodeView : public TRMView {
public:
    TRMBarCodeView();
    std::string ClassName() const override { return "TRMBarCodeView"; }
    TRMBarcodeSettings Settings;
    // The error of the last draw ("" when the code encoded).
    std::string LastError;

    void DefineProperties() override;
    std::string GetDesignText() const override { return "[BarCode]"; }
    void SetPropValue(const std::string& name, const Variant& value) override;
    Variant GetPropValue(const std::string& name) override;
    // Sizes the object along its bars (its width, or its height when
    // turned upright), then paints the bars and the line of text under
    // them into the room inside its gaps and frame.
    void Draw(TCanvas* canvas) override;
    // A first line that is an expression becomes its value's text; one
    // that cannot be evaluated becomes "0" (which draws no symbol, or the
    // zeros of an EAN or UPC one), and the build goes on.
    bool ExpandOwnLines(TRMReport& report, TRMLines& lines) override;
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) override;
    // Adds nothing, not even the common items.
    void DefinePopupMenu(TPopupMenu*) override {}
    // The barcode editor; OK writes the code and settings back as one
    // undoable change.
    int ShowEditor() override;
    // The first memo line; "12345678" for none, an empty one or an
    // expression not yet evaluated.
    std::string CodeText() const;
    // Whether the bars stand upright (turned 90 or 270 degrees), so that
    // the object grows in height rather than width with its code.
    bool Upright() const;
    // How long the object draws along its bars when it prints `code`: the
    // symbol with the gaps and frame around it, the width (or height, when
    // upright) Draw gives it. Raises what encoding the code raises.
    int DrawnLength(const std::string& code) const;

private:
    // The symbol of `code` in these settings; a numeric symbology given a
    // code that is no number takes the stand-in "12345678". Returns the
    // code the symbol was given.
    std::string setUp(TRMBarcode& bc, const std::string& code) const;
    // DrawnLength of the symbol bc was set up with; encodes it.
    int lengthOf(TRMBarcode& bc) const;
    void drawError(TCanvas* canvas, const std::string& message, const std::string& code);
};

void RMRegisterBuiltInAddIns();

// The component a window holds so that its templates can draw barcodes: it
// has no calls of its own, and making it registers the barcode object with
// the engine (which a load of a template with a barcode also does).
class TRMBarCodeObject : public TComponent {
public:
    explicit TRMBarCodeObject(TComponent* owner) : TComponent(owner) { RMRegisterBuiltInAddIns(); }
    std::string ClassName() const override { return "TRMBarCodeObject"; }
};
