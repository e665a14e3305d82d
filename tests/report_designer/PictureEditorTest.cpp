// The picture dialog as a person reaches it: a double click on a picture
// object or the "..." of the page's background row; a file loaded through
// the file dialog, the clipboard's picture pasted with Ctrl+V or
// Shift+Insert, the picture cleared; OK is one undo step, Cancel changes
// nothing, and a file that is no picture says so and leaves the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Clipbrd.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "designkit/PictureEditor.h"
#include "report/barcode/RM_BarCodeView.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Page.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"
#include "report_designer/InspectorRows.h"

namespace {

std::string tempName(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

// A w x h bitmap in one colour, written as a .bmp file; its bytes.
std::string writeBitmap(const std::string& file, int w, int h, TColor colour) {
    TBitmap b;
    b.SetSize(w, h);
    b.Canvas()->Brush()->SetColor(colour);
    b.Canvas()->FillRect(TRect{0, 0, w, h});
    b.SaveToFile(file);
    TMemoryStream m;
    m.LoadFromFile(file);
    return m.Bytes();
}

// A picture object at (100, 100), 120 x 80, on the report's first page.
struct OnePicture {
    TRMReport report;
    TRMPictureView* picture = nullptr;
    std::string bmp = tempName("wide.bmp");
    std::string bytes;
    OnePicture() {
        picture = static_cast<TRMPictureView*>(report.Pages[0]->Add(std::make_unique<TRMPictureView>()));
        picture->Name = "Picture1";
        picture->SetBounds(100, 100, 120, 80);
        bytes = writeBitmap(bmp, 400, 100, clRed);
    }
    ~OnePicture() { std::filesystem::remove(bmp); }
};

designkit::TPictureEditor* editorOf(TCustomForm* f) {
    auto* e = dynamic_cast<designkit::TPictureEditor*>(f);
    EXPECT_TRUE(e);
    return e;
}

TEST(PictureEditor, aFileLoadedThroughTheDialogBecomesThePictureAndOneUndoTakesItBack) {
    OnePicture t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TPictureEditor", mrNone, {}, [&](TCustomForm* f) {
            designkit::TPictureEditor* e = editorOf(f);
            ASSERT_TRUE(e);
            EXPECT_EQ(f->Caption(), "图片");
            EXPECT_EQ(e->Button3->Caption(), "装入(&L)...");
            EXPECT_EQ(e->Button4->Caption(), "清除(&C)");
            EXPECT_EQ(e->BtnOk->Caption(), "确认");
            script.ExpectFile(TSeamKind::OpenDialog, t.bmp);
            SendClick(e->Button3);
            EXPECT_EQ(e->Bytes, t.bytes);
            // 400 x 100 in the box keeps its proportions from the top-left
            // corner: the whole width, a quarter of it high.
            TBitmap shown;
            ProcessEvents();
            ASSERT_TRUE(GrabShown(e->PB1, &shown));
            const int w = e->PB1->Width(), h = e->PB1->Height();
            const int drawnHeight = (w * 100 + 200) / 400;
            EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(2, 2)), ColorToRGB(clRed));
            EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(w - 3, drawnHeight - 2)), ColorToRGB(clRed));
            EXPECT_NE(ColorToRGB(shown.Canvas()->Pixels(w / 2, drawnHeight + 2)), ColorToRGB(clRed));
            EXPECT_NE(ColorToRGB(shown.Canvas()->Pixels(w / 2, h - 3)), ColorToRGB(clRed));
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-picture.png");
            SendClick(e->BtnOk);
        });
        SendDoubleClick(d->Page1, 150, 140);
        EXPECT_EQ(t.picture->Picture.Bytes, t.bytes);
        EXPECT_EQ(t.picture->Picture.Kind, pkBitmap);
        EXPECT_TRUE(t.report.Modified);
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        auto* back = static_cast<TRMPictureView*>(t.report.FindObject("Picture1"));
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->Picture.Empty());
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// Ctrl+V and Shift+Insert take the clipboard's picture (stored as a
// bitmap); Clear empties it, and OK leaves the object without one. Cancel
// after a paste changes nothing.
TEST(PictureEditor, theClipboardsPictureIsPastedByEitherKeyAndClearLeavesNone) {
    OnePicture t;
    t.picture->Picture = {pkBitmap, t.bytes};
    TBitmap copied;
    copied.SetSize(30, 20);
    copied.Canvas()->Brush()->SetColor(clBlue);
    copied.Canvas()->FillRect(TRect{0, 0, 30, 20});
    Clipboard()->SetPicture(&copied);
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        struct Keys {
            Word key;
            TShiftState shift;
        };
        for (Keys k : {Keys{'V', TShiftState{ssCtrl}}, Keys{VK_INSERT, TShiftState{ssShift}}}) {
            script.ExpectForm("TPictureEditor", mrNone, {}, [&](TCustomForm* f) {
                designkit::TPictureEditor* e = editorOf(f);
                ASSERT_TRUE(e);
                EXPECT_EQ(e->Bytes, t.bytes);
                SendKeyToFocus(f, k.key, k.shift);
                std::unique_ptr<TGraphic> g = designkit::DecodePicture(e->Bytes);
                ASSERT_TRUE(g);
                EXPECT_EQ(g->Width(), 30);
                EXPECT_EQ(g->Height(), 20);
                // Small enough to stand unscaled in the box's middle.
                TBitmap shown;
                ProcessEvents();
            ASSERT_TRUE(GrabShown(e->PB1, &shown));
                const int cx = e->PB1->Width() / 2, cy = e->PB1->Height() / 2;
                EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(cx, cy)), ColorToRGB(clBlue));
                EXPECT_NE(ColorToRGB(shown.Canvas()->Pixels(cx - 20, cy)), ColorToRGB(clBlue));
                SendClick(e->BtnCancel);
            });
            SendDoubleClick(d->Page1, 150, 140);
            EXPECT_EQ(t.picture->Picture.Bytes, t.bytes);
        }
        EXPECT_FALSE(t.report.Modified);
        script.ExpectForm("TPictureEditor", mrNone, {}, [&](TCustomForm* f) {
            designkit::TPictureEditor* e = editorOf(f);
            ASSERT_TRUE(e);
            SendClick(e->Button4);
            EXPECT_TRUE(e->Bytes.empty());
            SendClick(e->BtnOk);
        });
        SendDoubleClick(d->Page1, 150, 140);
        EXPECT_TRUE(t.picture->Picture.Empty());
        EXPECT_EQ(t.picture->Picture.Kind, pkNone);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

TEST(PictureEditor, aFileThatIsNoPictureSaysSoAndThePictureStays) {
    OnePicture t;
    const std::string bad = tempName("broken.bmp");
    {
        TFileStream f(bad, fmCreate);
        f.WriteBuffer(std::string("BMnot really a bitmap"));
    }
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TPictureEditor", mrNone, {}, [&](TCustomForm* f) {
            designkit::TPictureEditor* e = editorOf(f);
            ASSERT_TRUE(e);
            script.ExpectFile(TSeamKind::OpenDialog, t.bmp);
            SendClick(e->Button3);
            script.ExpectFile(TSeamKind::OpenDialog, bad);
            script.ExpectMessage("", IDOK);
            SendClick(e->Button3);
            EXPECT_EQ(e->Bytes, t.bytes);
            SendClick(e->BtnOk);
        });
        SendDoubleClick(d->Page1, 150, 140);
        EXPECT_EQ(t.picture->Picture.Bytes, t.bytes);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    std::filesystem::remove(bad);
}

// With nothing selected the page's "BackGround" row opens the dialog on the
// page's background picture; OK sets it with its size, as one undo step.
TEST(PictureEditor, thePagesBackgroundRowEditsTheBackgroundPicture) {
    OnePicture t;
    DesignerScript script;
    script.design(t.report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 500, 500);
        ASSERT_EQ(d->Surface.SelectionCount(), 0);
        script.ExpectForm("TPictureEditor", mrNone, {}, [&](TCustomForm* f) {
            designkit::TPictureEditor* e = editorOf(f);
            ASSERT_TRUE(e);
            EXPECT_TRUE(e->Bytes.empty());
            script.ExpectFile(TSeamKind::OpenDialog, t.bmp);
            SendClick(e->Button3);
            SendClick(e->BtnOk);
        });
        WalkToRow(d->Inspector, "BackGround");
        ASSERT_TRUE(d->Inspector->EditorButton->Visible());
        SendClick(d->Inspector->EditorButton);
        TRMPage* page = t.report.Pages[0];
        EXPECT_EQ(page->BackPicture.Bytes, t.bytes);
        const int width = page->BackGroundWidth;
        EXPECT_GT(width, 0);
        EXPECT_TRUE(t.report.Modified);
        // Undo takes the picture off with its size; Redo puts both back.
        ASSERT_TRUE(d->padUndo->Enabled());
        ChooseMenuItem(d, d->padUndo);
        EXPECT_TRUE(page->BackPicture.Bytes.empty());
        EXPECT_EQ(page->BackGroundWidth, 0);
        ASSERT_TRUE(d->padRedo->Enabled());
        ChooseMenuItem(d, d->padRedo);
        EXPECT_EQ(page->BackPicture.Bytes, t.bytes);
        EXPECT_EQ(page->BackGroundWidth, width);
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// Objects other than texts and bands open the dialog they bring: a double
// click on a bar code opens the bar code's.
TEST(PictureEditor, aDoubleClickOnABarCodeOpensItsOwnDialog) {
    TRMReport report;
    TRMView* code = report.Pages[0]->Add(std::make_unique<TRMBarCodeView>());
    code->Name = "BarCode1";
    code->SetBounds(100, 100, 160, 60);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TRMBarCodeForm", mrCancel);
        SendDoubleClick(d->Page1, 150, 130);
        EXPECT_FALSE(report.Modified);
        // 编辑 ▸ 编辑... opens the same.
        script.ExpectForm("TRMBarCodeForm", mrCancel);
        ChooseMenuItem(d, d->padEdit);
    });
    EXPECT_TRUE(script.Unused().empty());
}

struct FitRow {
    const char* name;
    int pw, ph, bw, bh;
    designkit::TPictureFit fit;
    TRect expected;
};

class PictureFit : public ::testing::TestWithParam<FitRow> {};

TEST_P(PictureFit, placesThePictureInTheBox) {
    const FitRow& r = GetParam();
    EXPECT_EQ(designkit::PictureRect(r.pw, r.ph, r.bw, r.bh, r.fit), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PictureFit,
    ::testing::Values(
        FitRow{"wideShrunkFromTheCorner", 400, 100, 200, 200, designkit::TPictureFit::KeepProportions, {0, 0, 200, 50}},
        FitRow{"smallCentred", 50, 50, 200, 200, designkit::TPictureFit::KeepProportions, {75, 75, 125, 125}},
        FitRow{"tallShrunk", 100, 400, 200, 200, designkit::TPictureFit::KeepProportions, {0, 0, 50, 200}},
        // 300 x 199 into 200: 199 x 200 / 300 = 132.67 rounds to 133.
        FitRow{"heightRounded", 300, 199, 200, 200, designkit::TPictureFit::KeepProportions, {0, 0, 200, 133}},
        FitRow{"hugeWithoutOverflow", 2000000000, 1000000000, 200, 200, designkit::TPictureFit::KeepProportions,
               {0, 0, 200, 100}},
        FitRow{"stretchedOverTheBox", 400, 100, 200, 200, designkit::TPictureFit::FillBox, {0, 0, 200, 200}},
        FitRow{"smallCentredWhenFilling", 50, 50, 200, 200, designkit::TPictureFit::FillBox, {75, 75, 125, 125}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
