// The settings window; see uParameter.h.
#include "app/admin/uParameter.h"

#include "Build.h"
#include "Buttons.h"
#include "Classes.h"
#include "ComCtrls.h"
#include "DBCtrls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/data/VqTextUtils.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

// A table's read and write statements for input codes. Select must yield Id, Name and PY. Update
// takes PY, WBH, WB and then the key, in that order.
struct TCodeTable {
    const char* Select;
    const char* Update;
};
// Books and periodicals are keyed by Id and read in code order, at most 100000 rows.
const TCodeTable booksTable{"Select top 100000 Id,Name,PY FROM Bookinfo order by Code",
                            "update Bookinfo set PY=?,WBH=?,WB=? where Id=?"};
const TCodeTable magzTable{"Select top 100000 Id,Name,PY FROM Magzinfo order by Code",
                           "update Magzinfo set PY=?,WBH=?,WB=? where Id=?"};
// Readers are keyed by Code, aliased as Id so that regenerate reads all three tables the same way.
// This select has no row limit.
const TCodeTable readersTable{"Select Code as Id,Name,PY FROM Readerinfo ",
                              "update Readerinfo set PY=?,WBH=?,WB=? where Code=?"};

// Fills codes only for rows that have a name and no PY yet; rows that already have a PY are left
// alone. All rows are read and the query ends before the first update. The updates share one
// transaction, committed at the end. Returns the number of rows filled.
int regenerate(TADOConnection* c, const TCodeTable& t, const TProgressFn& progress) {
    struct Row {
        Variant key;
        std::string name;
    };
    std::vector<Row> rows;
    int total = 0;
    {
        TADOQuery q;
        q.SetConnection(c);
        q.SQL()->SetText(t.Select);
        q.Open();
        // total counts every row read, filled or not. It only feeds the final progress call.
        total = q.RecordCount();
        for (q.First(); !q.Eof(); q.Next()) {
            const std::string name = q.FieldByName("Name")->AsString();
            TField* py = q.FieldByName("PY");
            if (name.empty() || (!py->IsNull() && !py->AsString().empty())) continue;
            rows.push_back({q.FieldByName("Id")->Value(), name});
        }
    }
    const TInputCodeDictionary dictionary;
    TTransaction transaction(c);
    int i = 0;
    for (const Row& r : rows) {
        std::string py, wbh, wb;
        // Build fills all three strings from the name, and one update writes them together.
        dictionary.Build(r.name, py, wbh, wb);
        c->Execute(t.Update, {py, wbh, wb, r.key});
        // Progress is reported every 256 rows. With 600 rows to fill, calls come at 256 and 512 of
        // 600. After the commit comes (total, total), for example 1000 of 1000 when the table
        // holds 1000 rows.
        if (progress && (++i % 256 == 0)) progress(i, int(rows.size()));
    }
    transaction.Commit();
    if (progress) progress(total, total);
    return int(rows.size());
}

std::vector<std::string> tableNames(TADOConnection* c) {
    TStringList list;
    // The false argument leaves the engine's system tables out of the list.
    c->GetTableNames(&list, false);
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
    return names;
}

std::vector<std::string> fieldNames(TADOConnection* c, const std::string& table) {
    TADOQuery q;
    q.SetConnection(c);
    // where 1=0 returns the columns with no rows. The table name is inserted into the SQL text as
    // it stands.
    q.SQL()->SetText("select * from " + table + " where 1=0");
    q.Open();
    std::vector<std::string> names;
    for (int i = 0; i < q.FieldCount(); ++i) names.push_back(q.Fields().Fields(i)->FieldName());
    return names;
}

// True when the select yields no row.
bool tableEmpty(TADOConnection* c, const std::string& table) {
    TRowLookup row(c, "select * from " + table);
    return row.Empty();
}

// The basic classes a new database is made with (db/rows.sql), under the
// root "00". While the tree is just these, as made, the library has no
// tree of its own yet.
const char* const kShippedClasses[][3] = {
    {"000000", "A", "马克思主义、列宁主义、毛泽东思想、邓小平理论"},
    {"000001", "B", "哲学、宗教"},
    {"000002", "C", "社会科学总论"},
    {"000003", "D", "政治、法律"},
    {"000004", "E", "军事"},
    {"000005", "F", "经济"},
    {"000006", "G", "文化、科学、教育、体育"},
    {"000007", "H", "语言、文字"},
    {"000008", "I", "文学"},
    {"000009", "J", "艺术"},
    {"000010", "K", "历史、地理"},
    {"000011", "N", "自然科学总论"},
    {"000012", "O", "数理科学和化学"},
    {"000013", "P", "天文学、地球科学"},
    {"000014", "Q", "生物科学"},
    {"000015", "R", "医药、卫生"},
    {"000016", "S", "农业科学"},
    {"000017", "T", "工业技术"},
    {"000018", "U", "交通运输"},
    {"000019", "V", "航空、航天"},
    {"000020", "X", "环境科学、安全科学"},
    {"000021", "Z", "综合性图书"},
};

// True only when the table holds exactly the shipped rows, matched in sKey order. An extra row
// returns false at the count check. A missing row leaves i short at the end. A row with a parent
// other than "00", or a different code or name, returns false.
bool onlyShippedClasses(TADOConnection* c, const std::string& table) {
    TADOQuery q;
    q.SetConnection(c);
    q.SQL()->SetText("select sKey, ParentKey, SortCode, SortName from " + table + " order by sKey");
    q.Open();
    size_t i = 0;
    for (; !q.Eof(); q.Next(), ++i) {
        if (i == std::size(kShippedClasses)) return false;
        const auto& shipped = kShippedClasses[i];
        if (q.Fields().Fields(0)->AsString() != shipped[0] || q.Fields().Fields(1)->AsString() != "00" ||
            q.Fields().Fields(2)->AsString() != shipped[1] || q.Fields().Fields(3)->AsString() != shipped[2])
            return false;
    }
    return i == std::size(kShippedClasses);
}

// Replaces table's rows in current with the rows from older. Only columns present in both, matched
// by name without regard to case, are copied, and never Id, so current numbers the rows afresh.
// With no shared column the table is simply emptied.
void copyTable(TADOConnection* current, TADOConnection* older, const std::string& table) {
    const std::vector<std::string> now = fieldNames(current, table);
    std::vector<std::string> common;
    for (const std::string& f : fieldNames(older, table)) {
        if (SameText(f, "Id")) continue;
        if (std::any_of(now.begin(), now.end(), [&](const std::string& n) { return SameText(n, f); }))
            common.push_back(f);
    }
    TADOQuery source;
    source.SetConnection(older);
    source.SQL()->SetText("select * from " + table);
    source.Open();
    std::string columns, marks;
    for (const std::string& f : common) {
        columns += (columns.empty() ? "" : ",") + f;
        marks += marks.empty() ? "?" : ",?";
    }
    // The delete and every insert run under one transaction. Its commit is reached only when all
    // of them have succeeded; an exception leaves copyTable before it.
    TTransaction transaction(current);
    current->Execute("Delete from " + table);
    // The older file's items may share codes: they come over as they are
    // and the index is made unique again afterwards if it can be.
    const std::vector<std::string>& unique = UniqueCodeTables();
    if (std::any_of(unique.begin(), unique.end(), [&](const std::string& t) { return SameText(t, table); }))
        RelaxCodeIndex(current, table);
    if (!common.empty()) {
        const std::string insert = "insert into " + table + " (" + columns + ") values (" + marks + ")";
        std::vector<Variant> values(common.size());
        for (source.First(); !source.Eof(); source.Next()) {
            // One values vector is reused and refilled in column order for each row.
            for (size_t i = 0; i < common.size(); ++i) values[i] = source.FieldByName(common[i])->Value();
            current->Execute(insert, values);
        }
    }
    transaction.Commit();
}

// Copies the settings row with this Id into the running settings; false,
// changing nothing, when the database holds no such row.
bool takeStoredSettings(TADOConnection* c, const Variant& id) {
    // Nulls become defaults: flags read as false, amounts as zero and InDay as 0.
    TRowLookup row(c, "select * from AcctInfo where Id=?", {id});
    if (row.Empty()) return false;
    auto flag = [&](const char* name) { return !row[name]->IsNull() && row[name]->AsBoolean(); };
    auto money = [&](const char* name) { return row[name]->IsNull() ? Currency() : row[name]->AsCurrency(); };
    CorpName = row.Text("CorpName");
    PerFine = money("PerFine");
    PerFine1 = money("PerFine1");
    IfFine = flag("IfFine");
    IfExcced = flag("IfExcced");
    Ifrepeat = flag("Ifrepeat");
    InDay = row["InDay"]->IsNull() ? 0 : row["InDay"]->AsInteger();
    return true;
}

} // namespace

// Kinds run in the order books, periodicals, readers, each in its own transaction. An exception in
// a later kind therefore leaves the codes of the earlier ones stored. Returns the rows filled
// across all kinds.
int RegenerateInputCodes(TADOConnection* c, TInputCodeKinds kinds, const TProgressFn& progress) {
    int filled = 0;
    if (kinds.Books) filled += regenerate(c, booksTable, progress);
    if (kinds.Periodicals) filled += regenerate(c, magzTable, progress);
    if (kinds.Readers) {
        // Resets the bar to the start before the readers' pass.
        if (progress) progress(0, 1);
        filled += regenerate(c, readersTable, progress);
    }
    return filled;
}

// Returns the tables both databases have, matched without regard to case and in older's order.
// Tables starting with QRY, SQLITE_ or MSYS are left out, as are the two schema tables.
std::vector<std::string> UpgradeTables(TADOConnection* current, TADOConnection* older) {
    const std::vector<std::string> now = tableNames(current);
    auto has = [&now](const std::string& name) {
        return std::any_of(now.begin(), now.end(), [&](const std::string& n) { return SameText(n, name); });
    };
    std::vector<std::string> tables;
    for (const std::string& name : tableNames(older)) {
        // rfind(prefix, 0) == 0 is a starts-with test.
        const std::string upper = UpperCase(name);
        if (!has(name) || upper.rfind("QRY", 0) == 0 || upper.rfind("SQLITE_", 0) == 0 || upper.rfind("MSYS", 0) == 0 ||
            upper == "TABLESTRUCTURE" || upper == "MODULETABLE")
            continue;
        // The classification comes over only where the library has no tree
        // of its own yet (none, or the basic classes untouched): a library's
        // own tree is never replaced, and the books that come over must not
        // name classes the tree lacks. An older file without classes leaves
        // the basic ones.
        if (upper == "TYPE" &&
            (tableEmpty(older, name) || !(tableEmpty(current, name) || onlyShippedClasses(current, name))))
            continue;
        // How the classification rule plays out. If older has classes and current holds just the
        // 22 shipped rows, the table is copied. If current has even one class of its own, it is
        // skipped. If older's table is empty, it is always skipped.
        tables.push_back(name);
    }
    return tables;
}

// Tables are copied one at a time. A failure is recorded in Failed and the loop goes on.
// Call-number settling and the schema upgrade then run over whatever was copied, filling
// Duplicates and Renumbered.
TUpgradeResult UpgradeData(TADOConnection* current, TADOConnection* older, const TProgressFn& progress) {
    TUpgradeResult result;
    const std::vector<std::string> tables = UpgradeTables(current, older);
    for (size_t i = 0; i < tables.size(); ++i) {
        // Progress is (tables done, tables) before each copy, and (n, n) at the end.
        if (progress) progress(int(i), int(tables.size()));
        try {
            copyTable(current, older, tables[i]);
            result.Copied.push_back(tables[i]);
        } catch (const Exception&) {
            result.Failed.push_back(tables[i]);
        }
    }
    CallNumbersToSettle(current);
    result.Duplicates = UpgradeSchema(current, &result.Renumbered, progress);
    if (progress) progress(int(tables.size()), int(tables.size()));
    return result;
}

// ---------------------------------------------------------------- the window

TFrmParameter::TFrmParameter(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmParameter");
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetClientWidth(460);
    SetClientHeight(330);

    TBuild b(this);
    // Static cursor over the settings table, connected only when the data module exists.
    ADOQuery1 = b.Add<TADOQuery>("ADOQuery1").Set(&TADOQuery::SetCursorType, ctStatic);
    if (DMData) ADOQuery1->SetConnection(DMData->ADOConnection1);
    ADOQuery1->SQL()->SetText("select * from AcctInfo");
    DataSource1 = b.Add<TDataSource>("DataSource1");
    DataSource1->SetDataSet(ADOQuery1);
    // Connection to the older database. It is opened by SpeedButton2Click and closed in FormClose,
    // with no login prompt.
    adosConnection = b.Add<TADOConnection>("adosConnection");
    adosConnection->SetLoginPrompt(false);
    adosConnection->SetMode(cmShareDenyNone);
    odgSData = b.Add<TOpenDialog>("odgSData");

    PageControl1 = b.Add<TPageControl>("PageControl1").At(8, 8, 444, 272).TabOrder(0);
    auto sheet = [&](const char* name, const char* caption) {
        // Tab sheets are added without a parent and placed on PageControl1 by SetPageControl.
        return static_cast<TTabSheet*>(
            b.In(nullptr).Add<TTabSheet>(name).Set(&TTabSheet::SetPageControl, PageControl1).Caption(caption));
    };
    TabSheet1 = sheet("TabSheet1", "基本设置");
    TabSheet2 = sheet("TabSheet2", "其他设置");
    TabSheet3 = sheet("TabSheet3", "数据升级");

    auto basic = b.In(TabSheet1);
    const TFieldColumn column{20, 76, 330, 21, 3, 50, 14};
    auto bound = [&](const char* label, const char* caption, const char* name, const char* field, int top) {
        TDBEdit* e = basic.Field<TDBEdit>(column, label, caption, name, top);
        e->SetDataSource(DataSource1);
        e->SetDataField(field);
        return e;
    };
    DBEditCorpName = bound("LbCorpName", "名称:", "DBEditCorpName", "CorpName", 16);
    DBEditTel = bound("LbTel", "电话:", "DBEditTel", "Tel", 48);
    DBEditFax = bound("LbFax", "传真:", "DBEditFax", "Fax", 80);
    DBEditAddr = bound("LbAddr", "地址:", "DBEditAddr", "Addr", 112);
    DBEditRemarks = bound("LbRemarks", "备注:", "DBEditRemarks", "Remarks", 144);

    auto other = b.In(TabSheet2);
    auto check = [&](const char* name, const char* caption, const char* field, int top) {
        TDBCheckBox* c = other.Add<TDBCheckBox>(name).Caption(caption).At(24, top, 160, 20);
        c->SetDataSource(DataSource1);
        c->SetDataField(field);
        return c;
    };
    DBChkFine = check("DBChkFine", "是否超期罚款", "IfFine", 16);
    other.Add<TLabel>("LbPerFine").Caption("图书:").At(200, 19);
    EditPerFine = other.Add<TDBNumberEditEh>("EditPerFine").At(240, 16, 90, 21);
    other.Add<TLabel>("LbPerFineUnit").Caption("元/天").At(336, 19);
    other.Add<TLabel>("LbPerFine1").Caption("期刊:").At(200, 51);
    DBNumberEditEh1 = other.Add<TDBNumberEditEh>("DBNumberEditEh1").At(240, 48, 90, 21);
    other.Add<TLabel>("LbPerFine1Unit").Caption("元/天").At(336, 51);
    DBChkExcced = check("DBChkExcced", "逾期不还警告提示", "IfExcced", 84);
    DBChkRepeat = check("DBChkRepeat", "图书重借提示", "Ifrepeat", 112);
    other.Add<TLabel>("LbInDay").Caption("入库时间不超过").At(24, 147);
    EditDay = other.Add<TDBEdit>("EditDay").At(120, 144, 60, 21);
    other.Add<TLabel>("LbInDayUnit").Caption("天,视为新书").At(186, 147);
    // Both fine amounts are edited to four decimal places.
    for (auto [edit, field] : {std::pair{EditPerFine, "PerFine"}, std::pair{DBNumberEditEh1, "PerFine1"}}) {
        edit->SetDataSource(DataSource1);
        edit->SetDataField(field);
        edit->SetDecimalPlaces(4);
    }
    EditDay->SetDataSource(DataSource1);
    EditDay->SetDataField("InDay");
    // The checkbox enables only the book fine's edit.
    DBChkFine->OnClick = [this](TObject* s) { DBChkFineClick(s); };

    auto upgrade = b.In(TabSheet3);
    upgrade.Add<TLabel>("LbPath").Caption("原数据库:").At(16, 19);
    EdtPath = upgrade.Add<TEdit>("EdtPath").At(80, 16, 300, 21).ReadOnly();
    SpeedButton2 = upgrade.Add<TSpeedButton>("SpeedButton2")
                       .Caption("...")
                       .Hint("点击按钮或按+/F5键选择设定数据")
                       .At(384, 15, 26, 23)
                       .OnClick(&TFrmParameter::SpeedButton2Click);
    // Wider than the page on one line: wrapped within it.
    LbUpgrade = upgrade.Add<TLabel>("LbUpgrade")
                    .Set(&TLabel::SetAutoSize, false)
                    .Set(&TLabel::SetWordWrap, true)
                    .Caption("注意:请先选择要升级的旧数据库,然后点击数据升级!(本系统的数据库文件)")
                    .At(16, 42, 380, 34);
    ChkBook = upgrade.Add<TCheckBox>("ChkBook").Caption("图书信息").At(16, 84, 90, 20);
    ChkMagz = upgrade.Add<TCheckBox>("ChkMagz").Caption("期刊信息").At(116, 84, 90, 20);
    ChkReader = upgrade.Add<TCheckBox>("ChkReader").Caption("读者信息").At(216, 84, 90, 20);
    Button1 = upgrade.Add<TButton>("Button1")
                  .Caption("生成拼音五笔")
                  .At(316, 82, 100, 25)
                  .OnClick(&TFrmParameter::Button1Click);
    Pb1 = upgrade.Add<TProgressBar>("Pb1").At(16, 124, 400, 16);
    BitBtn1 =
        upgrade.Add<TBitBtn>("BitBtn1").Caption("数据升级").At(316, 156, 100, 27).OnClick(&TFrmParameter::BitBtn1Click);

    auto [save, close] = b.OkCancel<TButton>({"BtSave", "确认", 280}, {"BtClose", "取消", 368}, 292, 80, 27);
    BtSave = save.OnClick(&TFrmParameter::BtSaveClick);
    BtClose = close.OnClick(&TFrmParameter::BtCloseClick);
    // Closing by any route runs FormClose.
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TFrmParameter::InitForm() {
    TFrmBaseD::InitForm();
    SetCaption("系统设置");
}

void TFrmParameter::FormShow(TObject* Sender) {
    TFrmBaseD::FormShow(Sender);
    // Reloaded on each show, so the window starts from what the database holds now.
    loadSettings();
    PageControl1->SetActivePage(TabSheet1);
    SetActiveControl(DBEditCorpName);
}

void TFrmParameter::loadSettings() {
    // Pending edits are dropped before the reopen. The row is then put in edit state, or in append
    // state when the table is empty, so the bound controls always have a row to write to.
    if (ADOQuery1->State() == dsEdit || ADOQuery1->State() == dsInsert) ADOQuery1->Cancel();
    ADOQuery1->Close();
    ADOQuery1->Open();
    if (ADOQuery1->IsEmpty())
        ADOQuery1->Append();
    else
        ADOQuery1->Edit();
    // Sets the fine edit to match the checkbox, as DBChkFineClick does after each click.
    EditPerFine->SetEnabled(DBChkFine->Checked());
}

void TFrmParameter::FormClose(TObject*, TCloseAction&) {
    // Unconfirmed edits go with the window.
    if (ADOQuery1->State() == dsEdit || ADOQuery1->State() == dsInsert) ADOQuery1->Cancel();
    ADOQuery1->Close();
    // Also drops the older database chosen for an upgrade.
    adosConnection->Close();
}

void TFrmParameter::DBChkFineClick(TObject*) { EditPerFine->SetEnabled(DBChkFine->Checked()); }

void TFrmParameter::BtSaveClick(TObject*) {
    const bool editing = ADOQuery1->State() == dsEdit || ADOQuery1->State() == dsInsert;
    // UpdateRecord moves what the controls hold into the fields, so the check below sees the typed
    // value.
    if (editing) ADOQuery1->UpdateRecord();
    // A blank day count is allowed; only a negative one is refused. The refusal opens its tab and
    // focuses the field.
    if (TField* days = ADOQuery1->FieldByName("InDay"); !days->IsNull() && days->AsInteger() < 0) {
        ShowInfoBox("入库天数不能为负数,请重新输入!");
        PageControl1->SetActivePage(TabSheet2);
        if (EditDay->CanFocus()) EditDay->SetFocus();
        return;
    }
    // The running settings are what the database holds after the save, never
    // what the window shows: a row renumbered or removed behind the window
    // takes no update, and the program must not fine by values nobody stored.
    bool saved = true;
    try {
        if (editing) ADOQuery1->Post();
    } catch (const Exception&) {
        saved = false;
    }
    // Success needs both the post and a fresh read of the row by its Id. If either fails, the
    // window stays open and the running settings stay as they were.
    if (!saved || !takeStoredSettings(DMData->ADOConnection1, ADOQuery1->FieldByName("Id")->Value())) {
        ShowInfoBox("存盘失败！系统设置没有保存,请关闭后重新打开系统设置。");
        return;
    }
    Close();
}

void TFrmParameter::BtCloseClick(TObject*) { Close(); }

// Regenerates the checked kinds. With none checked it still ends in the success message, having
// filled nothing.
void TFrmParameter::Button1Click(TObject*) {
    const TInputCodeKinds kinds{ChkBook->Checked(), ChkMagz->Checked(), ChkReader->Checked()};
    Screen->SetCursor(crHourGlass);
    try {
        RegenerateInputCodes(DMData->ADOConnection1, kinds, [this](int position, int max) {
            // The max is at least 1, so an empty table's (0, 0) call still gives the bar a range.
            Pb1->SetMax(std::max(max, 1));
            Pb1->SetPosition(position);
            // Lets the window repaint during the long pass.
            Application->ProcessMessages();
        });
    } catch (const Exception&) {
        Screen->SetCursor(crDefault);
        // Kinds finished before the exception keep their codes.
        ShowInfoBox("生成不成功!");
        return;
    }
    Screen->SetCursor(crDefault);
    ShowMessage("生成成功!");
}

void TFrmParameter::SpeedButton2Click(TObject*) {
    odgSData->SetTitle("选择原账套数据库");
    odgSData->SetFilter("本系统数据库 (*.dat;*.mdb)|*.dat;*.mdb|所有文件 (*.*)|*.*");
    // The file is accepted only if the connection opens on it. On failure the path is cleared and
    // the connection stays closed, so BitBtn1Click will not upgrade.
    if (!odgSData->Execute()) return;
    const std::string file = odgSData->FileName();
    EdtPath->SetText(file);
    adosConnection->Close();
    adosConnection->SetConnectionString(ConnectionStringFor(file));
    try {
        adosConnection->Open();
    } catch (const Exception&) {
        EdtPath->SetText("");
        ShowInfoBox("此文件不是本系统的数据库,不能升级!");
    }
}

void TFrmParameter::BitBtn1Click(TObject*) {
    // The question is asked before checking that a source database is open.
    if (Application->MessageBox("是否要升级。", "询问", MB_OKCANCEL) != IDOK) return;
    if (!adosConnection->Connected()) {
        ShowMessage("请设置右边的原账套数据库");
        return;
    }
    Screen->SetCursor(crHourGlass);
    const TUpgradeResult result = UpgradeData(DMData->ADOConnection1, adosConnection, [this](int position, int max) {
        Pb1->SetMax(std::max(max, 1));
        Pb1->SetPosition(position);
        Application->ProcessMessages();
    });
    Screen->SetCursor(crDefault);
    // The copy numbers the settings row afresh: the window edits the row
    // the database now holds, not the one it read before.
    if (std::any_of(result.Copied.begin(), result.Copied.end(),
                    [](const std::string& t) { return SameText(t, "AcctInfo"); }))
        loadSettings();
    // Failed tables are named on one line, joined by commas, for example "Bookinfo,Readerinfo" for
    // two failures.
    if (result.Failed.empty()) {
        ShowInfoBox("数据升级成功!");
    } else {
        std::string failed;
        for (const std::string& t : result.Failed) failed += (failed.empty() ? "" : ",") + t;
        ShowInfoBox("以下数据表升级不成功,保持原样: " + failed);
    }
    // The renumbering text is shown exactly as UpgradeSchema produced it.
    if (!result.Renumbered.empty()) ShowInfoBox(result.Renumbered);
    // Shown only when DuplicateCodesMessage returns text for the duplicates found.
    if (const std::string duplicates = DuplicateCodesMessage(result.Duplicates); !duplicates.empty())
        ShowInfoBox(duplicates);
}
