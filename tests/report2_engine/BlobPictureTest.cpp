// Pictures bound to a blob field of a data set: each record's picture is
// drawn on the prepared page, whether it is a bitmap or a JPEG, and a record
// whose blob is empty or is no picture draws nothing while the build goes on.
#include "PreparedPages.h"

#include "Jpeg.h"
#include "db/ListDataSet.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"

namespace {

std::string pictureBytes(TColor color, bool jpeg) {
    TBitmap bmp;
    bmp.SetSize(16, 16);
    bmp.Canvas()->Brush()->SetColor(color);
    bmp.Canvas()->FillRect(Rect(0, 0, 16, 16));
    TMemoryStream m;
    if (jpeg) {
        TJPEGImage j;
        j.Assign(&bmp);
        j.SaveToStream(m);
    } else {
        bmp.SaveToStream(m);
    }
    return m.Bytes();
}

class BlobPicture : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        covers = new TListDataSet(&owner);
        covers->SetName("Covers");
        covers->FieldDefs().Add("Title", ftString, 40);
        covers->FieldDefs().Add("Cover", ftGraphic);
        source = new TfrDBDataSet(&owner);
        source->SetName("CoversDS");
        source->SetDataSet(covers);
        report = new TfrReport(&owner);
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        page->Margins.Left = page->Margins.Top = page->Margins.Right = page->Margins.Bottom = 40;
        AddBand(page, btMasterData, 100, 60, "CoversDS");
        auto* title = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        title->SetBounds(100, 100, 300, 20);
        title->Memo = {"[Covers.Title]"};
    }
    // A stretched 40 x 40 picture in the data band, bound by text.
    TfrPictureView* addPicture(const std::string& text) {
        auto* p = static_cast<TfrPictureView*>(page->Add(CreateReportObject(gtPicture, "")));
        p->SetBounds(40, 100, 40, 40);
        p->Memo = {text};
        return p;
    }
    // The colour in the middle of each picture of the first prepared page,
    // drawn whole at scale 1 on white.
    std::vector<TColor> drawnPictures() {
        TfrPageInfo& info = report->EMFPages[0];
        TBitmap sheet;
        sheet.SetSize(info.PrinterMetrics[pmPageW], info.PrinterMetrics[pmPageH]);
        sheet.Canvas()->Brush()->SetColor(clWhite);
        sheet.Canvas()->FillRect(Rect(0, 0, sheet.Width(), sheet.Height()));
        report->EMFPages.DrawPage(0, sheet.Canvas(), TRect{0, 0, sheet.Width(), sheet.Height()}, true);
        report->EMFPages.ReadPageObjects(0);
        std::vector<TColor> colours;
        for (auto& v : report->EMFPages[0].Page->Views)
            if (v->Typ == gtPicture) colours.push_back(sheet.Canvas()->Pixels(v->Left + 20, v->Top + 20));
        return colours;
    }
    static bool near(TColor c, int r, int g, int b) {
        const int cr = c & 0xFF, cg = (c >> 8) & 0xFF, cb = (c >> 16) & 0xFF;
        return std::abs(cr - r) < 24 && std::abs(cg - g) < 24 && std::abs(cb - b) < 24;
    }

    TComponent owner{nullptr};
    TListDataSet* covers = nullptr;
    TfrDBDataSet* source = nullptr;
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
};

// A bitmap and a JPEG show; an empty field, an empty blob and bytes that are
// no picture draw nothing, and every record still prints its title.
TEST_F(BlobPicture, eachRecordDrawsItsOwnPictureOrNothing) {
    covers->AddRow({"红色封面", pictureBytes(clRed, false)});
    covers->AddRow({"蓝色封面", pictureBytes(clBlue, true)});
    covers->AddRow({"无封面", Null()});
    covers->AddRow({"空封面", std::string()});
    covers->AddRow({"坏封面", std::string("\xFF\xD8 这不是图片", 16)});
    covers->AddRow({"绿色封面", pictureBytes(clLime, false)});
    covers->Open();
    addPicture("[Covers.Cover]");
    ASSERT_TRUE(report->BuildReport());
    ASSERT_EQ(report->EMFPages.Count(), 1);
    std::vector<std::string> titles;
    const auto placed = PlacedObjects(*report);
    // The pictures' own records carry their field's name.
    for (const Placed& p : placed[0])
        if (p.Text != "[Covers.Cover]") titles.push_back(p.Text);
    EXPECT_EQ(titles, (std::vector<std::string>{"红色封面", "蓝色封面", "无封面", "空封面", "坏封面", "绿色封面"}));
    const std::vector<TColor> c = drawnPictures();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_TRUE(near(c[0], 255, 0, 0)) << std::hex << c[0];
    EXPECT_TRUE(near(c[1], 0, 0, 255)) << std::hex << c[1];
    EXPECT_TRUE(near(c[2], 255, 255, 255)) << std::hex << c[2];
    EXPECT_TRUE(near(c[3], 255, 255, 255)) << std::hex << c[3];
    EXPECT_TRUE(near(c[4], 255, 255, 255)) << std::hex << c[4];
    EXPECT_TRUE(near(c[5], 0, 255, 0)) << std::hex << c[5];
}

// The field is named with its data set, by a dictionary variable, or alone
// for the band's own data set.
struct BindingRow {
    const char* name;
    const char* text;
};
class BlobPictureBinding : public BlobPicture, public testing::WithParamInterface<BindingRow> {};

TEST_P(BlobPictureBinding, findsTheField) {
    report->Dictionary.Variables.SetVariable(" 图书", "");
    report->Dictionary.Variables.SetVariable("封面", "Covers.\"Cover\"");
    covers->AddRow({"红色封面", pictureBytes(clRed, false)});
    covers->Open();
    addPicture(GetParam().text);
    ASSERT_TRUE(report->BuildReport());
    const std::vector<TColor> c = drawnPictures();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_TRUE(near(c[0], 255, 0, 0)) << std::hex << c[0];
}

INSTANTIATE_TEST_SUITE_P(Report2, BlobPictureBinding,
                         testing::Values(BindingRow{"dataSetAndField", "[Covers.Cover]"},
                                         BindingRow{"quotedField", "[Covers.\"Cover\"]"},
                                         BindingRow{"dictionaryVariable", "[封面]"},
                                         BindingRow{"fieldOfTheBandsDataSet", "[Cover]"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
