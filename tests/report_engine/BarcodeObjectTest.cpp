// The barcode report object on the page and in its editor: the object is as
// long as its bars, so its line of text stands centred under them; the
// editor dialog writes the code and settings back, and refuses a code its
// symbology cannot carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "DesignPage.h"
#include "Metafile.h"
#include "db/ListDataSet.h"
#include "ScopeExit.h"
#include "TestKit.h"
#include "report/barcode/RM_BarCodeForm.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/model/RM_Report.h"
#include "support/TestNames.h"

namespace {

struct Drawn {
    int barsLeft = 1 << 30, barsRight = -(1 << 30), barsTop = 1 << 30, barsBottom = -(1 << 30);
    const TMetafileRecord* text = nullptr;
    std::vector<TMetafileRecord> records;
};

// Draws the object as a built page does and finds its black bars and its
// line of text.
Drawn drawBuilt(TRMBarCodeView& v) {
    Drawn d;
    TMetafile mf;
    TMetafileCanvas c(&mf);
    const bool was = std::exchange(RMPreparedMode, true);
    v.Draw(&c);
    RMPreparedMode = was;
    d.records = c.Records();
    for (auto& r : d.records) {
        if (r.Kind == mrPolygon && r.BrushColor == clBlack)
            for (const TPoint& p : r.Points) {
                d.barsLeft = std::min(d.barsLeft, p.X);
                d.barsRight = std::max(d.barsRight, p.X);
                d.barsTop = std::min(d.barsTop, p.Y);
                d.barsBottom = std::max(d.barsBottom, p.Y);
            }
    }
    for (auto& r : d.records)
        if (r.Kind == mrText) d.text = &r;
    return d;
}

struct SizeCase {
    const char* name;
    std::string code;
    int width; // the object's designed width
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
class BarcodeObjectSize : public ::testing::TestWithParam<SizeCase> {};

// Whatever width the object was given, it takes its bars' length plus its
// gaps; the text is centred under the bars.
TEST_P(BarcodeObjectSize, objectIsAsLongAsItsBarsAndItsTextIsCentredUnderThem) {
    TRMBarCodeView v;
    v.SetBounds(40, 20, GetParam().width, 70);
    v.GapX = 3;
    v.GapY = 2;
    v.Memo = {GetParam().code};
    v.Settings.CheckSum = 0;
    v.Settings.Ratio = 2.5;
    Drawn d = drawBuilt(v);
    ASSERT_LT(d.barsLeft, d.barsRight);
    // Bars land on whole pixels: their ends may stand one pixel in.
    EXPECT_NEAR(d.barsLeft, 40 + 3, 1);
    EXPECT_NEAR(d.barsRight, v.Left + v.Width - 3, 1);
    ASSERT_NE(d.text, nullptr);
    EXPECT_EQ(d.text->Text, GetParam().code);
    const int textMiddle = (d.text->Bounds.Left + d.text->Bounds.Right) / 2;
    EXPECT_NEAR(textMiddle, (d.barsLeft + d.barsRight) / 2, 1);
    EXPECT_GE(d.text->Bounds.Top, d.barsBottom - 1); // under the bars
    EXPECT_LE(d.text->Bounds.Bottom, 20 + 70);
}

INSTANTIATE_TEST_SUITE_P(BarcodeObject, BarcodeObjectSize,
                         ::testing::Values(SizeCase{"shortCodeInAWideObject", "0001", 300},
                                           SizeCase{"longCodeInANarrowObject", "LIB2024000123", 60},
                                           SizeCase{"codeInItsOwnWidth", "A0098", 120}),
                         [](const auto& i) { return std::string(i.param.name); });

// Turned upright, the object's height follows the symbol's length and its
// width stays.
TEST(BarcodeObject, uprightObjectTakesItsBarsLengthAsItsHeight) {
    TRMBarCodeView v;
    v.SetBounds(10, 10, 60, 40);
    v.Memo = {"A0098"};
    v.Settings.CheckSum = 0;
    v.Settings.Angle = 90;
    Drawn d = drawBuilt(v);
    EXPECT_EQ(v.Width, 60);
    // Turned bars may stand a pixel off their box's edge.
    EXPECT_NEAR(d.barsTop, 10 + v.GapY, 1);
    EXPECT_NEAR(d.barsBottom, v.Top + v.Height - v.GapY, 1);
    EXPECT_GT(v.Height, 40);
}

// A numeric-only symbology shows the sample code for a text that is no
// number, as the designer shows an expression.
TEST(BarcodeObject, numericTypeWithATextThatIsNoNumberShowsTheSample) {
    TRMBarCodeView v;
    v.SetBounds(10, 10, 200, 80);
    v.Memo = {"ABC"};
    v.Settings.BarType = uint8_t(bcCodeEAN8);
    Drawn d = drawBuilt(v);
    EXPECT_TRUE(v.LastError.empty()) << v.LastError;
    ASSERT_NE(d.text, nullptr);
    EXPECT_EQ(d.text->Text, "12345678");
}

// The editor opens on the object's settings; what is typed and clicked
// there comes back with OK, as one undoable change.
// A barcode whose code is an expression prints the expression's value on
// each record; one whose expression cannot be evaluated prints the code
// "0", which is no symbol at all (an EAN or UPC symbol pads it with zeros),
// and the build goes on with the records after it.
struct ExpressionCase {
    const char* name;
    TRMBarcodeType type;
    std::string line;
    std::vector<std::string> printed;  // the text under each record's bars
};

class BarcodeExpression : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(BarcodeExpression, printsItsValueOrZeroWhenItFails) {
    const ExpressionCase& c = GetParam();
    TComponent owner(nullptr);
    TListDataSet books(nullptr);
    books.FieldDefs().Add("Code", ftString, 20);
    books.FieldDefs().Add("Title", ftString, 20);
    books.AddRow({std::string("123"), std::string("红楼梦")});
    books.AddRow({std::string("4567"), std::string("史记")});
    books.Open();
    auto* source = new TRMDBDataSet(&owner);
    source->SetName("RMBooks");
    source->SetDataSet(&books);
    TRMReport report(&owner);
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 100, 120, "RMBooks");
    AddMemo(report, page, 0, 100, "[Title]", 200);
    auto* bar = static_cast<TRMBarCodeView*>(page->Add(std::make_unique<TRMBarCodeView>()));
    bar->CreateUniqueName(&report);
    bar->SetBounds(250, 100, 200, 80);
    bar->Settings.BarType = uint8_t(c.type);
    bar->Memo = {c.line};
    ASSERT_TRUE(report.PrepareReport()) << (report.BuildErrors.empty() ? "" : report.BuildErrors[0]);
    EXPECT_TRUE(report.BuildErrors.empty()) << report.BuildErrors[0];
    std::vector<std::string> texts;
    for (int i = 0; i < report.EMFPages.Count(); ++i)
        for (const std::string& t : PageTexts(report, i)) texts.push_back(t);
    std::vector<std::string> expected;
    for (std::size_t r = 0; r < 2; ++r) {
        expected.push_back(r == 0 ? "红楼梦" : "史记");
        if (!c.printed[r].empty()) expected.push_back(c.printed[r]);
    }
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BarcodeExpression,
    ::testing::Values(ExpressionCase{"ean13TakesTheFieldOfEachRecord", bcCodeEAN13, "[Code]",
                                     {"0000000001236", "0000000045674"}},
                      ExpressionCase{"ean13OfAFailingExpressionIsZeros", bcCodeEAN13, "[Code +* 1]",
                                     {"0000000000000", "0000000000000"}},
                      ExpressionCase{"code39OfAFailingExpressionDrawsNothing", bcCode39, "[Code +* 1]", {"", ""}}),
    RowName());

TEST(BarcodeEditor, okWritesTheCodeAndSettingsBack) {
    struct Designer : TRMReportDesigner {
        int undo = 0, done = 0;
        int ShowModal() override { return 1; }
        void RecordChangeForUndo() override { ++undo; }
        void ChangeDone() override { ++done; }
    } designer;
    TRMReportDesigner* was = std::exchange(CurDesigner, &designer);
    ScopeExit back([&] { CurDesigner = was; });
    TRMBarCodeView v;
    v.Memo = {"[Barcode]"};
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectForm("TRMBarCodeForm", mrOk, {}, [](TCustomForm* form) {
        auto* f = static_cast<TRMBarCodeForm*>(form);
        EXPECT_EQ(f->Caption(), "条码编辑器");
        EXPECT_EQ(f->edtCode->Text(), "[Barcode]");
        EXPECT_EQ(f->cbType->ItemIndex(), 3);
        EXPECT_TRUE(f->chkCheckSum->Checked());
        EXPECT_TRUE(f->chkViewText->Checked());
        EXPECT_EQ(f->eZoom->Text(), "1");
        EXPECT_TRUE(f->RB1->Checked());
        SendKey(f->edtCode, 'A', TShiftState{} << ssCtrl); // the whole text, to type over
        SendText(f->edtCode, "A0098");
        SendClick(f->chkCheckSum);
        SendClick(f->SpeedButton1);
        SendClick(f->SpeedButton1);
        SendClick(f->SpeedButton2);
        SendClick(f->RB2);
        SendClick(f->btnOK);
    });
    EXPECT_EQ(v.ShowEditor(), 1);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(v.Memo, TRMLines{"A0098"});
    EXPECT_EQ(v.Settings.CheckSum, 0);
    EXPECT_EQ(v.Settings.HumanReadable, 1);
    EXPECT_EQ(v.Settings.Zoom, 2);
    EXPECT_EQ(v.Settings.Angle, 90.0);
    EXPECT_EQ(v.Settings.BarType, 3);
    EXPECT_EQ(v.Settings.Ratio, 2.0);
    EXPECT_EQ(designer.undo, 1);
    EXPECT_EQ(designer.done, 1);
}

// A code the chosen symbology cannot carry is refused on OK and the
// dialog stays; Cancel then leaves the object as it was. The zoom's down
// arrow stops at 1.
TEST(BarcodeEditor, codeTheTypeCannotCarryIsRefusedAndTheDialogStays) {
    TRMBarCodeView v;
    v.Settings.BarType = uint8_t(bcCodeEAN13);
    v.Memo = {"123"};
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("条码错误", IDOK, "错误");
    bool stayed = false;
    seam.ExpectForm("TRMBarCodeForm", mrCancel, {}, [&](TCustomForm* form) {
        auto* f = static_cast<TRMBarCodeForm*>(form);
        SendClick(f->SpeedButton2);
        EXPECT_EQ(f->eZoom->Text(), "1");
        SendKey(f->edtCode, 'A', TShiftState{} << ssCtrl);
        SendText(f->edtCode, "12AB");
        SendClick(f->btnOK);
        stayed = f->Visible() && f->ModalResult() == mrNone;
        SendClick(f->btnCancel);
    });
    EXPECT_EQ(v.ShowEditor(), 0);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(v.Memo, TRMLines{"123"});
}

// The editor with its sample, for a person to look at.
TEST(BarcodeEditor, screenshot) {
    TRMBarCodeForm f(nullptr);
    f.edtCode->SetText("20240098");
    f.cbType->SetItemIndex(3);
    f.chkCheckSum->SetChecked(false);
    f.chkViewText->SetChecked(true);
    ShowAndActivate(&f);
    ProcessEvents();
    const std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(screens);
    EXPECT_TRUE(SaveFormPng(&f, screens + "report-barcode-editor.png"));
    EXPECT_TRUE(TakesKeys(f.edtCode));
}

} // namespace
