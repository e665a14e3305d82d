// The reader editor; see uReaderDataEdit.h.
#include "app/catalogue/uReaderDataEdit.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "DBCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Graphics.h"
#include "Jpeg.h"
#include "app/catalogue/ReaderRules.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/lookup/uFindReaderSort.h"
#include "app/core/uGlobal.h"

#include <memory>

namespace {
// Said both when the code box is left and in the save check.
const char* const DuplicateCode = "该读者已有重码！请重新录入";

// A caption, a box and the field it edits: one line of a column.
struct Line {
    TDBEdit** box;
    const char* label;
    const char* name;
    const char* caption;
    const char* field;
    int top;
};
} // namespace

TFrmReaderDataEdit::TFrmReaderDataEdit(TComponent* AOwner) : TFrmBaseDataEdit(AOwner) {
    SetName("FrmReaderDataEdit");
    SetClientWidth(640);
    SetClientHeight(420);
    Panel1->SetBounds(8, 8, 624, 368);
    // The three buttons move under Panel1 (8 + 368 = 376, so top 386) and 90 further right.
    for (TButton* b : {BtSaveAdd, BtSaveExit, BtCancelExit}) {
        b->SetTop(386);
        b->SetLeft(b->Left() + 90);
    }
    // Only a placeholder; FormShow sets the one-row statement before the base opens it.
    AdoqEdit->SQL()->SetText("select * from Readerinfo");

    TBuild b(this);
    auto column = [&](const char* name, int left) {
        // Each column is a borderless panel 236 wide; the second starts at 244, just past the
        // first (4 + 236).
        return b.In(Panel1).Add<TPanel>(name).Caption("").Set(&TPanel::SetBevelOuter, bvNone).At(left, 4, 236, 248);
    };
    TPanel* left = PanelLeft = column("PanelLeft", 4);
    TPanel* middle = PanelMiddle = column("PanelMiddle", 244);
    const TFieldColumn boxes{6, 76, 150, 21, 3, 66, 14};
    auto bind = [this](auto* box, const char* field) {
        box->SetDataSource(DSEdit);
        box->SetDataField(field);
    };

    auto l = b.In(left);
    EditCode = l.Field<TDBEdit>(boxes, "LbCode", "读者编号:", "EditCode", 4).OnExit(&TFrmReaderDataEdit::EditCodeExit);
    EditName = l.Field<TDBEdit>(boxes, "LbName", "读者姓名:", "EditName", 34);
    EditSax = l.Field<TDBComboBoxEh>(boxes, "LbSax", "性  别:", "EditSax", 64);
    // Items and KeyItems hold the same text, so the field stores the word shown.
    for (const char* sex : {"男", "女"}) {
        EditSax->Items()->Add(sex);
        EditSax->KeyItems()->Add(sex);
    }
    // The type box is 128 wide instead of 150 so the picker button fits beside it: 76 + 128 = 204,
    // and the button at 205 ends at 226, inside the 236-wide column.
    EditSort = l.Field<TDBEdit>({6, 76, 128, 21, 3, 66, 14}, "LbSort", "读者类别:", "EditSort", 94)
                   .Hint("点击按钮或按F5键选择读者类别")
                   .OnExit(&TFrmReaderDataEdit::EditSortExit)
                   .OnKeyDown(&TFrmReaderDataEdit::EditSortKeyDown);
    SpeedButton1 =
        l.Add<TSpeedButton>("SpeedButton1").Caption("...").At(205, 94, 21, 21).OnClick(&TFrmReaderDataEdit::SpeedButton1Click);
    DBEdit8 = l.Field<TDBEdit>(boxes, "LbCardId", "身份证号:", "DBEdit8", 124);
    DBEdit9 = l.Field<TDBEdit>(boxes, "LbBornDate", "出生年月:", "DBEdit9", 154);
    CmbDept = l.Field<TDBComboBoxEh>(boxes, "LbDept", "部  门:", "CmbDept", 184);
    DBDateTimeEditEh1 = l.Field<TDBDateTimeEditEh>(boxes, "LbRegDate", "登记日期:", "DBDateTimeEditEh1", 214);
    // The pairs hold TWinControl*, so each box is cast back; all five were made as TDBEdit.
    for (auto [box, field] : {std::pair<TWinControl*, const char*>{EditCode, "Code"}, {EditName, "Name"},
                              {EditSort, "SortCode"}, {DBEdit8, "CardId"}, {DBEdit9, "BornDate"}})
        bind(static_cast<TDBEdit*>(box), field);
    bind(DBDateTimeEditEh1, "RegDate");
    bind(EditSax, "Sax");
    bind(CmbDept, "Department");

    auto m = b.In(middle);
    for (Line x : {Line{&EditTelday, "LbTelDay", "EditTelday", "电话(日):", "TelDay", 4},
                            Line{&DBEdit1, "LbTelNight", "DBEdit1", "电话(夜):", "TelNight", 34},
                            Line{&DBEdit4, "LbHandTel", "DBEdit4", "手  机:", "HandTel", 64},
                            Line{&DBEdit6, "LbEmail", "DBEdit6", "E_mail:", "E_mail", 94}}) {
        *x.box = m.Field<TDBEdit>(boxes, x.label, x.caption, x.name, x.top);
        bind(*x.box, x.field);
    }
    EditDeposum = m.Field<TDBNumberEditEh>(boxes, "LbDeposum", "押金:", "EditDeposum", 124);
    bind(EditDeposum, "DepoSum");
    // Bound to Isstop; a new reader starts at false in newRowDefaults.
    ChkStop = m.Add<TDBCheckBox>("ChkStop").Caption("停用否").At(76, 156, 100, 20);
    bind(ChkStop, "Isstop");

    // The counters belong to the lending desks: shown here, never typed.
    auto counterRow = b.In(Panel1);
    struct Counter {
        TDBNumberEditEh** box;
        const char* name;
        const char* caption;
        const char* field;
        int left, top;
    };
    for (Counter x : {Counter{&EditBookQty, "EditBookQty", "未还本数(图书):", "BookQty", 10, 316},
                      Counter{&EditTimes, "EditTimes", "借书次数(图书):", "Times", 214, 316},
                      Counter{&EditOverdue, "EditOverdue", "超期次数(图书):", "Overdue", 418, 316},
                      Counter{&EditBookQty1, "EditBookQty1", "未还本数(期刊):", "BookQty1", 10, 342},
                      Counter{&EditTimes1, "EditTimes1", "借书次数(期刊):", "Times1", 214, 342},
                      Counter{&EditOverdue1, "EditOverdue1", "超期次数(期刊):", "Overdue1", 418, 342}}) {
        // The label's name is "Lb" plus the box name after its first four characters:
        // "EditBookQty" gives "LbBookQty", "EditTimes1" gives "LbTimes1".
        const std::string label = std::string("Lb") + (x.name + 4);
        // Label at left, box 100 further right and 80 wide: the middle counters have their label
        // at 214 and box at 314.
        const TFieldColumn at{x.left, x.left + 100, 80, 21, 3, 98, 14};
        *x.box = counterRow.Field<TDBNumberEditEh>(at, label.c_str(), x.caption, x.name, x.top).TabStop(false);
        bind(*x.box, x.field);
        (*x.box)->SetDecimalPlaces(0);
        (*x.box)->SetReadOnly(true);
        (*x.box)->SetAlignment(taRightJustify);
    }

    auto p = b.In(Panel1);
    // The photo sits right of the middle column, which ends at 480 (244 + 236).
    TPanel* photo = p.Add<TPanel>("PanelPhoto").Caption("").Set(&TPanel::SetBevelOuter, bvLowered).At(492, 8, 120, 150);
    Image1 = b.In(photo).Add<TImage>("Image1").Align(alClient).Set(&TImage::SetStretch, true);
    SBtIn = p.Add<TSpeedButton>("SBtIn").Caption("连接相片").At(492, 164, 70, 24).OnClick(&TFrmReaderDataEdit::SBtInClick);
    SpeedButton2 =
        p.Add<TSpeedButton>("SpeedButton2").Caption("取消").At(566, 164, 46, 24).OnClick(&TFrmReaderDataEdit::SpeedButton2Click);
    const TFieldColumn wide{10, 80, 532, 21, 3, 66, 14};
    DBEdit7 = p.Field<TDBEdit>(wide, "LbAddr", "地址:", "DBEdit7", 258);
    DBEdit3 = p.Field<TDBEdit>(wide, "LbRemarks", "备注:", "DBEdit3", 286).OnKeyDown(&TFrmReaderDataEdit::DBEdit3KeyDown);
    bind(DBEdit7, "Addr");
    bind(DBEdit3, "Remarks");

    Opd1 = b.Add<TOpenDialog>("Opd1");
    Opd1->SetTitle("查找相片");
    Opd1->SetFilter("图片文件 (*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|所有文件 (*.*)|*.*");
}

void TFrmReaderDataEdit::InitForm() {
    // The base's InitForm runs first; the borderless columns then take Panel1's colour so they
    // match the panel they sit on.
    TFrmBaseDataEdit::InitForm();
    SetCaption("读者信息");
    PanelLeft->SetColor(Panel1->Color());
    PanelMiddle->SetColor(Panel1->Color());
}

// Used on showing in add mode and after each save-and-add: OldCode "" makes the code check count
// every existing code as another reader's, and photoChanged_ false means a save with no photo
// picked leaves PhotoBmp as the new row has it.
void TFrmReaderDataEdit::newRowDefaults() {
    AdoqEdit->FieldByName("RegDate")->SetAsDateTime(BusinessDate);
    AdoqEdit->FieldByName("Isstop")->SetAsBoolean(false);
    OldCode.clear();
    PhotoPath.clear();
    photoChanged_ = false;
    Image1->Picture()->Assign(nullptr);
}

void TFrmReaderDataEdit::FormShow(TObject* Sender) {
    // One row, not the table: the editor edits one reader.
    if (EditMode == 1) {
        // "1=0" matches no row but still gives the table's columns, so the fields exist without
        // any reader being read.
        AdoqEdit->SetStatement({"select * from Readerinfo where 1=0", {}});
    } else {
        // KeyValue goes in as a parameter value, not as statement text.
        AdoqEdit->SetStatement({"select * from Readerinfo where Code=?", {KeyValue}});
    }
    // The base opens AdoqEdit here; the defaults and loaded values below need the open row.
    TFrmBaseDataEdit::FormShow(Sender);
    if (EditMode == 1) {
        newRowDefaults();
    } else {
        // OldCode and loadedType_ come from the row as loaded and stay until a save, whatever is
        // typed meanwhile.
        OldCode = AdoqEdit->FieldByName("Code")->AsString();
        loadedType_ = AdoqEdit->FieldByName("SortCode")->AsString();
        PhotoPath = AdoqEdit->FieldByName("Photo")->AsString();
        showStoredPhoto();
    }
    // Refilled on every show, emptied first so the list does not grow.
    CmbDept->Items()->Clear();
    TRowLookup depts(AdoqEdit->Connection(), "select Code from Readerdept", {});
    for (TADOQuery& q = depts.Query(); !q.Eof(); q.Next()) CmbDept->Items()->Add(q.FieldByName("Code")->AsString());
    SetActiveControl(EditCode);
}

void TFrmReaderDataEdit::showStoredPhoto() {
    Image1->Picture()->Assign(nullptr);
    TField* f = AdoqEdit->FieldByName("PhotoBmp");
    const std::string bytes = f->IsNull() ? std::string() : f->AsString();
    // Fewer than 4 bytes counts as no picture; this also guards the two-byte check below.
    if (bytes.size() < 4) return;
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    // Writing left the position at the end; the loads read from the start.
    stream.Seek(0, soFromBeginning);
    // A stored picture that does not decode shows nothing; the reader is
    // still editable.
    try {
        // Bytes starting FF D8, the JPEG start marker, load as JPEG; anything else is read as a
        // bitmap.
        if ((unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xD8) {
            TJPEGImage jpeg;
            jpeg.LoadFromStream(stream);
            Image1->Picture()->SetGraphic(&jpeg);
        } else {
            TBitmap bmp;
            bmp.LoadFromStream(stream);
            Image1->Picture()->SetGraphic(&bmp);
        }
    } catch (const Exception&) {
        Image1->Picture()->Assign(nullptr);
    }
}

void TFrmReaderDataEdit::EditCodeExit(TObject*) {
    // The trimmed text is checked against every reader but OldCode, so an edit keeping its own
    // code passes.
    const std::string code = Trim(EditCode->Text());
    if (!ReaderCodeTaken(AdoqEdit->Connection(), code, OldCode)) return;
    ShowInfoBox(DuplicateCode);
    // Add mode empties the code; edit mode puts the loaded code back.
    AdoqEdit->FieldByName("Code")->SetAsString(EditMode == 1 ? std::string() : OldCode);
}

bool TFrmReaderDataEdit::typeKnown() {
    // The typed type goes in as a parameter value.
    TRowLookup type(AdoqEdit->Connection(), "select Code from ReaderType where code=?", {EditSort->Text()});
    if (!type.Empty()) return true;
    ShowInfoBox("无此类别!");
    // Both the field and the box are emptied, so the unknown type is not saved.
    AdoqEdit->FieldByName("SortCode")->SetAsString("");
    EditSort->SetText("");
    return false;
}

void TFrmReaderDataEdit::EditSortExit(TObject*) { typeKnown(); }

void TFrmReaderDataEdit::EditSortKeyDown(TObject*, Word& Key, TShiftState) {
    // Only F5 is taken; other keys go on to the box.
    if (Key != VK_F5) return;
    Key = 0;
    SpeedButton1Click(SpeedButton1);
}

void TFrmReaderDataEdit::SpeedButton1Click(TObject*) {
    std::unique_ptr<TFrmFindReaderSort> lookup(new TFrmFindReaderSort(this));
    lookup->ShowModal();
    // An empty ChosenCode, as when the picker is closed without a choice, leaves the type as it
    // was.
    if (!lookup->ChosenCode.empty()) {
        AdoqEdit->FieldByName("SortCode")->SetAsString(lookup->ChosenCode);
        EditSort->SetText(lookup->ChosenCode);
    }
    // Focus returns to the type box; leaving it again runs the type check on the chosen code.
    if (EditSort->CanFocus()) EditSort->SetFocus();
}

void TFrmReaderDataEdit::DBEdit3KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    Key = 0;
    // Enter in the remarks only moves focus to 保存增加; it does not save.
    if (BtSaveAdd->CanFocus()) BtSaveAdd->SetFocus();
}

void TFrmReaderDataEdit::SBtInClick(TObject*) {
    Opd1->SetInitialDir(ExeDir() + "Bmp");
    // Each pick starts in the Bmp folder beside the program, with no file preselected.
    Opd1->SetFileName("");
    if (!Opd1->Execute()) return;
    try {
        Image1->Picture()->LoadFromFile(Opd1->FileName());
    } catch (const Exception&) {
        // A file that cannot be read keeps PhotoPath and photoChanged_ as they were.
        ShowInfoBox("无法读取相片文件!");
        return;
    }
    PhotoPath = Opd1->FileName();
    photoChanged_ = true;
}

void TFrmReaderDataEdit::SpeedButton2Click(TObject*) {
    PhotoPath.clear();
    Image1->Picture()->Assign(nullptr);
    // Marked changed so the save writes Photo empty and clears PhotoBmp.
    photoChanged_ = true;
}

void TFrmReaderDataEdit::storePhoto() {
    // Photo is written on every save; without a change it is the path read in FormShow, so it
    // stays.
    AdoqEdit->FieldByName("Photo")->SetAsString(PhotoPath);
    if (!photoChanged_) return;
    TField* blob = AdoqEdit->FieldByName("PhotoBmp");
    // Only a bitmap is kept in the row; the file path names any other kind.
    auto* bitmap = dynamic_cast<TBitmap*>(Image1->Picture()->Graphic());
    // A picked JPEG is no TBitmap, so PhotoBmp is cleared while Photo keeps its path.
    if (!bitmap || bitmap->Empty()) {
        blob->Clear();
        return;
    }
    TMemoryStream stream;
    bitmap->SaveToStream(stream);
    blob->SetAsString(stream.Bytes());
}

bool TFrmReaderDataEdit::ValidateRecord() {
    // Checked on the boxes' trimmed texts, so a box of spaces counts as empty.
    if (Trim(EditCode->Text()).empty() || Trim(EditName->Text()).empty() || Trim(EditSort->Text()).empty()) {
        ShowInfoBox("读者编号、姓名和类别必须填写！");
        return false;
    }
    // The code here comes from the field, so it is the value that will be posted.
    if (ReaderCodeTaken(AdoqEdit->Connection(), Trim(AdoqEdit->FieldByName("Code")->AsString()), OldCode)) {
        ShowInfoBox(DuplicateCode);
        return false;
    }
    // Again here: a save by a button's key never leaves the type box, and a
    // reader of no type would reach the desks without lending limits. A
    // saved reader whose type has gone since stays correctable.
    if (EditMode != 1 && SameText(EditSort->Text(), loadedType_)) return true;
    return typeKnown();
}

void TFrmReaderDataEdit::SaveRecord() {
    const std::string name = AdoqEdit->FieldByName("Name")->AsString();
    // PY, WBH and WB are filled from the name by LookupInputCodes before the base save posts the
    // row.
    if (!name.empty()) {
        std::string py, wbh, wb;
        LookupInputCodes(name, py, wbh, wb);
        AdoqEdit->FieldByName("PY")->SetAsString(py);
        AdoqEdit->FieldByName("WBH")->SetAsString(wbh);
        AdoqEdit->FieldByName("WB")->SetAsString(wb);
    }
    // The photo fields are set before the base save so they are posted with the row.
    storePhoto();
    TFrmBaseDataEdit::SaveRecord();
    // Read after the base save; OldCode becomes it, so a later save in the same window treats this
    // code as the reader's own.
    LastSavedCode = AdoqEdit->FieldByName("Code")->AsString();
    OldCode = LastSavedCode;
    // Reset so a later save without a new pick leaves PhotoBmp as stored.
    photoChanged_ = false;
}

void TFrmReaderDataEdit::BeforePost() {
    // A new reader has no loans to carry.
    if (EditMode == 1) return;
    // The loan rows follow from OldCode, the code as loaded or last saved, to the code being
    // posted.
    RenameReaderCode(AdoqEdit->Connection(), OldCode, AdoqEdit->FieldByName("Code")->AsString());
}

void TFrmReaderDataEdit::BtSaveAddClick(TObject* Sender) {
    TFrmBaseDataEdit::BtSaveAddClick(Sender);
    // After the base's save-and-add, the next row gets the business date, the not-stopped flag and
    // an empty photo, and focus goes back to the code box.
    newRowDefaults();
    if (EditCode->CanFocus()) EditCode->SetFocus();
}
