// The book editor; see uBookDataEdit.h.
#include "app/catalogue/uBookDataEdit.h"

#include "ADODB.h"
#include "app/catalogue/BookRules.h"
#include "Build.h"
#include "Buttons.h"
#include "app/catalogue/Catalogue.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "ScopeExit.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/catalogue/uBookMemo.h"
#include "app/catalogue/uBookMemo1.h"
#include "app/lookup/uFindBookSet.h"
#include "app/lookup/uFindPublish.h"
#include "app/lookup/uFindSupplier.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uSortSet.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {
const char* const DuplicateCode = "该图书已有重码！请重新录入";
// Why an ISBN text the column cannot hold is refused: it is never cut to
// the first digits it holds, nor stored as another number.
std::string isbnRefused(const std::string& typed) {
    const std::string tooLong = "ISBN号超过 " + std::to_string(IsbnWidth) + " 个字符,";
    switch (IsbnNumbersIn(typed)) {
    case TIsbnNumbers::Several:
        return tooLong + "其中有不止一个 ISBN 号码,不知该保存哪一个,请改正。";
    case TIsbnNumbers::None:
        return tooLong + "其中没有 10 位或 13 位的 ISBN 号码,无法保存,请改正。";
    case TIsbnNumbers::One:
        break;
    }
    return tooLong + "无法保存,请改正。";
}
constexpr TColor EditBlue = RGB(204, 236, 255);
} // namespace

// The columns that copyFrom carries over from an ISBN match or from the last saved record. Code,
// Id and the loan columns (IsOut, BorrowDate, Times, Borrowman) are not listed, so a copy never
// brings another copy's barcode or loan state. PY, WBH and WB are not listed either; SaveRecord
// works them out again from Name. The static vector is built on the first call and returned by
// reference.
const std::vector<const char*>& TFrmBookDataEdit::CopiedColumns() {
    static const std::vector<const char*> columns = {
        "Name",      "YName",     "CodeSet",  "Scode",  "SortCode", "Publisher", "Writer",   "PubDate", "BookPrice",
        "AvePrice",  "BookPage",  "BookIsbn", "Translator", "Attach", "language", "Print",  "Size",    "Grade",
        "Supplier",  "RegDate",   "Remarks",  "BookPosi", "IsLimit",  "SortNum",   "PubNum", "Remarks1"};
    return columns;
}

// Bookinfo is the catalogue's table; the two-argument constructor lets the same editor work over
// another table with the same columns.
TFrmBookDataEdit::TFrmBookDataEdit(TComponent* AOwner) : TFrmBookDataEdit(AOwner, "Bookinfo") {}

TFrmBookDataEdit::TFrmBookDataEdit(TComponent* AOwner, std::string table)
    : TFrmBaseDataEdit(AOwner), Table(std::move(table)) {
    SetName("FrmBookDataEdit");
    SetClientWidth(760);
    SetClientHeight(520);
    Panel1->SetBounds(8, 8, 744, 468);
    // Only gives the query a statement at build time; FormShow closes it and sets the statement
    // for the mode before opening.
    AdoqEdit->SQL()->SetText("select top 10 * from " + Table);

    TBuild b(this);
    auto panel = b.In(Panel1);
    // Binds a data-aware box to DSEdit and one column of AdoqEdit, so every box below edits the
    // current row of AdoqEdit.
    auto bind = [this](auto* box, const char* field) {
        box->SetDataSource(DSEdit);
        box->SetDataField(field);
    };
    // Makes a small "..." button at the given place whose click calls the given member. The three
    // pickers it makes are also reached from F5 or + through PickerKeyDown.
    auto picker = [&](TBuild<TFrmBookDataEdit> in, const char* name, int left, int top,
                      void (TFrmBookDataEdit::*click)(TObject*)) {
        return in.Add<TSpeedButton>(name).Caption("...").Hint("点击按钮或按+/F5键选择设定数据").At(left, top, 22, 21).OnClick(
            click);
    };

    GroupBox1 = panel.Add<TGroupBox>("GroupBox1").Caption("").At(6, 4, 360, 344);
    auto g1 = b.In(GroupBox1);
    const TFieldColumn c1{8, 116, 210};
    // One row of the text-box table; edit points at the member the loop stores the new box into,
    // so the table both lays out and assigns the boxes.
    struct Text {
        TDBEdit** edit;
        const char* label;
        const char* caption;
        const char* name;
        const char* field;
        int top;
        int width;
    };
    // EditSort and EditPublisher are 186 wide instead of 210, leaving room for the picker buttons
    // placed at left 304 on the same tops (92 and 222).
    for (Text t : {Text{&EditCode, "LbCode", "书籍编号:(条形码)", "EditCode", "Code", 14, 210},
                   Text{&EditSet, "LbSet", "卷册号：", "EditSet", "CodeSet", 40, 210},
                   Text{&EditISBN, "LbISBN", "ISBN号:", "EditISBN", "BookIsbn", 66, 210},
                   Text{&EditSort, "LbSort", "分类号:", "EditSort", "SortCode", 92, 186},
                   Text{&DBEdit8, "LbSortNum", "书次号:", "DBEdit8", "SortNum", 118, 210},
                   Text{&EditSCode, "LbSCode", "索书号:", "EditSCode", "Scode", 144, 210},
                   Text{&EditName, "LbName", "中文名称:", "EditName", "Name", 170, 210},
                   Text{&EditYName, "LbYName", "原文名称:", "EditYName", "YName", 196, 210},
                   Text{&EditPublisher, "LbPublisher", "出版社:", "EditPublisher", "Publisher", 222, 186},
                   Text{&DBEdit1, "LbWriter", "作  者:", "DBEdit1", "Writer", 248, 210},
                   Text{&DBEdit2, "LbTranslator", "译  者:", "DBEdit2", "Translator", 274, 210}}) {
        // Each box starts from the shared column layout; only the width is taken from its table
        // row.
        TFieldColumn col = c1;
        col.Width = t.width;
        *t.edit = g1.Field<TDBEdit>(col, t.label, t.caption, t.name, t.top);
        bind(*t.edit, t.field);
    }
    SpeedButton1 = picker(g1, "SpeedButton1", 304, 92, &TFrmBookDataEdit::SpeedButton1Click);
    SpeedButton3 = picker(g1, "SpeedButton3", 304, 222, &TFrmBookDataEdit::SpeedButton3Click);
    // Leaving the code box checks for a duplicate barcode, and leaving the class box checks the
    // class against Type; ValidateRecord repeats both checks for saves that never leave those
    // boxes.
    EditCode->OnExit = [this](TObject* s) { EditCodeExit(s); };
    EditSort->OnExit = [this](TObject* s) { EditSortExit(s); };
    // classEdited_ follows the class box; its Edited() flag is what EditSortExit and classChanged
    // use to tell a class the person typed from one that was loaded or copied.
    classEdited_.Watch(EditSort);
    EditISBN->OnKeyPress = [this](TObject* s, char32_t& k) { EditISBNKeyPress(s, k); };
    // These two boxes, and EditSupplier below, get PickerKeyDown instead of the common Enter
    // handler, so F5 and + open their pickers.
    for (TDBEdit* e : {EditSort, EditPublisher}) e->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) {
        PickerKeyDown(s, k, sh);
    };
    // With ChkSet ticked, Enter in the ISBN box copies the record with the same ISBN (copyByIsbn).
    // Rb2 is checked by default, so the copy comes from BookinfoPre unless Rb1 is chosen, which
    // selects Bookinfo.
    ChkSet = g1.Add<TCheckBox>("ChkSet").Caption("套录").Checked().At(8, 296, 60, 17);
    Rb2 = g1.Add<TRadioButton>("Rb2").Caption("预编库").Checked().At(80, 296, 70, 17);
    Rb1 = g1.Add<TRadioButton>("Rb1").Caption("图书库").At(156, 296, 70, 17);

    GroupBox2 = panel.Add<TGroupBox>("GroupBox2").Caption("").At(372, 4, 366, 100);
    auto g2 = b.In(GroupBox2);
    struct Combo {
        TDBComboBox** box;
        const char* label;
        const char* caption;
        const char* name;
        const char* field;
        int left, top;
    };
    // The six combos sit in two columns, at left 0 and at left 180; their item lists are filled
    // from look-up tables in FormShow.
    for (Combo c : {Combo{&CmbPosi, "LbPosi", "架位:", "CmbPosi", "BookPosi", 0, 12},
                    Combo{&CmbLang, "LbLang", "语言:", "CmbLang", "language", 180, 12},
                    Combo{&CmbPrint, "LbPrint", "印刷:", "CmbPrint", "Print", 0, 36},
                    Combo{&CmbSize, "LbSize", "尺寸:", "CmbSize", "Size", 180, 36},
                    Combo{&CmbGrade, "LbGrade", "等级:", "CmbGrade", "Grade", 0, 60},
                    Combo{&CmbAttach, "LbAttach", "附件:", "CmbAttach", "Attach", 180, 60}}) {
        *c.box = g2.Field<TDBComboBox>({c.left + 8, c.left + 50, 120}, c.label, c.caption, c.name, c.top);
        bind(*c.box, c.field);
    }

    GroupBox3 = panel.Add<TGroupBox>("GroupBox3").Caption("").At(372, 108, 366, 240);
    auto g3 = b.In(GroupBox3);
    DBEdit9 = g3.Field<TDBEdit>({8, 68, 100}, "LbPubDate", "出版日期:", "DBEdit9", 14);
    bind(DBEdit9, "PubDate");
    DTPRegDate = g3.Field<TDBDateTimeEditEh>({188, 248, 100}, "LbRegDate", "登记日期:", "DTPRegDate", 14);
    bind(DTPRegDate, "RegDate");
    EditPrice = g3.Field<TDBNumberEditEh>({8, 68, 100}, "LbPrice", "书籍价格:", "EditPrice", 40);
    EditAvePrice = g3.Field<TDBNumberEditEh>({188, 248, 100}, "LbAvePrice", "成本价:", "EditAvePrice", 40);
    // Both prices show four decimal places and are right aligned.
    for (auto [e, f] : {std::pair{EditPrice, "BookPrice"}, std::pair{EditAvePrice, "AvePrice"}}) {
        bind(e, f);
        e->SetDecimalPlaces(4);
        e->SetAlignment(taRightJustify);
    }
    DBEdit7 = g3.Field<TDBEdit>({8, 68, 100}, "LbPage", "书籍页码:", "DBEdit7", 66);
    bind(DBEdit7, "BookPage");
    DBEdit10 = g3.Field<TDBEdit>({188, 248, 100}, "LbPubNum", "版次:", "DBEdit10", 66);
    bind(DBEdit10, "PubNum");
    DBComboBox6 = g3.Field<TDBComboBox>({8, 68, 100}, "LbIsLimit", "限制外借:", "DBComboBox6", 92);
    bind(DBComboBox6, "IsLimit");
    DBComboBox6->Items()->Add("限制");
    // The loan fields are shown read-only and out of the Tab order. They are filled only from the
    // loaded row, and copyFrom never writes them.
    for (Text t : {Text{&DBEdit4, "LbIsOut", "借阅状况:", "DBEdit4", "IsOut", 92, 100},
                   Text{&DBEdit5, "LbBorrowDate", "最后借出:", "DBEdit5", "BorrowDate", 118, 100},
                   Text{&DBEdit6, "LbTimes", "借阅次数:", "DBEdit6", "Times", 118, 100},
                   Text{&DBEdit3, "LbBorrowman", "借书人:", "DBEdit3", "Borrowman", 144, 100}}) {
        // DBEdit4 and DBEdit6 go in the right-hand column (left 180); the other two go in the
        // left-hand column.
        const int left = (t.edit == &DBEdit4 || t.edit == &DBEdit6) ? 180 : 0;
        *t.edit = g3.Field<TDBEdit>({left + 8, left + 68, t.width}, t.label, t.caption, t.name, t.top).ReadOnly().TabStop(
            false);
        bind(*t.edit, t.field);
    }
    EditSupplier = g3.Field<TDBEdit>({8, 68, 256}, "LbSupplier", "供应商:", "EditSupplier", 170);
    bind(EditSupplier, "Supplier");
    EditSupplier->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { PickerKeyDown(s, k, sh); };
    SpeedButton2 = picker(g3, "SpeedButton2", 326, 170, &TFrmBookDataEdit::SpeedButton2Click);
    // Read in BtSaveAddClick: when ticked, each new record after a 保存增加 starts as a copy of the
    // row saved last.
    ChkCopy = g3.Add<TCheckBox>("ChkCopy").Caption("新增时是否复制上一本书信息").At(8, 200, 250, 17);

    EditRemarks = panel.Field<TDBMemo>({8, 76, 290, 100}, "LbRemarks", "内容简介:", "EditRemarks", 356).Hint(
        "双击打开窗口");
    EditRemarks1 = panel.Field<TDBMemo>({380, 440, 290, 100}, "LbRemarks1", "摘  要:", "EditRemarks1", 356).Hint(
        "双击打开窗口");
    // Both memos send Enter to the 保存增加 button instead of starting a new line; a double-click
    // opens the larger window for each.
    for (auto [m, f] : {std::pair{EditRemarks, "Remarks"}, std::pair{EditRemarks1, "Remarks1"}}) {
        bind(m, f);
        m->OnKeyPress = [this](TObject* s, char32_t& k) { EditRemarksKeyPress(s, k); };
    }
    EditRemarks->OnDblClick = [this](TObject* s) { EditRemarksDblClick(s); };
    EditRemarks1->OnDblClick = [this](TObject* s) { EditRemarks1DblClick(s); };
    // Enter walks on through the boxes (the ISBN box runs its look-up
    // instead, the memos go to 保存增加, the pickers' boxes add F5).
    for (TWinControl* box : std::initializer_list<TWinControl*>{
             EditCode, EditSet, DBEdit8, EditSCode, EditName, EditYName, DBEdit1, DBEdit2, CmbPosi, CmbLang, CmbPrint,
             CmbSize, CmbGrade, CmbAttach, DBEdit9, DTPRegDate, EditPrice, EditAvePrice, DBEdit7, DBEdit10,
             DBComboBox6})
        box->OnKeyDown = KeyDownHandler();
    // The three inherited buttons are moved under the panel, which ends at 476.
    for (TButton* bt : {BtSaveAdd, BtSaveExit, BtCancelExit}) bt->SetTop(486);
    BtSaveAdd->SetLeft(300);
    BtSaveExit->SetLeft(412);
    BtCancelExit->SetLeft(524);
}

void TFrmBookDataEdit::InitForm() {
    TFrmBaseDataEdit::InitForm();
    SetCaption("图书信息");
}

void TFrmBookDataEdit::FormShow(TObject* Sender) {
    TFrmBaseD::FormShow(Sender);
    SetColor(EditBlue);
    Panel1->SetColor(EditBlue);
    // The query is closed first because its statement differs by mode: a throwaway "top 10" select
    // in order to append a new row, or the one row by Id in order to edit it.
    AdoqEdit->Close();
    // Mode 1 adds a record. The remembered old values are cleared, so ownId gives 0, EditCodeExit
    // clears a duplicate instead of restoring one, and classChanged counts any edit of the class.
    if (EditMode == 1) {
        AdoqEdit->SQL()->SetText("select top 10 * from " + Table);
        AdoqEdit->Open();
        AdoqEdit->Append();
        // A new record is registered on the business date; copyByIsbn keeps this date when
        // copying.
        AdoqEdit->FieldByName("RegDate")->SetAsDateTime(BusinessDate);
        OldCode.clear();
        loadedSort_.clear();
        loadedScode_.clear();
        classEdited_.Clear();
    } else {
        // Mode 2 edits the row EditId. OldCode lets EditCodeExit put back the saved barcode and
        // lets BookSaveSideUpdates see a changed code. loadedSort_ and loadedScode_ are the
        // baseline that classChanged and the held test in dueCallNumber compare against.
        AdoqEdit->SetStatement({"select * from " + Table + " where Id=?", {Variant(EditId)}});
        AdoqEdit->Open();
        AdoqEdit->Edit();
        // FindField rather than FieldByName: a table without a Code column leaves OldCode empty
        // instead of failing.
        TField* code = AdoqEdit->FindField("Code");
        OldCode = code ? code->AsString() : std::string();
        loadedSort_ = AdoqEdit->FieldByName("SortCode")->AsString();
        loadedScode_ = AdoqEdit->FieldByName("Scode")->AsString();
    }
    // A class picked during an earlier showing must not count for this record.
    classChosen_ = false;
    // The ISBN box takes what is typed whole: the save keeps an ISBN within
    // its column by leaving out what is no part of the number
    // (IsbnWithinColumn), never by cutting off its last digits.
    if (TField* isbn = AdoqEdit->FindField("BookIsbn")) {
        isbn->SetSize(0);
        EditISBN->SetMaxLength(0);
    }
    // Each combo lists the Code column of its look-up table. The lists are read again on every
    // showing, so entries added meanwhile appear.
    const std::pair<TDBComboBox*, const char*> lists[] = {{CmbPosi, "Bookposi"}, {CmbLang, "Booklang"},
                                                          {CmbPrint, "BookPrint"}, {CmbSize, "Booksize"},
                                                          {CmbGrade, "BookGrade"}, {CmbAttach, "Bookattch"}};
    for (auto [box, table] : lists) {
        box->Items()->Clear();
        Adoqtemp->Close();
        Adoqtemp->SQL()->SetText(std::string("select * from ") + table);
        Adoqtemp->Open();
        for (Adoqtemp->First(); !Adoqtemp->Eof(); Adoqtemp->Next())
            box->Items()->Add(Adoqtemp->FieldByName("Code")->AsString());
        Adoqtemp->Close();
    }
    // The guard covers a box that cannot take focus yet, such as one on a form that is not yet
    // visible.
    if (EditCode && EditCode->CanFocus()) EditCode->SetFocus();
}

// This row's own Id for the look-ups, or 0 for a record not yet saved: always 0 in add mode, and 0
// when Id is still null.
int64_t TFrmBookDataEdit::ownId() const {
    TField* id = AdoqEdit->FieldByName("Id");
    return EditMode == 1 || id->IsNull() ? 0 : id->AsLargeInt();
}

// An empty code is never reported as taken; only a non-empty code is checked through
// BookCodeTaken, together with ownId.
bool TFrmBookDataEdit::codeTaken() {
    const std::string code = AdoqEdit->FieldByName("Code")->AsString();
    return !code.empty() && BookCodeTaken(AdoqEdit->Connection(), code, ownId());
}

void TFrmBookDataEdit::EditCodeExit(TObject*) {
    if (!codeTaken()) return;
    ShowInfoBox(DuplicateCode);
    // A duplicate empties the code of a new record, and puts the saved code back on an edited one.
    AdoqEdit->FieldByName("Code")->SetAsString(EditMode == 1 ? std::string() : OldCode);
}

void TFrmBookDataEdit::EditSortExit(TObject*) {
    // Set only while BtSaveAddClick moves the focus to the new, empty record, so the class check
    // does not fire on it.
    if (startingNext_) return;
    // The class is compared and stored in the form SpineText gives it. An empty result, or one
    // missing from Type, clears the field and shows 无此分类号!.
    const std::string sort = SpineText(EditSort->Text());
    TRowLookup cls(AdoqEdit->Connection(), "select SortCode from Type where SortCode=?", {sort});
    if (sort.empty() || cls.Empty()) {
        ShowInfoBox("无此分类号!");
        AdoqEdit->FieldByName("SortCode")->SetAsString("");
        return;
    }
    AdoqEdit->FieldByName("SortCode")->SetAsString(sort);
    // Leaving the box is no reason to number the copy again: a click on
    // 保存退出 leaves it too, and copies of one title share the call number
    // that the copy cataloguing or 保存增加 brought.
    if (EditMode == 1 && classEdited_.Edited()) showCallNumber();
}

// Whether the class counts as newly chosen. In add mode any edit counts. In edit mode the
// normalized texts are compared without regard to case, so changing a loaded "I247" to "i247"
// gives false and the copy keeps its number.
bool TFrmBookDataEdit::classChanged() const {
    if (!classEdited_.Edited()) return false;
    // Typing the class a saved copy has again moves it nowhere.
    return EditMode == 1 || !SameText(SpineText(AdoqEdit->FieldByName("SortCode")->AsString()), SpineText(loadedSort_));
}

// Works out the call number the save would store without writing it. It gives nothing when the
// class is empty. The note is filled only when a pointer is passed, and ECallNumberRefused from
// CatalogueCallNumber passes to the caller.
std::optional<TShelfMark> TFrmBookDataEdit::dueCallNumber(std::optional<TCallNumberNote>* note) {
    auto field = [this](const char* name) { return AdoqEdit->FieldByName(name); };
    TShelfMark brought{field("SortCode")->AsString(), field("SortNum")->AsString(), field("Scode")->AsString()};
    if (SpineText(brought.SortCode).empty()) return std::nullopt;
    const bool moved = classChanged();
    // A class the person typed or picked outdates the number the row holds.
    if (moved) {
        brought.SortNum.clear();
        brought.Scode.clear();
    }
    const std::string name = field("Name")->AsString(), isbn = field("BookIsbn")->AsString();
    // A saved copy whose number nobody touched holds it: an older release
    // may have left it in another class.
    const bool held = EditMode != 1 && !moved && SameText(SpineText(brought.Scode), SpineText(loadedScode_));
    // The class counts as chosen when it was picked or typed earlier in this record (classChosen_)
    // or is changed now (moved).
    const TShelfMark given =
        CatalogueCallNumber(AdoqEdit->Connection(), brought, classChosen_ || moved, name, isbn, ownId(), nullptr, held);
    if (note) *note = CallNumberGaveWay(AdoqEdit->Connection(), brought, given, name, isbn, ownId());
    return given;
}

// Writes the due number into SortCode, SortNum and Scode, and returns the note for the caller to
// show. The class is written only when it differs, so an unchanged class is not rewritten.
std::optional<TCallNumberNote> TFrmBookDataEdit::settleCallNumber() {
    std::optional<TCallNumberNote> note;
    const std::optional<TShelfMark> given = dueCallNumber(&note);
    if (!given) return note;
    // Recorded before classEdited_ is cleared below: after the clear, classChanged gives false,
    // and classChosen_ keeps later calls treating the class as chosen.
    if (classChanged()) classChosen_ = true;
    auto field = [this](const char* name) { return AdoqEdit->FieldByName(name); };
    if (given->SortCode != field("SortCode")->AsString()) field("SortCode")->SetAsString(given->SortCode);
    field("SortNum")->SetAsString(given->SortNum);
    field("Scode")->SetAsString(given->Scode);
    // Clearing the flag keeps a later exit from the class box from numbering the copy again.
    classEdited_.Clear();
    return note;
}

// Used while typing (leaving the class box, Enter on the ISBN): a refusal is shown as a message
// instead of passing up. ValidateRecord and BeforePost reach the number by other paths.
void TFrmBookDataEdit::showCallNumber() {
    try {
        if (const auto note = settleCallNumber()) ShowInfoBox(CallNumberNoteText(*note));
    } catch (const ECallNumberRefused& e) {
        ShowInfoBox(e.Message);
    }
}

// Numbers the copy by NextBookCallNumber from every SortNum that the table holds in the class
// sort, then writes SortNum and Scode and clears the class-edited flag.
void TFrmBookDataEdit::numberInClass(const std::string& sort) {
    std::vector<std::string> used;
    TADOQuery q;
    q.SetConnection(AdoqEdit->Connection());
    q.SetStatement({"select SortNum from " + Table + " where SortCode=?", {sort}});
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) used.push_back(q.FieldByName("SortNum")->AsString());
    const TCallNumber n = NextBookCallNumber(sort, used);
    AdoqEdit->FieldByName("SortNum")->SetAsString(n.SortNum);
    AdoqEdit->FieldByName("Scode")->SetAsString(n.Scode);
    classEdited_.Clear();
}

// Copies the listed columns except those named in skip. Columns the source lacks are passed over,
// and nulls clear the target. The prices go as floats and RegDate as a date; everything else is
// copied as text.
void TFrmBookDataEdit::copyFrom(TDataSet* source, const std::vector<std::string>& skip) {
    for (const char* column : CopiedColumns()) {
        if (std::find(skip.begin(), skip.end(), column) != skip.end()) continue;
        TField* from = source->FindField(column);
        if (!from) continue;
        TField* to = AdoqEdit->FieldByName(column);
        if (from->IsNull())
            to->Clear();
        else if (std::string(column) == "BookPrice" || std::string(column) == "AvePrice")
            to->SetAsFloat(from->AsFloat());
        else if (std::string(column) == "RegDate")
            to->SetAsDateTime(from->AsDateTime());
        else
            to->SetAsString(from->AsString());
    }
}

// Acts only on Enter with a non-empty box. The text is stored in the form IsbnWithinColumn keeps,
// or refused with a message. The publisher is filled in only when PublisherFromIsbn finds one, so
// an unknown ISBN leaves the typed publisher.
void TFrmBookDataEdit::EditISBNKeyPress(TObject*, char32_t& Key) {
    if (Key != '\r') return;
    const std::string typed = EditISBN->Text();
    if (typed.empty()) return;
    const std::optional<std::string> kept = IsbnWithinColumn(typed);
    if (!kept) {
        ShowInfoBox(isbnRefused(typed));
        return;
    }
    const std::string isbn = *kept;
    AdoqEdit->FieldByName("BookIsbn")->SetAsString(isbn);
    const std::string publisher = PublisherFromIsbn(AdoqEdit->Connection(), isbn);
    if (!publisher.empty()) AdoqEdit->FieldByName("Publisher")->SetAsString(publisher);
    if (ChkSet->Checked()) copyByIsbn(isbn);
    // The form shows the number the save will store: the ISBN may name a
    // title the catalogue holds, and a copied number may be another's.
    showCallNumber();
}

// Looks for records with the same ISBN in the table the radio buttons choose, oldest Id first.
// With none, nothing changes. With several, the chooser decides which row is copied, and closing
// it unconfirmed copies nothing. With exactly one, the current row is copied at once.
void TFrmBookDataEdit::copyByIsbn(const std::string& isbn) {
    const std::string table = Rb1->Checked() ? "Bookinfo" : "BookinfoPre";
    Adoqtemp->Close();
    const TBoundSql same = SameIsbnWhere(AdoqEdit->Connection(), table, isbn);
    Adoqtemp->SetStatement({"select * from " + table + " where " + same.Text + " order by Id", same.Values});
    Adoqtemp->Open();
    if (Adoqtemp->IsEmpty()) return;
    if (Adoqtemp->RecordCount() > 1) {
        std::unique_ptr<TFrmFindBookSet> chooser(new TFrmFindBookSet(this));
        chooser->DataSource1->SetDataSet(Adoqtemp);
        chooser->ShowModal();
        if (!chooser->Confirmed) return;
    }
    // A new copy keeps the business date: an earlier record's date would
    // hide it from the day's intake and from the new-copy test.
    copyFrom(Adoqtemp, EditMode == 1 ? std::vector<std::string>{"RegDate"} : std::vector<std::string>{});
    // Copied values count as brought, not chosen, so the copied call number is kept unless the
    // catalogue gives another one.
    classEdited_.Clear();
    classChosen_ = false;
}

// Enter and Escape go to FormKeyDown, since these boxes lack the common Enter handler. F5 or
// numpad + opens the box's picker, and Key is zeroed so the + is not typed into the box.
void TFrmBookDataEdit::PickerKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN || Key == VK_ESCAPE) {
        FormKeyDown(Sender, Key, Shift);
        return;
    }
    if (Key != VK_F5 && Key != VK_ADD) return;
    Key = 0;
    if (Sender == EditSort) SpeedButton1->Click();
    if (Sender == EditPublisher) SpeedButton3->Click();
    if (Sender == EditSupplier) SpeedButton2->Click();
}

void TFrmBookDataEdit::SpeedButton1Click(TObject*) {
    std::string code;
    if (PickClass(this, code)) {
        AdoqEdit->FieldByName("SortCode")->SetAsString(code);
        // Marking the class as edited makes the picked class count as a new choice, which moves a
        // saved copy and renumbers it when the box is left or the record saved.
        classEdited_.Mark();
    }
    if (EditSort->CanFocus()) EditSort->SetFocus();
}

void TFrmBookDataEdit::SpeedButton2Click(TObject*) {
    std::unique_ptr<TFrmFindSupplier> find(new TFrmFindSupplier(this));
    find->ShowModal();
    // Closing the finder without a choice leaves ChosenCode empty and the field untouched; the
    // publisher picker below works the same way.
    if (!find->ChosenCode.empty()) AdoqEdit->FieldByName("Supplier")->SetAsString(find->ChosenCode);
    if (EditSupplier->CanFocus()) EditSupplier->SetFocus();
}

void TFrmBookDataEdit::SpeedButton3Click(TObject*) {
    std::unique_ptr<TFrmFindPublish> find(new TFrmFindPublish(this));
    find->ShowModal();
    if (!find->ChosenCode.empty()) AdoqEdit->FieldByName("Publisher")->SetAsString(find->ChosenCode);
    if (EditPublisher->CanFocus()) EditPublisher->SetFocus();
}

void TFrmBookDataEdit::EditRemarksKeyPress(TObject*, char32_t& Key) {
    if (Key != '\r') return;
    Key = 0;
    if (BtSaveAdd->CanFocus()) BtSaveAdd->SetFocus();
}

void TFrmBookDataEdit::EditRemarksDblClick(TObject*) { EditBookSynopsis(this, EditRemarks); }

void TFrmBookDataEdit::EditRemarks1DblClick(TObject*) { EditBookAbstract(this, EditRemarks1); }

// The checks run in order: the required fields, a duplicate barcode, the ISBN width, the class in
// Type, and the call number. The first to fail shows its message and stops the save.
bool TFrmBookDataEdit::ValidateRecord() {
    auto text = [this](const char* f) { return Trim(AdoqEdit->FieldByName(f)->AsString()); };
    if (text("Code").empty() || text("Name").empty() || text("SortCode").empty()) {
        ShowInfoBox("图书编号、中文名称和类别必须填写！");
        return false;
    }
    // Again here: a save that never left the code box must not slip a
    // duplicate barcode past the check on exit.
    if (codeTaken()) {
        ShowInfoBox(DuplicateCode);
        return false;
    }
    if (!isbnWithinColumn()) return false;
    // Nor an unknown class past the check on leaving the class box; the
    // call number is settled in the save itself (BeforePost).
    const std::string sort = SpineText(text("SortCode"));
    // An edited copy whose class is unchanged skips the Type look-up, so it can still be saved if
    // its class is no longer in Type.
    if ((EditMode == 1 || !SameText(sort, SpineText(loadedSort_))) &&
        TRowLookup(AdoqEdit->Connection(), "select SortCode from Type where SortCode=?", {sort}).Empty()) {
        ShowInfoBox("无此分类号!");
        AdoqEdit->FieldByName("SortCode")->SetAsString("");
        return false;
    }
    // A class whose numbers ran out, or a number that is none, is said
    // here, before the save begins.
    try {
        // Only for its exception: the number itself is settled again in BeforePost.
        dueCallNumber(nullptr);
    } catch (const ECallNumberRefused& e) {
        ShowInfoBox(e.Message);
        return false;
    }
    return true;
}

// Refuses an ISBN that cannot be kept within the column. Otherwise the field is rewritten only
// when the kept form differs from the text.
bool TFrmBookDataEdit::isbnWithinColumn() {
    TField* isbnField = AdoqEdit->FieldByName("BookIsbn");
    const std::optional<std::string> isbn = IsbnWithinColumn(isbnField->AsString());
    if (!isbn) {
        ShowInfoBox(isbnRefused(isbnField->AsString()));
        return false;
    }
    if (*isbn != isbnField->AsString()) isbnField->SetAsString(*isbn);
    return true;
}

void TFrmBookDataEdit::SaveRecord() {
    // A box whose key saved the record (Alt+S) still holds its text.
    AdoqEdit->UpdateRecord();
    // The input codes are worked out from Name on every save; an empty name leaves PY, WBH and WB
    // as they were.
    const std::string name = AdoqEdit->FieldByName("Name")->AsString();
    if (!name.empty()) {
        std::string py, wbh, wb;
        LookupInputCodes(name, py, wbh, wb);
        AdoqEdit->FieldByName("PY")->SetAsString(py);
        AdoqEdit->FieldByName("WBH")->SetAsString(wbh);
        AdoqEdit->FieldByName("WB")->SetAsString(wb);
    }
    // BeforePost fills savedNote_ through settleCallNumber during the base save; it is reset first
    // so a note from an earlier save is not shown again.
    savedNote_.reset();
    TFrmBaseDataEdit::SaveRecord();
    // Read after the save, when Id holds the stored value. BtSaveAddClick copies from this row
    // when ChkCopy is ticked.
    LastSavedId = AdoqEdit->FieldByName("Id")->AsString();
    TField* code = AdoqEdit->FindField("Code");
    OldCode = code ? code->AsString() : std::string();
    // The saved values become the new baseline, so further edits of the same row are compared with
    // what is now stored.
    loadedSort_ = AdoqEdit->FieldByName("SortCode")->AsString();
    loadedScode_ = AdoqEdit->FieldByName("Scode")->AsString();
    // Said once the save is over, not while it holds the file.
    if (savedNote_) ShowInfoBox(CallNumberNoteText(*savedNote_));
    savedNote_.reset();
}

void TFrmBookDataEdit::BeforePost() {
    // Again inside the save's transaction: another desk may have given the
    // number to another title since the form showed it, or the person typed
    // one. A saved copy that is changed follows the same rule. The rows
    // saved before are keyed first, so the look-ups stand on the index.
    FillBookKeys(AdoqEdit->Connection());
    savedNote_ = settleCallNumber();
    auto text = [this](const char* f) { return AdoqEdit->FieldByName(f)->AsString(); };
    BookSaveSideUpdates(AdoqEdit->Connection(), EditMode == 1, OldCode, text("Code"), text("Name"), text("BookIsbn"));
}

void TFrmBookDataEdit::BtSaveAddClick(TObject* Sender) {
    // The base class saves and starts the next record. The lines below prepare that record: no old
    // code, the business date, and optionally a copy of the last saved row.
    TFrmBaseDataEdit::BtSaveAddClick(Sender);
    OldCode.clear();
    AdoqEdit->FieldByName("RegDate")->SetAsDateTime(BusinessDate);
    if (ChkCopy->Checked() && !LastSavedId.empty()) {
        Adoqtemp->Close();
        // A LastSavedId that is not a number becomes 0.
        Adoqtemp->SetStatement({"select * from " + Table + " where Id=?", {Variant(StrToIntDef(LastSavedId, 0))}});
        Adoqtemp->Open();
        if (!Adoqtemp->IsEmpty()) copyFrom(Adoqtemp, {});
        Adoqtemp->Close();
    }
    classEdited_.Clear();
    classChosen_ = false;
    // Saved by its key from the class box, the focus leaves that box on the
    // new, still empty record: nothing there to check yet.
    startingNext_ = true;
    // The flag is reset when this scope ends, even if SetFocus throws, so it only spans the focus
    // move and never silences a later exit from the class box.
    ScopeExit started([this] { startingNext_ = false; });
    if (EditCode && EditCode->CanFocus()) EditCode->SetFocus();
}

void TFrmBookDataEdit::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // Enter in the ISBN box runs the ISBN look-up through the key-press handler, then zeroes Key
    // so the base handler does not move the focus a second time.
    if (Key == VK_RETURN && ActiveControl() == EditISBN) {
        char32_t enter = '\r';
        EditISBNKeyPress(EditISBN, enter);
        Key = 0;
        // On to the class, as Enter goes on from every other box: what is
        // typed next must not join the ISBN.
        if (EditSort->CanFocus()) EditSort->SetFocus();
        return;
    }
    TFrmBaseDataEdit::FormKeyDown(Sender, Key, Shift);
}
