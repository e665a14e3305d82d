// What the designer relies on in the engine: registering add-in classes
// with their designer details, the two designer flag bits kept with an
// object, copies that keep their object's ID (undo restores by ID), the
// designer and tool registration points, and the report's picker flag.
#include "EngineFixture.h"

#include "report2/model/FR_Designer.h"

#include "DialogSeam.h"
#include "Printers.h"

namespace {

// An add-in view whose only behaviour of its own is the class name that the add-in registry and
// CreateReportObject look it up by; all else comes from TfrControl.
class TfrStampView : public TfrControl {
public:
    std::string ClassName() const override { return "TfrStampView"; }
};

// Factory handed to RegisterAddInObject; each call makes a new TfrStampView.
std::unique_ptr<TfrView> makeStamp() { return std::make_unique<TfrStampView>(); }

class DesignerContract : public Report2Test {
protected:
    // Runs after every test, including tests that already unregistered the stamp class themselves,
    // so no registration of it carries into the next test.
    void TearDown() override {
        UnregisterAddInObject("TfrStampView");
        Report2Test::TearDown();
    }
};

TEST_F(DesignerContract, aRegisteredAddInIsMadeWithItsDesignerDetailsAndUnregisteringRemovesIt) {
    const size_t before = AddInObjects().size();
    ASSERT_TRUE(RegisterAddInObject({"TfrStampView", makeStamp, nullptr, "STAMP", "印章", true}));
    // A second registration under the same class name replaces the entry: the list grows by one,
    // not two, and the kept entry has the second call's hint and Hidden false.
    ASSERT_TRUE(RegisterAddInObject({"TfrStampView", makeStamp, nullptr, "STAMP2", "印章二", false}));
    ASSERT_EQ(AddInObjects().size(), before + 1);
    EXPECT_EQ(AddInObjects().back().ButtonHint, "印章二");
    EXPECT_FALSE(AddInObjects().back().Hidden);

    // With gtAddIn, the class name chooses the registered factory, and the object made reports
    // gtAddIn as its Typ.
    auto v = CreateReportObject(gtAddIn, "TfrStampView");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ClassName(), "TfrStampView");
    EXPECT_EQ(v->Typ, gtAddIn);

    UnregisterAddInObject("TfrStampView");
    EXPECT_EQ(AddInObjects().size(), before);
    // After the failed lookup, the engine's error flag and text are reset so that state does not
    // carry into later tests.
    EngineErrorText.clear();
    EXPECT_THROW(CreateReportObject(gtAddIn, "TfrStampView"), EClassNotFound);
    EngineErrorFlag = false;
    EngineErrorText.clear();
}

TEST_F(DesignerContract, thirtyTwoAddInClassesAndThirtyTwoToolsAtMost) {
    // The list is emptied so the cap of 32 is counted from zero; the saved entries are put back at
    // the end.
    std::vector<TfrAddInObjectInfo> kept = AddInObjects();
    AddInObjects().clear();
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(RegisterAddInObject({"TfrAddIn" + std::to_string(i), makeStamp}));
    // A 33rd new name is refused, but re-registering a name already in the full list still
    // succeeds, since it replaces and does not add.
    EXPECT_FALSE(RegisterAddInObject({"TfrStampView", makeStamp}));
    EXPECT_TRUE(RegisterAddInObject({"TfrAddIn5", makeStamp, nullptr, "", "again"}));
    AddInObjects() = kept;

    std::vector<TfrToolsInfo> tools = DesignerTools();
    DesignerTools().clear();
    // Thirty-two tools with the same caption are all accepted, so the tool cap counts
    // registrations, not distinct captions.
    for (int i = 0; i < 32; ++i) ASSERT_TRUE(RegisterDesignerTool({"工具", "", nullptr}));
    EXPECT_FALSE(RegisterDesignerTool({"第三十三", "", nullptr}));
    DesignerTools() = tools;
}

TEST_F(DesignerContract, theOnePerPageAndNoUndoBitsStayWithTheObjectThroughItsRecord) {
    RegisterAddInObject({"TfrStampView", makeStamp});
    auto v = CreateReportObject(gtAddIn, "TfrStampView");
    // The low bit 1 plus both designer bits; reading the record back gives 0x6001, and the next
    // two checks pin the bit values, since 0x2000 + 0x4000 + 1 = 0x6001.
    v->Flags = TfrView::flOnePerPage | TfrView::flNoUndo | 1;
    v->Name = "Stamp1";
    const std::string record = bytesOf([&](TStream& s) { v->WriteToStream(s); });
    auto back = CreateReportObject(gtAddIn, "TfrStampView");
    auto s = streamOf(record);
    back->ReadFromStream(*s);
    EXPECT_EQ(back->Flags, 0x6001);
    EXPECT_EQ(TfrView::flOnePerPage, 0x2000);
    EXPECT_EQ(TfrView::flNoUndo, 0x4000);
}

TEST_F(DesignerContract, aCloneKeepsItsSourcesIdAndRecordAndTakesNoNewId) {
    TfrReport report(nullptr);
    report.Pages.Add();
    auto* m = static_cast<TfrMemoView*>(report.Pages[0]->Add(CreateReportObject(gtMemo, "")));
    m->Name = "Memo7";
    m->SetBounds(12, 34, 56, 78);
    m->Memo = {"[书名]", "第二行"};
    m->Font.SetSize(14);
    // Taken before cloning; seeing it unchanged afterwards shows the clone reuses the source's ID
    // and draws no new one.
    const uint32_t next = NextObjectID;

    std::unique_ptr<TfrView> copy = CloneReportObject(m);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassName(), "TfrMemoView");
    EXPECT_EQ(copy->ID, m->ID);
    EXPECT_EQ(copy->Name, "Memo7");
    EXPECT_EQ(NextObjectID, next);
    EXPECT_EQ(hex(bytesOf([&](TStream& s) { copy->WriteToStream(s); })),
              hex(bytesOf([&](TStream& s) { m->WriteToStream(s); })));

    // Restoring the copy into the live object changes its record, not its ID.
    const uint32_t liveId = m->ID;
    // The copy gets a different ID and Left 99; Assign then takes Left from it but leaves m's own
    // ID in place.
    copy->ID = liveId + 1000;
    copy->Left = 99;
    m->Assign(copy.get());
    EXPECT_EQ(m->Left, 99);
    EXPECT_EQ(m->ID, liveId);

    // The same ID-keeping clone also holds for a registered add-in class.
    RegisterAddInObject({"TfrStampView", makeStamp});
    auto stamp = CreateReportObject(gtAddIn, "TfrStampView");
    auto stampCopy = CloneReportObject(stamp.get());
    EXPECT_EQ(stampCopy->ClassName(), "TfrStampView");
    EXPECT_EQ(stampCopy->ID, stamp->ID);
}

// The fixture runs with no designer registered, so every slot and hook starts empty.
TEST_F(DesignerContract, theDesignerSlotsAndHooksAreEmptyUntilADesignerRegisters) {
    EXPECT_FALSE(DesignerClass);
    EXPECT_EQ(CurrentDesigner, nullptr);
    EXPECT_FALSE(EditorHooks.Memo);
    EXPECT_FALSE(EditorHooks.Font);
    TfrReport report(nullptr);
    EXPECT_FALSE(report.CategoriesAsDataSets);
}

} // namespace

// The report options switch the printer through the report: its name is
// kept and every page takes its paper again on the new printer; a printer
// that is not there is said and the old one comes back.
TEST_F(DesignerContract, selectingAPrinterKeepsItsNameAndAppliesThePagesPapersAgain) {
    TfrReport report(nullptr);
    // Points at a local report, so it is set back to null at the end.
    CurrentReport = &report;
    report.Pages.Add();
    TfrPage* page = report.Pages[0];
    // The page is given paper 11 and orientation 1; after the switch the printer shows exactly
    // these, which is how the test sees the page's paper applied again.
    page->ApplyPaper(11, 0, 0, -1, 1);
    const int virt = EnginePrinter->VirtualPrinterIndex;
    const int pdf = Printer()->PdfPrinterIndex();
    // The switch needs two different printers to be observable.
    ASSERT_NE(pdf, virt);
    EXPECT_TRUE(report.SelectPrinter(virt, pdf));
    EXPECT_EQ(EnginePrinter->PrinterIndex, pdf);
    EXPECT_EQ(report.PrinterName, EnginePrinter->PrinterNames[size_t(pdf)]);
    EXPECT_EQ(EnginePrinter->PaperSize, 11);
    EXPECT_EQ(EnginePrinter->Orientation, 1);

    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    // The seam expects one message box and answers it with IDOK; OnFailure turns any other dialog
    // into a test failure.
    seam.ExpectMessage("所选打印机错误", IDOK, "错误");
    EXPECT_FALSE(report.SelectPrinter(virt, 999));
    // The fallback is the first argument (virt), not the PDF printer that was current just before
    // this call.
    EXPECT_EQ(EnginePrinter->PrinterIndex, virt);
    EXPECT_EQ(report.PrinterName, "虚拟打印机");
    EXPECT_TRUE(seam.Unused().empty());
    CurrentReport = nullptr;
}
