// Every report template the program ships that a window prints, built
// through every way a person builds one: a list window's 打印 ▸ 报表预览,
// 报表打印 and 报表设计 ▸ 打印预览 (Ctrl+P in the designer), and the same
// three from the label window and from the reader-card dialog the reader
// list opens. Each build must show what the template prints, the library's
// name above all, and no box: a way in that left out a report variable was
// refused at once ("未知变量“馆名”"). What was built is read where the
// person sees it: the preview's pages, or the PDF the built-in printer
// wrote. (BookPubData.rmf and ReadertypeData.rmf are shipped too, but their
// lists have no 打印.)
#include "support/AppDbFixture.h"
#include "support/ReportOutput.h"
#include "support/TestNames.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/catalogue/uReaderData.h"
#include "app/core/ReportVariables.h"
#include "app/labels/uPrintBar.h"
#include "app/labels/uPrintReaderCard.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"
#include "report/preview/RM_View.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kLibrary = "实验中学图书馆";

enum class Way { Preview, Print, DesignerPreview };

class TemplateBuilds;

// Opens the window a template is built from and presses what a person
// presses there for the way in; the dialogs that follow are the script's.
using Opener = std::function<void(TemplateBuilds&, const std::string& file, Way)>;

struct TemplateRow {
    std::string name;
    std::string file;
    Opener open;
    Way way;
    // A text the built pages show.
    std::string shows;
};

// The texts of every built page of the report.
std::string builtText(TRMReport* report) {
    std::string text;
    for (int i = 0; i < report->EMFPages.Count(); ++i)
        for (const auto& object : report->EMFPages.UnpackPage(i)->Objects)
            for (const std::string& line : object->Memo) text += line + "\n";
    return text;
}

class TemplateBuilds : public AppDbFixture, public ::testing::WithParamInterface<TemplateRow> {
public:
    TemplateBuilds() : AppDbFixture("templatebuilds") {}

protected:
    void SetUp() override {
        AppDbFixture::SetUp();
        // As the program does at its start: every 报表设计 opens the designer.
        RMRegisterDesigner();
        CorpName = kLibrary;
        BusinessDate = EncodeDate(2024, 5, 6);
        // The templates the build made, where the program finds them.
        ForceDirectories(dir_ + "report");
        for (const TemplateRow& r : rows())
            ASSERT_TRUE(
                CopyFile(std::string(BUILD_DIR) + "/program/report/" + r.file, dir_ + "report/" + r.file, false))
                << r.file;
        Exec("delete from AcctInfo");
        Exec("insert into AcctInfo (CorpName, Rcardmemo) values ('实验中学图书馆', '一、本证只限本人使用。')");
        Exec("insert into Readerinfo (Code, Name, SortCode, Department, RegDate) values "
             "('20240001', '张三', '学生', '初一(1)班', '2024-01-02')");
        Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, BookPrice) values "
             "('0001', '红楼梦', 'I242.4', '12', 45), ('0002', '呐喊', 'I210.6', '2', 12)");
    }

public:
    static std::vector<TemplateRow> rows();
    TSeamScript& seam() { return script; }

    // Sets up what the way in shows, presses through `open`, and gives the
    // text of what was built ("" when nothing was).
    std::string build(const TemplateRow& row) {
        std::string shown;
        const std::string pdf = dir_ + row.name + ".pdf";
        auto readPreview = [&shown](TCustomForm* f) {
            shown = builtText(static_cast<TRMPreviewForm*>(f)->Preview->Report());
        };
        switch (row.way) {
        case Way::Preview: script.ExpectForm("TRMPreviewForm", mrOk, {}, readPreview); break;
        case Way::Print:
            Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
            Printer()->SetFileName(pdf);
            script.ExpectForm("TRMPrintDialogForm", mrOk, {}, [](TCustomForm* f) { SendClickTo(f, "BtnOK"); });
            break;
        case Way::DesignerPreview:
            script.ExpectForm("TRMPreviewForm", mrOk, {}, readPreview);
            script.ExpectForm("TRMDesignerForm", mrCancel, {},
                              [](TCustomForm* designer) { SendKey(designer, 'P', TShiftState{ssCtrl}); });
            break;
        }
        row.open(*this, row.file, row.way);
        if (row.way == Way::Print && FileExists(pdf)) shown = CommandOutput("pdftotext -layout '" + pdf + "' -");
        return shown;
    }
};

// A list window and its 打印 menu.
template <class T>
Opener listWindow() {
    return [](TemplateBuilds&, const std::string& file, Way way) {
        std::unique_ptr<TMDIBaseData> list(new T(nullptr));
        ShowAndActivate(list.get());
        ASSERT_EQ(list->ReportFile, file);
        SendClick(list->BtPrint);
        ClickMenuItem(way == Way::Preview ? "报表预览" : way == Way::Print ? "报表打印" : "报表设计");
    };
}

// The label window with two labels made, barcodes or spines.
Opener labelWindow(bool spines) {
    return [spines](TemplateBuilds&, const std::string& file, Way way) {
        TFrmPrintBar form(nullptr);
        ShowAndActivate(&form);
        if (spines) SendClick(form.Rb2);
        ASSERT_EQ(form.ReportFile, file);
        SendText(form.EditFrom, "0001");
        SendText(form.EditTo, "0002");
        SendClick(form.Btmake);
        SendClick(way == Way::Preview ? form.Btpreview : way == Way::Print ? form.Btprint : form.Btdesign);
    };
}

// The reader list's 打印借书证 dialog, front or back.
Opener readerCards(bool back) {
    return [back](TemplateBuilds& t, const std::string& file, Way way) {
        TFrmReaderData list(nullptr);
        ShowAndActivate(&list);
        t.seam().ExpectForm("TFrmPrintReaderCard", mrCancel, {}, [&](TCustomForm* f) {
            auto* cards = static_cast<TFrmPrintReaderCard*>(f);
            if (back) SendClick(cards->Rb2);
            EXPECT_EQ(cards->CardTemplate, file);
            SendClick(way == Way::Preview ? cards->SbtPreview : way == Way::Print ? cards->SbtPrint : cards->SbtDesign);
        });
        SendClick(list.SBtCard);
    };
}

std::vector<TemplateRow> TemplateBuilds::rows() {
    struct Shipped {
        const char* file;
        Opener open;
        const char* shows;
    };
    const Shipped shipped[] = {
        {"BookData.rmf", listWindow<TFrmBookData>(), kLibrary},
        {"BookDataPre.rmf", listWindow<TFrmBookPreData>(), kLibrary},
        {"BookShortData.rmf", listWindow<TFrmBookShortData>(), kLibrary},
        {"BookRejectData.rmf", listWindow<TFrmBookRejectData>(), kLibrary},
        {"MagzData.rmf", listWindow<TFrmMagzData>(), kLibrary},
        {"MagzOrderData.rmf", listWindow<TFrmMagzOrderData>(), kLibrary},
        {"MagzRejectData.rmf", listWindow<TFrmMagzRejectData>(), kLibrary},
        {"ReaderData.rmf", listWindow<TFrmReaderData>(), kLibrary},
        {"PrintBar.rmf", labelWindow(false), kLibrary},
        {"PrintLab.rmf", labelWindow(true), kLibrary},
        {"ReaderCard.rmf", readerCards(false), "实验中学图书馆借书证"},
        {"ReaderCardB.rmf", readerCards(true), "一、本证只限本人使用。"},
    };
    const std::pair<Way, const char*> ways[] = {
        {Way::Preview, "preview"}, {Way::Print, "print"}, {Way::DesignerPreview, "designerPreview"}};
    std::vector<TemplateRow> out;
    for (const Shipped& s : shipped)
        for (const auto& [way, wayName] : ways) {
            std::string name = std::string(s.file).substr(0, std::string(s.file).find('.')) + "_" + wayName;
            out.push_back({name, s.file, s.open, way, s.shows});
        }
    return out;
}

TEST_P(TemplateBuilds, showsWhatItPrintsWithNoBox) {
    const std::string shown = build(GetParam());
    EXPECT_NE(shown.find(GetParam().shows), std::string::npos) << shown;
    for (const TSeamRecord& r : script.Shown()) EXPECT_NE(r.Kind, TSeamKind::MessageBox) << r.Caption << ": " << r.Text;
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Shipped, TemplateBuilds, ::testing::ValuesIn(TemplateBuilds::rows()), RowName());

} // namespace
