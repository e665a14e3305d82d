// What scripts reach of a band while a report is built (its visibility set
// from another band's script, whether its data is at its end, moving its
// data) and what they reach of a picture (a file loaded by name, the blob
// kinds by name), read back from the built pages.
#include "PreparedPages.h"

#include "Graphics.h"
#include "SysUtils.h"
#include "Printers.h"
#include "db/ListDataSet.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_ExportFilter.h"
#include "report2/print/FR_Print.h"
#include "support/ReportOutput.h"

namespace {

class BandScript : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        books = new TListDataSet(&owner);
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        ds = new TfrDBDataSet(&owner);
        ds->SetName("BooksDS");
        ds->SetDataSet(books);
        report = new TfrReport(&owner);
        report->SetName("脚本");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
    }
    void addBooks(std::initializer_list<const char*> titles) {
        for (const char* t : titles) books->AddRow({t});
        books->Open();
    }
    TfrMemoView* text(int left, int top, const std::string& line) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, 300, 18);
        m->Memo = {line};
        return m;
    }
    // A title band, a data band named MasterData1 over the books, a summary.
    TfrBandView* listWithTitle() {
        title = AddBand(page, btReportTitle, 0, 30);
        titleText = text(40, 5, "清单");
        data = AddBand(page, btMasterData, 40, 20, "BooksDS");
        data->Name = "MasterData1";
        text(40, 40, "[Books.Title]");
        summary = AddBand(page, btReportSummary, 70, 20);
        text(40, 70, "[Books.Title]");
        return data;
    }
    // A build reads the design back afterwards: its objects are new ones.
    TfrView* object(const std::string& name) { return report->Pages[0]->ObjectByName(name); }
    std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const auto& p : PlacedObjects(*report))
            for (const Placed& o : p) t.push_back(o.Text);
        return t;
    }

    TComponent owner{nullptr};
    TListDataSet* books = nullptr;
    TfrDBDataSet* ds = nullptr;
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
    TfrBandView *title = nullptr, *data = nullptr, *summary = nullptr;
    TfrMemoView* titleText = nullptr;
};

using Texts = std::vector<std::string>;

// The title's script hides the data band: no record prints.
TEST_F(BandScript, aTitleScriptHidesTheDataRows) {
    addBooks({"三国演义", "史记"});
    listWithTitle();
    title->Script = {"MasterData1.Visible := False"};
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts(), (Texts{"清单", "史记"}));
}

// EOF says whether the band's data source has run out: before the records
// it has not, unless there are none.
TEST_F(BandScript, eofTellsWhetherTheDataHasRunOut) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no books" : "two books");
        books->Close();
        books->rows.clear();
        if (!empty) books->AddRow({"三国演义"});
        books->Open();
        if (!data) listWithTitle();
        object("Band1")->Script = {"if MasterData1.EOF then Memo2.Memo := '无记录' else Memo2.Memo := '有记录'"};
        ASSERT_TRUE(report->BuildReport());
        EXPECT_EQ(texts().front(), empty ? "无记录" : "有记录");
    }
}

// NEXT in the data band's script skips a record each row; FIRST and PRIOR
// in the summary's move the data back before it prints.
TEST_F(BandScript, nextPriorAndFirstMoveTheBandsData) {
    addBooks({"三国演义", "史记", "红楼梦", "水浒传"});
    listWithTitle();
    data->Script = {"begin MasterData1.Next end"};
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts(), (Texts{"清单", "史记", "水浒传", "水浒传"}));

    object("MasterData1")->Script.clear();
    object("Band5")->Script = {"begin MasterData1.First end"};
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts().back(), "三国演义");

    object("Band5")->Script = {"begin MasterData1.Prior end"};
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts().back(), "红楼梦");
}

// LOADFROMFILE takes the picture of the file its expression names; a name of
// no file empties the picture. The blob kinds have their names in scripts.
TEST_F(BandScript, aPictureLoadsTheFileItsScriptNames) {
    const std::string file = OutputFolder("reports2") + "loaded-" + std::to_string(getpid()) + ".bmp";
    {
        TBitmap b;
        b.SetSize(6, 4);
        b.Canvas()->Brush()->SetColor(TColor(0x0000FF));
        b.Canvas()->FillRect(TRect{0, 0, 6, 4});
        b.SaveToFile(file);
    }
    struct Row {
        std::string script;
        uint8_t kind;
        uint8_t blobType;
    };
    const Row rows[] = {
        {"begin Picture2.LoadFromFile('" + file + "'); Picture2.BlobType := btICO end", frpkBitmap, 2},
        {"begin Picture2.LoadFromFile('" + file + ".missing'); Picture2.BlobType := btWMF end", frpkNone, 3},
    };
    AddBand(page, btReportTitle, 0, 60);
    auto* picture = static_cast<TfrPictureView*>(page->Add(CreateReportObject(gtPicture, "")));
    picture->Name = "Picture2";
    picture->SetBounds(40, 5, 50, 50);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        picture = static_cast<TfrPictureView*>(object("Picture2"));
        // The design holds another picture, which the script replaces.
        TMemoryStream before;
        {
            TBitmap b;
            b.SetSize(3, 3);
            b.SaveToStream(before);
        }
        picture->PictureKind = frpkBitmap;
        picture->PictureBytes = before.Bytes();
        picture->Script = {r.script};
        ASSERT_TRUE(report->BuildReport());
        report->EMFPages.ReadPageObjects(0);
        auto* built = dynamic_cast<TfrPictureView*>(report->EMFPages[0].Page->View(0));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->PictureKind, r.kind);
        EXPECT_EQ(built->BlobType, r.blobType);
        if (r.kind == frpkBitmap) {
            TMemoryStream m;
            m.WriteBuffer(built->PictureBytes);
            m.SetPosition(0);
            TBitmap loaded;
            loaded.LoadFromStream(m);
            EXPECT_EQ(std::make_pair(loaded.Width(), loaded.Height()), std::make_pair(6, 4));
        }
    }
    DeleteFile(file);
}

// The text lines an export hands over, in order.
class TextLines : public TfrExportFilter {
public:
    Texts lines;
    void OnText(const TRect&, int, int, TfrView*, int, const std::string& text) override { lines.push_back(text); }
};

// A data band's own script sets the band's data source while the band
// walks its records (the template of a person may carry any such script).
// The records under way are walked to their end, and the band's next run
// (the page's run for the report's second record) walks the new source;
// printed and exported, the pages hold the same lines.
TEST_F(BandScript, aDataSourceSetByTheBandsOwnScriptTakesEffectAtItsNextRun) {
    struct Row {
        const char* name;
        const char* source;
        Texts lines;
    };
    const Row rows[] = {
        {"aCount", "3", {"第1行", "第2行", "第3行", "第4行", "第5行", "第1行", "第2行", "第3行"}},
        {"aNamedSource", "BooksDS", {"第1行", "第2行", "第3行", "第4行", "第5行", "第1行", "第2行"}},
    };
    addBooks({"三国演义", "史记"});
    data = AddBand(page, btMasterData, 40, 20, "5");
    data->Name = "MasterData1";
    text(40, 40, "第[LINE#]行");
    auto* twice = new TfrUserDataset(&owner);
    twice->RangeEnd = reCount;
    twice->RangeEndCount = 2;
    report->ReportType = rtMultiple;
    report->Dataset = twice;
    TPrinter* printer = Printer();
    printer->SetPrinterIndex(printer->PdfPrinterIndex());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        object("MasterData1")->Script = {std::string("begin if [LINE#] = 2 then MasterData1.DataSource := '") +
                                         r.source + "' end"};
        ASSERT_TRUE(report->BuildReport());
        EXPECT_EQ(texts(), r.lines);

        const std::string pdf = OutputFolder("reports2") + "report2-sourceSetByItsBand-" + r.name + ".pdf";
        std::remove(pdf.c_str());
        printer->SetFileName(pdf);
        report->PrintPrepared("", 1, true, pcAllPages);
        Texts printed;
        const std::string layout = CommandOutput("pdftotext -layout '" + pdf + "' -");
        for (size_t at = 0; (at = layout.find("第", at)) != std::string::npos;) {
            const size_t end = layout.find("行", at);
            if (end == std::string::npos) break;
            printed.push_back(layout.substr(at, end + std::string("行").size() - at));
            at = end;
        }
        EXPECT_EQ(printed, r.lines);
        IndexOutput(OutputFolder("reports2"), "shows", ExtractFileName(pdf),
                    std::string("数据源由数据带脚本改为 ") + r.source, report->EMFPages.Count(), "第1行");

        TextLines exported;
        const std::string txt = OutputFolder("reports2") + "report2-sourceSetByItsBand-" + r.name + ".txt";
        ASSERT_TRUE(report->ExportPrepared(&exported, txt));
        EXPECT_EQ(exported.lines, r.lines);
    }
}

} // namespace
