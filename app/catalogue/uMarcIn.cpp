// The MARC import; see uMarcIn.h.
#include "app/catalogue/uMarcIn.h"

#include "Build.h"
#include "Buttons.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Gbk.h"
#include "app/catalogue/BookRules.h"
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/Marc.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/data/VqTextUtils.h"

namespace {

constexpr int MaxListedLines = 20;

// The width of the input-code columns.
constexpr int InputCodeBytes = 50;

// The ISBN column's width, the bytes a value no ISBN is cut to.
constexpr int IsbnBytes = 20;

// The ISBN as the catalogue keeps it within its column: its number whole
// (IsbnWithinColumn); a text even whose digits do not fit is cut as every
// other value is.
std::string storedIsbn(const std::string& isbn) {
    if (auto kept = IsbnWithinColumn(isbn)) return *kept;
    return GbkLeftBytes(isbn, IsbnBytes);
}

void insertBook(TADOConnection* c, const TMarcBook& book, TDateTime regDate, const TInputCodeDictionary& codes) {
    std::string columns = "RegDate", marks = "?";
    std::vector<Variant> values{regDate};
    for (const auto& [column, value] : book.Columns) {
        columns += "," + column;
        marks += ",?";
        values.emplace_back(column == "BookIsbn" ? storedIsbn(value) : value);
        // The title's input codes, as the editors' saves make them, so that
        // imported books are found by pinyin and wubi like typed ones.
        if (column == "Name" && !value.empty()) {
            std::string py, wbh, wb;
            codes.Build(value, py, wbh, wb);
            columns += ",Py,Wbh,Wb";
            marks += ",?,?,?";
            for (const std::string* code : {&py, &wbh, &wb}) values.emplace_back(GbkLeftBytes(*code, InputCodeBytes));
        }
    }
    if (book.Price) {
        columns += ",BookPrice";
        marks += ",?";
        values.emplace_back(*book.Price);
    }
    c->Execute("insert into BookinfoPre (" + columns + ") values (" + marks + ")", values);
}

// A file in the expected code page: every byte past ASCII starts a
// well-formed GBK pair. Chinese text in UTF-8 often passes that test too (its
// three-byte characters split into pairs GBK accepts), so a file that is
// valid UTF-8 with characters past ASCII, or starts with its byte-order
// mark, is taken for what it is; GBK text of any length is almost never
// valid UTF-8. The file is judged record by record as it is read: the
// breaks between records (0x1D, line feeds) are ASCII and never inside a
// GBK pair or a UTF-8 character, so the records' bytes judge as the whole.
class TGbkCheck {
public:
    void Feed(const TMarcChunk& chunk) {
        const std::string_view bytes = chunk.Bytes;
        if (chunk.Number == 1 && bytes.size() >= 3 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB &&
            uint8_t(bytes[2]) == 0xBF)
            pairs_ = false;
        bool wide = false;
        for (size_t i = 0; pairs_ && i < bytes.size(); ++i) {
            const uint8_t b = uint8_t(bytes[i]);
            if (b < 0x80) continue;
            wide = true;
            if (!IsDBCSLeadByte(b) || i + 1 == bytes.size()) {
                pairs_ = false;
                break;
            }
            const uint8_t trail = uint8_t(bytes[++i]);
            if (trail < 0x40 || trail == 0x7F || trail == 0xFF) pairs_ = false;
        }
        if (wide) {
            wide_ = true;
            if (utf8_ && !IsValidUtf8(bytes)) utf8_ = false;
        }
    }
    // Known as soon as a byte breaks a GBK pair.
    bool Refused() const { return !pairs_; }
    bool Gbk() const { return pairs_ && !(wide_ && utf8_); }

private:
    bool pairs_ = true, wide_ = false, utf8_ = true;
};

} // namespace

TMarcImportResult ImportMarc(TADOConnection* c, std::string_view fileBytes, TDateTime regDate) {
    TMarcReader records(fileBytes);
    return ImportMarc(c, records, regDate);
}

TMarcImportResult ImportMarc(TADOConnection* c, TMarcReader& records, TDateTime regDate) {
    TMarcImportResult refused;
    refused.NotGbk = true;
    TMarcImportResult result;
    TGbkCheck check;
    const TInputCodeDictionary codes;
    // A file found not to be GBK on the way is rolled back whole, so
    // nothing of it stays.
    TTransaction transaction(c);
    for (TMarcChunk chunk; records.Next(chunk);) {
        check.Feed(chunk);
        if (check.Refused()) return refused;
        TMarcBook book;
        const TMarcParse parsed = ParseMarcRecord(chunk.Bytes, book);
        if (parsed == TMarcParse::Blank) continue;
        if (parsed == TMarcParse::Damaged) {
            result.Skipped.push_back(chunk.Number);
            continue;
        }
        try {
            insertBook(c, book, regDate, codes);
            ++result.Imported;
        } catch (const EDatabaseError&) {
            result.Skipped.push_back(chunk.Number);
        }
    }
    if (!check.Gbk()) return refused;
    // Numbers count lines only where there are lines to count.
    result.ByLine = records.SawLineBreak();
    // Copy cataloguing finds the records by their keys from now on.
    FillBookKeys(c);
    transaction.Commit();
    return result;
}

std::string MarcImportMessage(const TMarcImportResult& r) {
    if (r.NotGbk) return "文件不是GBK编码的Marc文件，没有导入任何记录!";
    std::string text = "导入完成: 共导入 " + IntToStr(r.Imported) + " 条记录。";
    if (r.Skipped.empty()) return text;
    text += "\n跳过 " + IntToStr(int(r.Skipped.size())) + " 条损坏的记录(第 ";
    for (size_t i = 0; i < r.Skipped.size() && i < MaxListedLines; ++i) text += (i ? "," : "") + IntToStr(r.Skipped[i]);
    if (r.Skipped.size() > MaxListedLines) text += ",...";
    return text + (r.ByLine ? " 行)。" : " 条)。");
}

TFrmMarcIn::TFrmMarcIn(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmMarcIn");
    SetBorderStyle(bsDialog);
    SetClientWidth(420);
    SetClientHeight(130);

    TBuild b(this);
    LbFile = b.Add<TLabel>("LbFile").Caption("选择Marc文件:").At(16, 24);
    EditFile = b.Add<TEdit>("EditFile").At(100, 20, 270, 21).TabOrder(0).OnKeyDown(KeyDownHandler());
    SbtFile = b.Add<TSpeedButton>("SbtFile")
                  .Caption("...")
                  .Hint("选择文件")
                  .At(374, 19, 26, 23)
                  .OnClick(&TFrmMarcIn::SbtFileClick);
    Label1 = b.Add<TLabel>("Label1").Caption("正在导入数据,请稍后...").At(100, 56).Visible(false);
    auto [confirm, cancel] =
        b.OkCancel<TButton>({"BtConfirm", "确定(&C)", 220}, {"BtCancel", "取消(&E)", 310}, 88, 80, 25);
    BtConfirm = confirm.OnClick(&TFrmMarcIn::BtConfirmClick).OnKeyDown(KeyDownHandler());
    BtCancel = cancel.OnClick(&TFrmMarcIn::BtCancelClick).OnKeyDown(KeyDownHandler());
    ODGSource = b.Add<TOpenDialog>("ODGSource");
}

void TFrmMarcIn::InitForm() {
    TFrmBaseD::InitForm();
    SetCaption("从Marc数据导入");
    SetActiveControl(EditFile);
}

void TFrmMarcIn::SbtFileClick(TObject*) {
    ODGSource->SetTitle("选择Marc文件");
    if (ODGSource->Execute()) EditFile->SetText(ODGSource->FileName());
}

void TFrmMarcIn::BtConfirmClick(TObject*) {
    const std::string file = Trim(EditFile->Text());
    if (file.empty()) {
        ShowInfoBox("请选择要导入的Marc文件!");
        return;
    }
    // Read record by record as the import goes: a file of any size takes
    // the memory of one block.
    std::unique_ptr<TMarcReader> records;
    try {
        records = std::make_unique<TMarcReader>(file);
    } catch (const Exception&) {
        ShowInfoBox("无法读取文件: " + file);
        return;
    }
    Label1->SetVisible(true);
    Repaint();
    Screen->SetCursor(crHourGlass);
    TMarcImportResult result;
    try {
        result = ImportMarc(DMData->ADOConnection1, *records, Date());
    } catch (const Exception&) {
        Screen->SetCursor(crDefault);
        Label1->SetVisible(false);
        ShowInfoBox("导入不成功!");
        return;
    }
    Screen->SetCursor(crDefault);
    Label1->SetVisible(false);
    ShowInfoBox(MarcImportMessage(result));
    // Another file may be the right one: the dialog stays for it.
    if (result.NotGbk) return;
    Close();
}

void TFrmMarcIn::BtCancelClick(TObject*) { Close(); }
