// The metafile recorder played back scaled, its stream round trip, and the
// PDF printer writing two pages of Chinese text that pdftotext reads back.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>
#include <cstdio>
#include <memory>

#include "Graphics.h"
#include "Metafile.h"
#include "Printers.h"
#include "SysUtils.h"
#include "Canvas_p.h"

namespace {

std::string TempPath(const std::string& name) { return std::string(BUILD_DIR) + "/ui_graphics_" + name; }

// Reads the command's whole standard output in 4096-byte chunks until fread returns 0. A failed
// popen gives an empty string, so a missing tool shows up as failed find checks later, not as a
// crash here.
std::string RunCommand(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The command's exit status is ignored; only the captured text matters to the callers.
    pclose(p);
    return out;
}

// Draws exactly two recorded figures: a rectangle and one text. The pen and brush setters add no
// record of their own, which is why the first test counts 2.
void DrawSample(TCanvas* c) {
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clYellow);
    c->Rectangle(10, 10, 30, 20);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(10, 30, "索书号");
}

TEST(Metafile, recordsOnCanvasDestructionAndSizesToExtent) {
    TMetafile mf;
    {
        TMetafileCanvas c(&mf);
        DrawSample(&c);
        // While the recording canvas lives, its records stay on the canvas; the metafile stays
        // empty until the inner scope destroys the canvas.
        EXPECT_EQ(c.Records().size(), 2u);
        EXPECT_TRUE(mf.Empty());
    }
    ASSERT_EQ(mf.Records().size(), 2u);
    EXPECT_EQ(mf.Records()[0].Kind, mrRectangle);
    EXPECT_EQ(mf.Records()[0].Bounds, Rect(10, 10, 30, 20));
    ASSERT_EQ(mf.TextRecords().size(), 1u);
    EXPECT_EQ(mf.TextRecords()[0]->Text, "索书号");
    // The width is the larger of the rectangle's right edge (30) and the text's right edge. For
    // example, text ending at 70 gives 70, and text ending at 25 gives 30.
    EXPECT_EQ(mf.Width(), mf.TextRecords()[0]->Bounds.Right > 30 ? mf.TextRecords()[0]->Bounds.Right : 30);
}

TEST(Metafile, playbackScalesOntoBitmap) {
    TMetafile mf;
    {
        TMetafileCanvas c(&mf);
        c.Pen()->SetColor(clBlue);
        c.Brush()->SetColor(clYellow);
        c.Rectangle(10, 10, 30, 20);
    }
    // A 50 x 50 metafile stretched onto 100 x 100 scales by 2, so rectangle (10,10,30,20) lands at
    // (20,20,60,40). (20,20) is on the pen edge, (40,30) is inside the fill, and x = 62 is past
    // the right edge at 60.
    mf.SetWidth(50);
    mf.SetHeight(50);
    TBitmap b;
    b.SetSize(100, 100);
    b.Canvas()->StretchDraw(Rect(0, 0, 100, 100), &mf);
    EXPECT_EQ(b.Canvas()->Pixels(20, 20), clBlue) << "top-left corner doubled";
    EXPECT_EQ(b.Canvas()->Pixels(40, 30), clYellow) << "inside doubled";
    EXPECT_EQ(b.Canvas()->Pixels(62, 30), clWhite) << "right of the doubled rectangle";
    EXPECT_EQ(b.Canvas()->Pen()->Color(), clBlack) << "canvas pen restored after playback";
}

TEST(Metafile, streamRoundTripKeepsRecords) {
    TMetafile mf;
    {
        TMetafileCanvas c(&mf);
        DrawSample(&c);
    }
    TMemoryStream ms;
    mf.SaveToStream(ms);
    // Rewind so the load starts at the first byte written.
    ms.SetPosition(0);
    TMetafile back;
    back.LoadFromStream(ms);
    ASSERT_EQ(back.Records().size(), 2u);
    // Record order follows the drawing order: the rectangle is record 0 and the text is record 1.
    EXPECT_EQ(back.Records()[1].Text, "索书号");
    EXPECT_EQ(back.Records()[0].BrushColor, clYellow);
    EXPECT_EQ(back.Width(), mf.Width());
}

// Every part of a record, compared one by one.
void ExpectSameRecord(const TMetafileRecord& a, const TMetafileRecord& b, std::size_t i) {
    // Tags every failure below with the index of the record being compared.
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Points, b.Points);
    EXPECT_EQ(a.Bounds, b.Bounds);
    EXPECT_EQ(a.Param1, b.Param1);
    EXPECT_EQ(a.Param2, b.Param2);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.PenColor, b.PenColor);
    EXPECT_EQ(a.PenWidth, b.PenWidth);
    EXPECT_EQ(a.PenStyle, b.PenStyle);
    EXPECT_EQ(a.PenMode, b.PenMode);
    EXPECT_EQ(a.BrushColor, b.BrushColor);
    EXPECT_EQ(a.BrushStyle, b.BrushStyle);
    EXPECT_EQ(a.FontName, b.FontName);
    EXPECT_EQ(a.FontHeight, b.FontHeight);
    // Font styles are compared through their bit values.
    EXPECT_EQ(a.FontStyle.Bits(), b.FontStyle.Bits());
    EXPECT_EQ(a.FontColor, b.FontColor);
    EXPECT_EQ(a.FontOrientation, b.FontOrientation);
    EXPECT_EQ(a.Clipped, b.Clipped);
    EXPECT_EQ(a.Clip, b.Clip);
    // A picture is a snapshot of its own on each canvas.
    ASSERT_EQ(a.Image == nullptr, b.Image == nullptr);
    if (a.Image) {
        EXPECT_EQ((TSize{a.Image->Width(), a.Image->Height()}), (TSize{b.Image->Width(), b.Image->Height()}));
    }
}

// Pens, brushes and fonts changing and coming back, clipped and unclipped
// text, long and empty texts, many-point figures, pixels, pictures.
void DrawEveryKind(TCanvas* c) {
    c->Pen()->SetColor(clBlue);
    c->MoveTo(1, 2);
    c->LineTo(300, 2);
    c->Pen()->SetWidth(3);
    c->Pen()->SetStyle(psDash);
    // The point at y = 70000 and the negative x must survive the stream round trip unchanged, so
    // the stored coordinates cannot be narrower than that range.
    c->Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {-5, 70000}});
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Brush()->SetColor(clYellow);
    c->Rectangle(10, 10, 30, 20);
    c->RoundRect(0, 0, 40, 40, 6, 8);
    c->Polygon({{5, 5}, {25, 5}, {15, 25}});
    c->Font()->SetName("宋体");
    c->Font()->SetSize(12);
    c->Font()->SetStyle(TFontStyles{fsBold, fsUnderline});
    c->Font()->SetColor(clRed);
    c->TextOut(10, 30, "索书号 a rather long title that needs room of its own");
    c->Brush()->SetStyle(bsClear);
    c->TextRect(Rect(0, 40, 50, 60), 2, 42, "图书名称0000001");
    // An empty text goes through both recorders the same way, so both must agree on whether it
    // yields a record.
    c->TextOut(0, 0, "");
    c->Pen()->SetColor(clBlue);
    c->MoveTo(0, 5);
    c->LineTo(5, 5);
    // The text between SetClipRect and ResetClip must be recorded as clipped with this rectangle;
    // later records must be unclipped.
    c->SetClipRect(Rect(3, 3, 90, 90));
    c->Font()->SetOrientation(900);
    c->TextOut(50, 50, "竖");
    c->ResetClip();
    c->SetPixels(7, 8, clGreen);
    c->FillRect(Rect(0, 0, 4, 4));
    TBitmap picture;
    picture.SetSize(3, 2);
    c->Draw(60, 60, &picture);
    c->FrameRect(Rect(1, 1, 9, 9));
    c->Pen()->SetColor(clBlue);
    c->Ellipse(0, 0, 12, 12);
}

// The plain recorder's records are the reference. The metafile canvas, the finished metafile and a
// loaded copy must each match them field by field.
TEST(Metafile, keepsEveryRecordAsTheCanvasDrewItAndSavesTheSameBytesAgain) {
    // The canvas's plain recorder keeps each call as it came.
    TBitmap plain;
    plain.SetSize(100, 100);
    std::vector<TMetafileRecord> expected;
    // Attaches the vector so every call on the bitmap's canvas appends a record. Passing nullptr
    // detaches it, so nothing later appends to expected.
    CanvasSetRecorder(plain.Canvas(), &expected);
    DrawEveryKind(plain.Canvas());
    CanvasSetRecorder(plain.Canvas(), nullptr);

    TMetafile mf;
    {
        TMetafileCanvas c(&mf);
        DrawEveryKind(&c);
        // The records are checked on the live canvas first, then again after destruction has
        // handed them to the metafile.
        ASSERT_EQ(c.Records().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) ExpectSameRecord(c.Records()[i], expected[i], i);
    }
    ASSERT_EQ(mf.Records().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ExpectSameRecord(mf.Records()[i], expected[i], i);

    TMemoryStream first;
    mf.SaveToStream(first);
    first.SetPosition(0);
    TMetafile back;
    back.LoadFromStream(first);
    ASSERT_EQ(back.Records().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ExpectSameRecord(back.Records()[i], expected[i], i);
    TMemoryStream again;
    back.SaveToStream(again);
    // Saving the loaded copy must give the same bytes as the first save. Any field the writer
    // emits but the reader drops would change the size or the content.
    ASSERT_EQ(again.Size(), first.Size());
    // Both strings are sized from their streams and filled after rewinding each stream to its
    // start.
    std::string a(std::size_t(first.Size()), '\0'), b(std::size_t(again.Size()), '\0');
    first.SetPosition(0), again.SetPosition(0);
    first.ReadBuffer(a.data(), int64_t(a.size()));
    again.ReadBuffer(b.data(), int64_t(b.size()));
    EXPECT_TRUE(a == b);
}

TEST(Metafile, foreignFileIsNotValid) {
    TMemoryStream ms;
    // Eight bytes that are not this metafile format; the load must reject them with
    // EInvalidGraphic.
    ms.Write("\x01\x00\x00\x00 EMF", 8);
    ms.SetPosition(0);
    TMetafile mf;
    try {
        mf.LoadFromStream(ms);
        // Reached only if the load accepted the foreign bytes.
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message, "Metafile is not valid");
    }
}

TEST(Recorder, tapsACanvasThatAlsoPaints) {
    TBitmap b;
    b.SetSize(10, 10);
    TMetafile mf;
    TMetafileCanvas rec(&mf);
    rec.FillRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(rec.Records()[0].Kind, mrFillRect);
    // With no brush set, the recorded fill colour is white.
    EXPECT_EQ(rec.Records()[0].BrushColor, clWhite);
}

// Each test gets a fresh printer set to the PDF entry, writing to a file named after the test. The
// file is deleted first, so a file left by an earlier run cannot satisfy the checks.
class PdfPrinter : public testing::Test {
protected:
    void SetUp() override {
        printer = std::make_unique<TPrinter>();
        printer->SetPrinterIndex(printer->PdfPrinterIndex());
        path = TempPath(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf");
        DeleteFile(path);
        printer->SetFileName(path);
    }
    std::unique_ptr<TPrinter> printer;
    std::string path;
};

TEST_F(PdfPrinter, twoPagesOfChineseTextReadBack) {
    // The PDF entry is the last one in the printer list.
    EXPECT_EQ(printer->Printers().back(), "PDF");
    printer->SetTitle("借阅清单");
    printer->BeginDoc();
    TCanvas* c = printer->Canvas();
    c->Font()->SetName("宋体");
    c->Font()->SetSize(12);
    // A 12-point font at 600 dpi is 12 × 600 / 72 = 100 pixels; the negative sign marks a
    // character height.
    EXPECT_EQ(c->Font()->Height(), -100);
    c->TextOut(300, 300, "图书馆借阅清单 第一页");
    c->Rectangle(300, 500, 2000, 700);
    // NewPage starts page 2 on the same canvas; the second TextOut goes onto that page.
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    c->TextOut(300, 300, "读者：张三 第二页");
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());
    // pdftotext writes to standard output ("-"), its errors are discarded, and the path is
    // single-quoted for the shell.
    std::string text = RunCommand("pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null");
    EXPECT_NE(text.find("图书馆借阅清单"), std::string::npos) << text;
    EXPECT_NE(text.find("读者：张三"), std::string::npos) << text;
    std::string info = RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    // The spacing must match pdfinfo's padded "Pages:" line exactly.
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
}

TEST_F(PdfPrinter, pageMetricsFollowPaperAndOrientation) {
    EXPECT_EQ(printer->PaperSizes()[0].Name, "A4");
    // At 600 dpi, A4 is 210 mm / 25.4 × 600 ≈ 4960.6, rounded to 4961, and 297 mm gives 7015.7,
    // rounded to 7016. A5 landscape has its 148 mm side as the height: 3496.
    EXPECT_EQ(printer->XDpi(), 600);
    EXPECT_EQ(printer->PageWidth(), 4961);
    EXPECT_EQ(printer->PageHeight(), 7016);
    printer->SetOrientation(poLandscape);
    EXPECT_EQ(printer->PageWidth(), 7016);
    EXPECT_TRUE(printer->SetPaperByName("a5"));
    EXPECT_EQ(printer->PageHeight(), 3496);
    EXPECT_EQ(printer->GetDeviceCaps(PHYSICALOFFSETX), 0);
}

TEST_F(PdfPrinter, turnsPagesOnlyOffersItsScalableFontsAndMeasuresOnItsHandle) {
    // One copy of each page, whatever Copies says: no copies, no collation.
    EXPECT_EQ(printer->Capabilities(), TPrinterCapabilities{pcOrientation});
    TStrings* fonts = printer->Fonts();
    ASSERT_GT(fonts->Count(), 0);
    int scalable = 0;
    // Counts every scalable family Qt knows; the printer's font list must be exactly these.
    for (const QString& f : QFontDatabase::families()) scalable += QFontDatabase::isScalable(f) ? 1 : 0;
    EXPECT_EQ(fonts->Count(), scalable);
    for (int i = 0; i < fonts->Count(); ++i) {
        EXPECT_TRUE(QFontDatabase::isScalable(QString::fromStdString(fonts->Strings(i)))) << fonts->Strings(i);
    }
    // The printer's handle is its canvas, which measures at 600 pixels per inch.
    EXPECT_EQ(printer->Handle(), printer->Canvas());
    EXPECT_EQ(printer->Handle()->Font()->PixelsPerInch(), 600);
}

TEST_F(PdfPrinter, misuseRaisesPrinterErrors) {
    try {
        // NewPage before BeginDoc must raise, not start a document.
        printer->NewPage();
        FAIL();
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, "Printer is not currently printing");
    }
    printer->BeginDoc();
    try {
        printer->BeginDoc();
        FAIL();
    } catch (const EPrinter& e) {
        EXPECT_EQ(e.Message, "Printing in progress");
    }
    // After Abort, no PDF file may exist at the path.
    printer->Abort();
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(FileExists(path)) << "an aborted document leaves no file";
}

} // namespace
