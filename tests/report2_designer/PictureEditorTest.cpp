// The second designer's picture objects open the picture dialog both
// designers share: by a double click and by the inspector's Picture row.
// A larger picture is stretched over the whole box here; OK is one undo
// step.
#include <gtest/gtest.h>

#include "Clipbrd.h"
#include "designkit/PictureEditor.h"
#include "report2_designer/DesignerWindowFixture.h"

namespace {

TEST_F(DesignerWindow, aPictureObjectsDialogTakesThePastedPictureAndOneUndoTakesItBack) {
    TfrView* picture = report->Pages[0]->Add(CreateReportObject(gtPicture, ""));
    picture->Name = "Picture1";
    picture->SetBounds(300, 300, 120, 80);
    TBitmap copied;
    copied.SetSize(600, 100);
    copied.Canvas()->Brush()->SetColor(clGreen);
    copied.Canvas()->FillRect(TRect{0, 0, 600, 100});
    Clipboard()->SetPicture(&copied);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d);
        script.ExpectForm("TPictureEditor", mrNone, {}, [&](TCustomForm* g) {
            auto* e = dynamic_cast<designkit::TPictureEditor*>(g);
            ASSERT_TRUE(e);
            EXPECT_EQ(g->Caption(), "图片");
            EXPECT_TRUE(e->Bytes.empty());
            SendKeyToFocus(g, 'V', TShiftState{ssCtrl});
            ASSERT_FALSE(e->Bytes.empty());
            // Wider than the box: stretched over all of it, well below the
            // height its proportions would give.
            TBitmap shown;
            ProcessEvents();
            ASSERT_TRUE(GrabShown(e->PB1, &shown));
            const int w = e->PB1->Width(), h = e->PB1->Height();
            EXPECT_EQ(ColorToRGB(shown.Canvas()->Pixels(w / 2, h * 3 / 4)), ColorToRGB(clGreen));
            SaveFormPng(g, BUILD_DIR "/test-output/screens/report2-designer-picture.png");
            SendClick(e->BtnOk);
        });
        SendDoubleClick(d->PageBox, 350, 330);
        auto* p = dynamic_cast<TfrPictureView*>(find("Picture1"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->PictureKind, frpkBitmap);
        std::unique_ptr<TGraphic> g = designkit::DecodePicture(p->PictureBytes);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->Width(), 600);
        EXPECT_TRUE(d->IsReportModified());
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        p = dynamic_cast<TfrPictureView*>(find("Picture1"));
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->PictureBytes.empty());
        // The inspector's row opens it too; Cancel leaves the picture.
        script.ExpectForm("TPictureEditor", mrCancel);
        SendClick(d->PageBox, 350, 330);
        ASSERT_TRUE(p->Selected);
        const int row = d->Inspector->IndexOfRow("Picture");
        ASSERT_GE(row, 0);
        SendClick(d->Inspector->Edit);
        for (int n = 0; n < 100 && d->Inspector->CurrentRow() < row; ++n) SendKey(d->Inspector->Edit, VK_DOWN);
        for (int n = 0; n < 100 && d->Inspector->CurrentRow() > row; ++n) SendKey(d->Inspector->Edit, VK_UP);
        ASSERT_EQ(d->Inspector->CurrentRow(), row);
        ASSERT_TRUE(d->Inspector->EditorButton->Visible());
        SendClick(d->Inspector->EditorButton);
        EXPECT_TRUE(p->PictureBytes.empty());
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
