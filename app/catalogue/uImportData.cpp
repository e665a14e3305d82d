// The import wizard; see uImportData.h.
//
// Pages, and what moves between them:
//
//   ImportType ──下一步 (file read)──► PreData ──下一步──► SetField ──下一步──► import, close
//        ▲                               │   ▲                │
//        └───────────上一步──────────────┘   └─────上一步─────┘
//
// Going back never reads the file again: what was read stays in the
// import table until the next 下一步 on the source page.
#include "app/catalogue/uImportData.h"

#include "ADODB.h"
#include "Build.h"
#include "ComCtrls.h"
#include "DB.h"
#include "DatabaseErrorText.h"
#include "ScopeExit.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/BookRules.h"
#include "app/catalogue/Catalogue.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/VqMemTable.h"
#include "vq/controls/VqEdits.h"
#include "vq/controls/VqStdCtrls.h"
#include "vq/data/VqTableCopy.h"
#include "vq/data/VqTextUtils.h"
#include "vq/grid/VQDBGrid.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace {

constexpr const char* kImportType = "ImportType";
constexpr const char* kPreData = "PreData";
constexpr const char* kSetField = "SetField";
constexpr const char* kDigits = "0123456789";

// Grids and lists the program has always shown these fields of: the
// stock and order position columns are the list's own bookkeeping.
bool neverImported(const std::string& field) {
    return AnsiSameText(field, "ItemIndex") || AnsiSameText(field, "StockIndex");
}

bool blank(const std::string& s) { return Trim(s).empty(); }

// One mapping row that names a column of the target.
struct Mapped {
    std::string column; // the target's own spelling
    TFieldType type = ftString;
    int size = 0;
    std::string prefix;
    TField* source = nullptr; // nullptr: the source has no such column
    std::string fallback;
    bool regDate = false;
};

// The text a mapping row gives for the current source record: the source
// value (a registration date's day serial written as a date), the prefix
// before it, the default when that leaves nothing. False when a
// registration date is neither a day serial nor a date.
bool mappedText(const Mapped& m, std::string& out) {
    std::string v = m.source && !m.source->IsNull() ? m.source->AsString() : std::string();
    if (m.regDate && !blank(v)) {
        const std::string t = Trim(v);
        int serial = 0;
        TDateTime day;
        if (TryStrToInt(t, serial))
            v = FormatDateTime("yyyy-mm-dd", TDateTime(serial));
        else if (TryStrToDate(t, day))
            v = FormatDateTime("yyyy-mm-dd", day);
        else
            return false;
    }
    v = m.prefix + v;
    if (blank(v)) v = m.fallback;
    out = v;
    return true;
}

bool isTrue(const std::string& t, bool& value) {
    if (t == "是" || t == "1") return value = true, true;
    if (t == "否" || t == "0") return value = false, true;
    if (AnsiSameText(t, "T") || AnsiSameText(t, "Y")) return value = true, true;
    if (AnsiSameText(t, "F") || AnsiSameText(t, "N")) return value = false, true;
    return TryStrToBool(t, value);
}

// The text within a column of `size` characters, the measure the editors'
// boxes hold a column to (0: no limit); `cut` tells whether it lost any.
std::string withinColumn(const std::string& text, int size, bool& cut) {
    cut = size > 0 && Utf8Length(text) > size;
    return cut ? Utf8Copy(text, 1, size) : text;
}

// The text as a value of the column's type: text within the column's width
// (`cut` set when it had to be cut), whole numbers, money as the exact
// decimal, dates, yes/no. False when the column cannot hold it.
bool typedValue(const Mapped& m, const std::string& text, Variant& out, bool& cut) {
    const std::string t = Trim(text);
    cut = false;
    switch (m.type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
        out = withinColumn(text, m.size, cut);
        return true;
    case ftMemo:
    case ftFmtMemo: out = text; return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: {
        int64_t n = 0;
        if (!TryStrToInt64(t, n)) return false;
        out = static_cast<long long>(n);
        return true;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        Currency c;
        if (!TryStrToCurr(t, c)) return false;
        out = c;
        return true;
    }
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        TDateTime d;
        if (!TryStrToDate(t, d) && !TryStrToDateTime(t, d)) return false;
        out = d;
        return true;
    }
    case ftBoolean: {
        bool b = false;
        if (!isTrue(t, b)) return false;
        out = b;
        return true;
    }
    default: return false; // pictures and other binary columns take no text
    }
}

// A workbook by its first bytes: a zip (.xlsx) or a compound file (.xls).
bool looksLikeWorkbook(const std::string& file) {
    std::string head(8, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), 8);
    head.resize(size_t(in.gcount()));
    return head.compare(0, 4, "PK\x03\x04") == 0 || head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

bool wholeRecordBlank(TDataSet* source) {
    for (int i = 0; i < source->FieldCount(); ++i) {
        TField* f = source->Fields().Fields(i);
        if (!f->IsNull() && !blank(f->AsString())) return false;
    }
    return true;
}

} // namespace

std::string ImportKeyColumn(const std::string& targetTable) {
    static const std::pair<const char*, const char*> keys[] = {
        {"BookInfo", "Code"}, {"BookInfoPre", "Name"}, {"ReaderInfo", "Code"},
        {"MagzInfo", "Code"}, {"Bookshort", "Code"},   {"MagzOrder", "Code"},
    };
    for (const auto& [table, key] : keys)
        if (AnsiSameText(targetTable, table)) return key;
    return "";
}

namespace {
// " (第 3,7 条)", at most twenty numbers.
std::string rowNumbers(const std::vector<int>& rows) {
    if (rows.empty()) return "";
    std::string text = "(第 ";
    for (size_t i = 0; i < rows.size() && i < 20; ++i) text += (i ? "," : "") + IntToStr(rows[i]);
    return text + (rows.size() > 20 ? ",... 条)" : " 条)");
}
} // namespace

std::string ImportResultMessage(const TImportResult& r) {
    std::string text = std::string(r.StoppedAt ? "导入未完成" : "导入完成") + ": 新增 " + IntToStr(r.Inserted) +
                       " 条, 更新 " + IntToStr(r.Updated) + " 条。";
    if (r.SkippedExisting)
        text += "\n跳过 " + IntToStr(r.SkippedExisting) + " 条关键字段重复的记录(已存在,未选择覆盖)。";
    if (r.SkippedBlankKey)
        text += "\n跳过 " + IntToStr(r.SkippedBlankKey) + " 条关键字段为空的记录" + rowNumbers(r.BlankKeyRows) + "。";
    if (r.Failed)
        text += "\n跳过 " + IntToStr(r.Failed) + " 条无法写入的记录" + rowNumbers(r.FailedRows) +
                "(数据与字段类型不符或被数据库拒绝)。";
    if (r.Cut)
        text += "\n" + IntToStr(r.Cut) + " 条记录的文字超过字段的长度,已截断" + rowNumbers(r.CutRows) + "。";
    if (r.Renumbered) {
        text += "\n" + IntToStr(r.Renumbered) + " 条记录的索书号已是其他书目的索书号,已另行编号" +
                rowNumbers(r.RenumberedRows) + ":";
        for (const auto& [row, note] : r.RenumberedNotes)
            text += "\n  第 " + IntToStr(row) + " 条: " + CallNumberNoteText(note);
        if (size_t(r.Renumbered) > r.RenumberedNotes.size()) text += "\n  ...";
    }
    if (r.Exhausted)
        text += "\n跳过 " + IntToStr(r.Exhausted) + " 条无法编索书号的记录" + rowNumbers(r.ExhaustedRows) + ": " +
                r.ExhaustedText;
    if (r.Unfiled)
        text +=
            "\n跳过 " + IntToStr(r.Unfiled) + " 条索书号有误的记录" + rowNumbers(r.UnfiledRows) + ": " + r.UnfiledText;
    if (r.StoppedAt) text += "\n导入在第 " + IntToStr(r.StoppedAt) + " 条处中断,此后的记录没有导入: " + r.StoppedText;
    return text;
}

TImportResult UpsertByKey(TADOConnection* c, const std::string& table, const std::string& key, TDataSet* source,
                          TDataSet* mapping, bool overwrite, const std::function<void(int, int)>& progress,
                          TDateTime registered, const TImportPortion& portion) {
    TImportResult result;
    // The table name goes into the statements as it is, so only the
    // wizard's own targets are taken.
    if (ImportKeyColumn(table).empty()) throw EDatabaseError("不能导入到表 " + table);

    // The target's columns, their types and widths.
    TADOQuery meta;
    meta.SetConnection(c);
    meta.SQL()->SetText("select * from " + table + " where 1=0");
    meta.Open();
    TField* keyField = meta.FindField(key);
    if (!keyField) throw EDatabaseError("表 " + table + " 没有关键字段 " + key);
    // The key's name as the table spells it outlives meta's fields, which
    // its Close frees before the rows are read.
    const std::string keyColumn = keyField->FieldName();

    // A target with a name and its input codes gets the codes the editors'
    // saves give that name; the codes follow the name, never the sheet.
    struct CodeColumn {
        std::string column;
        int size = 0;
    };
    std::vector<CodeColumn> codeColumns;
    TField* nameField = meta.FindField("Name");
    for (const char* name : {"Py", "Wbh", "Wb"})
        if (TField* f = meta.FindField(name)) codeColumns.push_back({f->FieldName(), f->Size()});
    if (!nameField || codeColumns.size() != 3) codeColumns.clear();
    std::optional<TInputCodeDictionary> dictionary;
    if (!codeColumns.empty()) dictionary.emplace();
    auto isCodeColumn = [&](const std::string& column) {
        return std::any_of(codeColumns.begin(), codeColumns.end(),
                           [&](const CodeColumn& code) { return code.column == column; });
    };

    std::vector<Mapped> columns;
    int keyIndex = -1;
    for (mapping->First(); !mapping->Eof(); mapping->Next()) {
        TField* target = meta.FindField(mapping->FieldByName("FieldName")->AsString());
        if (!target || isCodeColumn(target->FieldName())) continue;
        Mapped m;
        m.column = target->FieldName();
        m.type = target->DataType();
        m.size = target->Size();
        m.prefix = mapping->FieldByName("PreValue")->AsString();
        const std::string from = mapping->FieldByName("SFieldName")->AsString();
        m.source = from.empty() || !source->Active() ? nullptr : source->FindField(from);
        m.fallback = mapping->FieldByName("DefaultValue")->AsString();
        m.regDate = AnsiSameText(m.column, "RegDate");
        // A column named twice takes the later row, as writing them in
        // order would.
        auto same = std::find_if(columns.begin(), columns.end(), [&](const Mapped& o) { return o.column == m.column; });
        if (same != columns.end()) {
            *same = m;
        } else {
            columns.push_back(m);
        }
    }
    int nameIndex = -1;
    // The call-number columns of the catalogue: what a sheet writes there is
    // a number brought from outside, which the catalogue's rule settles as
    // it settles a transferred one, read as the spine reads it.
    int sortCodeIndex = -1, sortNumIndex = -1, scodeIndex = -1, isbnIndex = -1;
    const bool catalogue = AnsiSameText(table, "BookInfo");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].column == keyColumn) keyIndex = int(i);
        if (nameField && columns[i].column == nameField->FieldName()) nameIndex = int(i);
        if (!catalogue) continue;
        if (AnsiSameText(columns[i].column, "SortCode")) sortCodeIndex = int(i);
        if (AnsiSameText(columns[i].column, "SortNum")) sortNumIndex = int(i);
        if (AnsiSameText(columns[i].column, "Scode")) scodeIndex = int(i);
        if (AnsiSameText(columns[i].column, "BookIsbn")) isbnIndex = int(i);
    }
    if (keyIndex < 0 || !columns[size_t(keyIndex)].source) {
        result.KeyMapped = false;
        return result;
    }
    TField* regDateField = registered.Val != 0 ? meta.FindField("RegDate") : nullptr;
    const std::string regDateColumn = regDateField ? regDateField->FieldName() : std::string();
    meta.Close();
    auto isCallNumber = [&](size_t i) {
        return int(i) == sortCodeIndex || int(i) == sortNumIndex || int(i) == scodeIndex;
    };

    const int total = source->Active() ? source->RecordCount() : 0;
    // Walking the records must not repaint a grid showing them at every one.
    if (source->Active()) source->DisableControls();
    ScopeExit shown([&] {
        if (source->Active()) source->EnableControls();
    });
    // The numbers the sheet brings, kept for their rows: a number made for
    // a row whose own gives way passes them.
    TKeptNumbers kept;
    if (catalogue && (scodeIndex >= 0 || sortNumIndex >= 0) && source->Active()) {
        auto cell = [&](int index) {
            std::string text;
            if (index >= 0) mappedText(columns[size_t(index)], text);
            return text;
        };
        for (source->First(); !source->Eof(); source->Next())
            kept.Add(cell(scodeIndex), cell(sortCodeIndex), cell(sortNumIndex));
    }

    // The write lock is taken in portions, each row whole, and let go
    // between them: a desk saving meanwhile waits one portion, not the
    // whole import. The counts stand as of the last portion written, so a
    // portion that cannot be written is not counted.
    TImportResult asWritten = result;
    bool open = false, anyWritten = false;
    auto portionStart = std::chrono::steady_clock::now();
    ScopeExit rollback([&] {
        try {
            if (open) c->RollbackTrans();
        } catch (const Exception&) {}
    });
    auto begin = [&] {
        c->BeginTrans();
        open = true;
        portionStart = std::chrono::steady_clock::now();
    };
    auto commit = [&] {
        c->CommitTrans();
        open = false;
        asWritten = result;
        anyWritten = true;
    };
    begin();
    int done = 0;
    int portionFirstRow = 1;
    auto fail = [&] {
        ++result.Failed;
        result.FailedRows.push_back(done);
    };
    auto noteCut = [&](bool cut) {
        if (!cut) return;
        ++result.Cut;
        result.CutRows.push_back(done);
    };
    // The columns a row writes and their values, in the mapping's order.
    std::vector<std::string> written;
    std::vector<Variant> values;
    if (source->Active()) source->First();
    try {
        for (; source->Active() && !source->Eof(); source->Next()) {
            if (std::chrono::steady_clock::now() - portionStart >= portion.Hold) {
                commit();
                std::this_thread::sleep_for(portion.Pause);
                portionFirstRow = done + 1;
                begin();
            }
            ++done;
            if (progress) progress(done, total);
            // Rows past the end of the data (a sheet read to its estimated
            // row count) are no records at all.
            if (wholeRecordBlank(source)) continue;

            const Mapped& keyMap = columns[size_t(keyIndex)];
            std::string keyText;
            Variant keyValue;
            if (!mappedText(keyMap, keyText)) {
                fail();
                continue;
            }
            if (blank(keyText)) {
                ++result.SkippedBlankKey;
                result.BlankKeyRows.push_back(done);
                continue;
            }
            // A key cut to its column would name another record: the row is
            // refused instead.
            bool keyCut = false;
            if (!typedValue(keyMap, Trim(keyText), keyValue, keyCut) || keyCut) {
                fail();
                continue;
            }
            // The first row that carries the key, looked up on the key's
            // index: a key repeated in the source finds the row its first
            // occurrence made.
            std::optional<int64_t> found;
            {
                TRowLookup row(c, "select min(rowid) as ImportRowId from " + table + " where " + keyColumn + "=?",
                               {keyValue});
                if (!row["ImportRowId"]->IsNull()) found = row["ImportRowId"]->AsLargeInt();
            }
            if (found && !overwrite) {
                ++result.SkippedExisting;
                continue;
            }

            written.clear();
            values.clear();
            auto add = [&](const std::string& column, const Variant& value) {
                written.push_back(column);
                values.push_back(value);
            };
            bool ok = true;
            bool dated = false;
            bool cut = false;
            bool classWritten = false, numbered = false, scodeWritten = false;
            // The copy as the sheet gives it, for its call number.
            TShelfMark mark;
            std::string name, isbn;
            for (size_t i = 0; i < columns.size() && ok; ++i) {
                Variant v;
                if (int(i) == keyIndex) {
                    v = keyValue;
                } else {
                    std::string text;
                    if (!mappedText(columns[i], text)) {
                        ok = false;
                        break;
                    }
                    Mapped m = columns[i];
                    if (isCallNumber(i)) {
                        text = SpineText(text);
                        // Cut, a number would be another: the rule refuses one
                        // too wide instead.
                        if (int(i) == scodeIndex) m.size = 0;
                    }
                    // Blank values never overwrite what the row holds.
                    if (blank(text)) continue;
                    // An ISBN's digits are kept whole, whatever else goes.
                    if (int(i) == isbnIndex && m.size > 0)
                        if (auto whole = IsbnWithinColumn(text, size_t(m.size))) text = *whole;
                    bool cutHere = false;
                    if (!typedValue(m, text, v, cutHere)) {
                        ok = false;
                        break;
                    }
                    cut = cut || cutHere;
                    classWritten = classWritten || int(i) == sortCodeIndex;
                    numbered = numbered || int(i) == scodeIndex || int(i) == sortNumIndex;
                    scodeWritten = scodeWritten || int(i) == scodeIndex;
                }
                if (int(i) == sortCodeIndex) mark.SortCode = v.AsString();
                if (int(i) == sortNumIndex) mark.SortNum = v.AsString();
                if (int(i) == scodeIndex) mark.Scode = v.AsString();
                if (int(i) == nameIndex) name = v.AsString();
                if (int(i) == isbnIndex) isbn = v.AsString();
                add(columns[i].column, v);
                if (columns[i].regDate) dated = true;
                if (int(i) == nameIndex && dictionary) {
                    std::string codes[3];
                    dictionary->Build(v.AsString(), codes[0], codes[1], codes[2]);
                    for (size_t k = 0; k < 3; ++k) {
                        // The codes follow the name: cutting them loses
                        // nothing the sheet gave, so it goes unsaid.
                        bool codeCut = false;
                        add(codeColumns[k].column, withinColumn(codes[k], codeColumns[k].size, codeCut));
                    }
                }
            }
            if (!ok) {
                fail();
                continue;
            }
            // A running number without a call number is the sheet's number:
            // the one the copy held is outdated by it.
            if (numbered && !scodeWritten) add("Scode", std::string());
            // Every copy of the catalogue written is settled: an overwritten
            // copy may now be of another title or class, and a copy without a
            // number in the sheet takes the one its title has. Only a number
            // the sheet gives is numbered afresh when it must give way.
            TSettling settling;
            settling.NumberUnnumbered = numbered;
            settling.Brought = numbered;
            settling.Kept = &kept;
            std::optional<TCallNumberNote> note;
            // An overwritten copy is written, then numbered, as one: a number
            // that cannot be filed takes back the row's write.
            const bool guarded = catalogue && found;
            if (guarded) c->Execute("savepoint ImportRow");
            try {
                if (found) {
                    if (classWritten && !numbered)
                        settling.FormerClass =
                            TRowLookup(c, "select SortCode from Bookinfo where rowid=?", {Variant(*found)})
                                .Text("SortCode");
                    std::string sets;
                    for (const std::string& column : written) sets += (sets.empty() ? "" : ",") + column + "=?";
                    values.emplace_back(static_cast<long long>(*found));
                    c->Execute("update " + table + " set " + sets + " where rowid=?", values);
                    if (catalogue) SettleCallNumber(c, *found, settling, &note);
                } else {
                    // A new copy is registered on the business day, as the
                    // editors register it, so the day's intake lists it.
                    if (!regDateColumn.empty() && !dated) add(regDateColumn, TDateTime(int(registered)));
                    // A new copy is numbered before it is written, and
                    // written once.
                    if (catalogue) {
                        const TShelfMark given = DueCallNumber(c, mark, name, isbn, 0, settling, &note);
                        const std::pair<const char*, const std::string*> filed[] = {
                            {"SortCode", &given.SortCode}, {"SortNum", &given.SortNum}, {"Scode", &given.Scode}};
                        for (const auto& [column, value] : filed) {
                            const auto at = std::find_if(written.begin(), written.end(),
                                                         [&](const std::string& w) { return AnsiSameText(w, column); });
                            if (at != written.end()) {
                                values[size_t(at - written.begin())] = *value;
                            } else if (!value->empty()) {
                                add(column, *value);
                            }
                        }
                    }
                    std::string names, marks;
                    for (const std::string& column : written) {
                        names += (names.empty() ? "" : ",") + column;
                        marks += marks.empty() ? "?" : ",?";
                    }
                    c->Execute("insert into " + table + " (" + names + ") values (" + marks + ")", values);
                }
                if (note) {
                    ++result.Renumbered;
                    result.RenumberedRows.push_back(done);
                    if (result.RenumberedNotes.size() < 5) result.RenumberedNotes.emplace_back(done, *note);
                }
                if (guarded) c->Execute("release ImportRow");
                if (found)
                    ++result.Updated;
                else
                    ++result.Inserted;
                noteCut(cut);
            } catch (const ECallNumberRefused& e) {
                if (guarded) {
                    c->Execute("rollback to ImportRow");
                    c->Execute("release ImportRow");
                }
                const bool exhausted = dynamic_cast<const ECallNumberExhausted*>(&e) != nullptr;
                int& count = exhausted ? result.Exhausted : result.Unfiled;
                std::vector<int>& rows = exhausted ? result.ExhaustedRows : result.UnfiledRows;
                std::string& reason = exhausted ? result.ExhaustedText : result.UnfiledText;
                ++count;
                rows.push_back(done);
                if (reason.empty()) reason = e.Message;
            } catch (const EDatabaseError&) {
                if (guarded) {
                    c->Execute("rollback to ImportRow");
                    c->Execute("release ImportRow");
                }
                fail();
            }
        }
        commit();
    } catch (const EDatabaseError& e) {
        // Nothing written yet: the import did nothing, and says so as before.
        if (!anyWritten) throw;
        if (open) {
            open = false;
            try {
                c->RollbackTrans();
            } catch (const Exception&) {}
        }
        result = asWritten;
        result.StoppedAt = portionFirstRow;
        result.StoppedText = ErrorText(e);
    }
    return result;
}

// ------------------------------------------------------------------ window

TFrmImportData::TFrmImportData(TComponent* AOwner) : TFrmDlgBase(AOwner) {
    SetName("FrmImportData");
    SetCaption("数据导入");
    SetBorderStyle(bsDialog);
    SetClientWidth(620);
    SetClientHeight(440);
    OnShow = [this](TObject* s) { FormShow(s); };
    // Closing while a file is read asks the reading to stop; the window
    // closes once it has.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (!reading_) return;
        cancelled_ = closeWanted_ = true;
        canClose = false;
    };

    TBuild b(this);
    auto* bottom = b.Add<TPanel>("PnlBottom").Align(alBottom).Height(44).Caption("").Get();
    auto bar = b.In(bottom);
    Process = bar.Add<TProgressBar>("Process").At(12, 14, 250, 16);
    BtnPre = bar.Add<TVQBitBtn>("BtnPre").Caption("<<上一步").At(300, 9, 96, 26).OnClick(&TFrmImportData::BtnPreClick);
    BtnNext =
        bar.Add<TVQBitBtn>("BtnNext").Caption("下一步>>").At(404, 9, 96, 26).OnClick(&TFrmImportData::BtnNextClick);
    BtnCancel =
        bar.Add<TVQBitBtn>("BtnCancel").Caption("取消").At(508, 9, 96, 26).OnClick(&TFrmImportData::BtnCancelClick);

    Notebook = b.Add<TNotebook>("Notebook").Align(alClient);
    for (const char* page : {kImportType, kPreData, kSetField}) Notebook->Pages()->Add(page);
    for (int i = 0; i < 3; ++i) Notebook->Page(i)->SetName(std::string("Page") + Notebook->Pages()->Strings(i));
    // Reading order: the page, then the buttons under it.
    Notebook->SetTabOrder(bottom->TabOrder());

    // Source page.
    auto src = b.In(Notebook->Page(0));
    LbFile = src.Add<TVQLabel>("LbFile").Caption("选择源文件:").At(24, 28);
    EdtFile = src.Add<TVQEdit>("EdtFile").At(110, 24, 470, 21).TabOrder(0);
    EdtFile->SetDataType(edtFind);
    EdtFile->OnButtonClick = [this](TObject* s) { EdtFileButtonClick(s); };
    auto* kinds = src.Add<TGroupBox>("GbSource").Caption("源文件类型").At(24, 64, 556, 56).TabOrder(1).Get();
    auto k = b.In(kinds);
    RbBtnExcel = k.Add<TRadioButton>("RbBtnExcel").Caption("Excel").At(16, 22, 70, 20).Checked();
    RbBtnWord = k.Add<TRadioButton>("RbBtnWord").Caption("Word").At(96, 22, 70, 20).Enabled(false);
    RbBtnHtml = k.Add<TRadioButton>("RbBtnHtml").Caption("HTML").At(176, 22, 70, 20).Enabled(false);
    RbBtnTxt = k.Add<TRadioButton>("RbBtnTxt").Caption("Txt").At(256, 22, 60, 20).Enabled(false);
    RbBtndbf = k.Add<TRadioButton>("RbBtndbf").Caption("DBF").At(326, 22, 60, 20);
    RBtnDefault = k.Add<TRadioButton>("RBtnDefault").Caption("本系统格式").At(396, 22, 110, 20);
    auto* sheet = src.Add<TGroupBox>("GbSheet").Caption("Excel参数").At(24, 136, 556, 96).TabOrder(2).Get();
    auto p = b.In(sheet);
    const TFieldColumn left{16, 96, 80};
    const TFieldColumn right{296, 376, 80};
    auto digits = [](TVQEdit* e, const char* text) {
        e->SetValidChars(kDigits);
        e->SetText(text);
        return e;
    };
    EdtFirstRow = digits(p.Field<TVQEdit>(left, "LbFirstRow", "开始行：", "EdtFirstRow", 24).TabOrder(0), "1");
    EdtRows = digits(p.Field<TVQEdit>(right, "LbRows", "估计行数:", "EdtRows", 24).TabOrder(1), "30");
    EdtFirstCol = digits(p.Field<TVQEdit>(left, "LbFirstCol", "开始列：", "EdtFirstCol", 56).TabOrder(2), "1");
    EdtCols = digits(p.Field<TVQEdit>(right, "LbCols", "估计列数：", "EdtCols", 56).TabOrder(3), "20");

    tblImportData = b.Add<TVqMemTable>("tblImportData");
    dsImportData = b.Add<TDataSource>("dsImportData");
    dsImportData->SetDataSet(tblImportData);
    tblSetFields = b.Add<TVqMemTable>("tblSetFields");
    for (auto [name, size] : {std::pair{"FieldName", 30}, {"CFieldName", 30}, {"PreValue", 20}, {"SFieldName", 30},
                              {"DefaultValue", 30}})
        tblSetFields->FieldDefs().Add(name, ftString, size, false);
    tblSetFields->CreateTable();
    tblSetFields->Open();
    dsSetFields = b.Add<TDataSource>("dsSetFields");
    dsSetFields->SetDataSet(tblSetFields);

    // Preview page.
    dbgImportdata = b.In(Notebook->Page(1))
                        .Add<TVQDBGrid>("dbgImportdata")
                        .Align(alClient)
                        .ReadOnly()
                        .Set(&TVQDBGrid::SetDataSource, dsImportData);

    // Mapping page.
    auto map = b.In(Notebook->Page(2));
    auto* tools = map.Add<TPanel>("PnlSetTools").Align(alTop).Height(36).Caption("").Get();
    auto t = b.In(tools);
    BtnSave = t.Add<TVQBitBtn>("BtnSave").Caption("保存模板").At(12, 5, 90, 26).OnClick(&TFrmImportData::BtnSaveClick);
    BtnDelete =
        t.Add<TVQBitBtn>("BtnDelete").Caption("删除模板").At(110, 5, 90, 26).OnClick(&TFrmImportData::BtnDeleteClick);
    ckbUpdate = t.Add<TVQCheckBox>("ckbUpdate").Caption("覆盖").At(220, 8, 80, 20);
    dbgSetFields = map.Add<TVQDBGrid>("dbgSetFields")
                       .Align(alClient)
                       .Set(&TVQDBGrid::SetDataSource, dsSetFields)
                       .Columns({{"FieldName", "字段名称", 100},
                                 {"CFieldName", "字段描述", 150},
                                 {"PreValue", "前导码", 90},
                                 {"SFieldName", "导入字段", 150},
                                 {"DefaultValue", "默认值", 120}});
    // The mapping has one row per target column: no rows added or removed.
    TVQDBGridOptions options = dbgSetFields->Options();
    options >> TVQDBGridOption::dgAllowAdd >> TVQDBGridOption::dgAllowDelete << TVQDBGridOption::dgEditing;
    // Tab leaves the grids for the wizard's buttons; Enter and the arrows
    // move between cells.
    options >> TVQDBGridOption::dgTabs;
    dbgSetFields->SetOptions(options);
    dbgImportdata->SetOptions(dbgImportdata->Options() >> TVQDBGridOption::dgTabs);
    dbgSetFields->Columns()->Items(0)->SetVisible(false);

    OpenDialog1 = b.Add<TOpenDialog>("OpenDialog1");
}

void TFrmImportData::FormShow(TObject* Sender) {
    TFrmBase::FormShow(Sender);
    Notebook->SetActivePage(kImportType);
    TemplateFile = ExeDir() + "bmp/" + (Grid && Grid->Owner() ? Grid->Owner()->Name() : std::string()) + "-" +
                   (Grid ? Grid->Name() : std::string());
    LoadImportTemplate();
    if (EdtFile->CanFocus()) EdtFile->SetFocus();
}

void TFrmImportData::LoadImportTemplate() {
    tblSetFields->EmptyTable();
    if (FileExists(TemplateFile)) {
        try {
            tblSetFields->LoadFromFile(TemplateFile);
            tblSetFields->First();
            return;
        } catch (const Exception& e) {
            tblSetFields->EmptyTable();
            ShowInfoBox("导入模板无法读取,已改用默认设置: " + e.Message);
        }
    }
    TDataSet* data = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!data) return;
    tblSetFields->DisableControls();
    for (int i = 0; i < data->FieldCount(); ++i) {
        TField* f = data->Fields().Fields(i);
        if (neverImported(f->FieldName())) continue;
        TVQColumn* column = Grid->FindColumnByFieldName(f->FieldName());
        if (!column) continue;
        tblSetFields->Append();
        tblSetFields->FieldByName("FieldName")->SetAsString(f->FieldName());
        tblSetFields->FieldByName("CFieldName")->SetAsString(column->Title()->GetCaption());
        tblSetFields->Post();
    }
    tblSetFields->First();
    tblSetFields->EnableControls();
}

void TFrmImportData::EdtFileButtonClick(TObject*) {
    OpenDialog1->SetTitle("选择源文件");
    OpenDialog1->SetFilter("Excel文件 (*.xls;*.xlsx)|*.xls;*.xlsx|dBase文件 (*.dbf)|*.dbf|所有文件 (*.*)|*.*");
    if (OpenDialog1->Execute()) EdtFile->SetText(OpenDialog1->FileName());
}

bool TFrmImportData::loadOwnExport(const std::string& file) {
    int rows = 0, columns = 0;
    try {
        const TVqSheet sheet = ReadSheet(file, {}, readProgress());
        rows = std::max(0, sheet.RowCount() - 1);
        // The export packs its columns from the first: the last caption
        // ends them.
        for (int col = 1, blanks = 0; blanks < 16; ++col) {
            if (blank(std::string(sheet.Cell(1, col).text))) {
                ++blanks;
            } else {
                columns = col;
                blanks = 0;
            }
        }
    } catch (const EVqSheetCancelled&) {
        return false;
    } catch (const EVqSheetRefused& e) {
        // A workbook, but one the reader will not take: say why.
        ShowInfoBox(SheetRefusedMessage(e.Message));
        return false;
    } catch (const Exception&) {
        columns = 0;
    }
    if (columns == 0) {
        ShowInfoBox("文件不是本系统导出的Excel文件：" + file);
        return false;
    }
    // A refused sheet leaves the table closed: nothing of it is mapped.
    if (!ExcelToMemTable(file, 1, 1, columns - 1, rows, tblImportData, readProgress()) || !tblImportData->Active())
        return false;
    tblSetFields->CheckBrowseMode();
    tblSetFields->DisableControls();
    for (tblSetFields->First(); !tblSetFields->Eof(); tblSetFields->Next()) {
        TField* source = tblSetFields->FieldByName("SFieldName");
        if (!blank(source->AsString())) continue;
        TField* column = tblImportData->FindField(tblSetFields->FieldByName("CFieldName")->AsString());
        if (!column) continue;
        tblSetFields->Edit();
        source->SetAsString(column->FieldName());
        tblSetFields->Post();
    }
    tblSetFields->First();
    tblSetFields->EnableControls();
    return true;
}

bool TFrmImportData::loadSource() {
    const std::string file = Trim(EdtFile->Text());
    if (RBtnDefault->Checked()) {
        if (!loadOwnExport(file)) return false;
    } else if (RbBtnExcel->Checked()) {
        // Said plainly: the reader's own message blames a missing
        // spreadsheet program for a text file picked by mistake.
        if (!looksLikeWorkbook(file)) {
            ShowInfoBox("文件不是Excel文件：" + file);
            return false;
        }
        // The reader has said why it read nothing: the page stays, so the
        // person can pick another file or other numbers.
        if (!ExcelToMemTable(file, StrToIntDef(EdtFirstRow->Text(), 1), StrToIntDef(EdtFirstCol->Text(), 1),
                             StrToIntDef(EdtCols->Text(), 20), StrToIntDef(EdtRows->Text(), 30), tblImportData,
                             readProgress()))
            return false;
    } else if (RbBtndbf->Checked()) {
        try {
            CopyTableToMemTable(file, tblImportData);
        } catch (const Exception& e) {
            // The table may still hold an earlier file, or part of this one.
            tblImportData->Close();
            tblImportData->FieldDefs().Clear();
            ShowInfoBox(e.Message);
            return false;
        }
    }
    // The preview starts at the sheet's first rows, not where the reading
    // stopped.
    if (tblImportData->Active()) tblImportData->First();
    std::vector<std::string> names;
    for (int i = 0; i < tblImportData->FieldCount(); ++i)
        names.push_back(tblImportData->Fields().Fields(i)->FieldName());
    if (TVQColumn* pick = dbgSetFields->FindColumnByFieldName("SFieldName")) pick->SetPickList(&names);
    for (int i = 0; i < dbgImportdata->Columns()->Count(); ++i) dbgImportdata->Columns()->Items(i)->SetWidth(130);
    return true;
}

// The focus stays on the button pressed, so that 下一步 can be pressed
// again; the grids are a Shift+Tab away.
void TFrmImportData::BtnNextClick(TObject*) {
    const std::string page = Notebook->ActivePage();
    if (page == kImportType) {
        const std::string file = Trim(EdtFile->Text());
        if (file.empty() || !FileExists(file)) return;
        bool loaded = false;
        {
            TReading reading(this);
            loaded = loadSource();
        }
        // 取消 pressed after the reader last asked: the person still asked
        // for nothing to be read.
        if (cancelled_ && loaded) {
            tblImportData->Close();
            tblImportData->FieldDefs().Clear();
            loaded = false;
        }
        if (closeWanted_) {
            Close();
            return;
        }
        if (loaded) Notebook->SetActivePage(kPreData);
    } else if (page == kPreData) {
        Notebook->SetActivePage(kSetField);
    } else if (ImportToTable()) {
        Close();
    }
}

void TFrmImportData::BtnPreClick(TObject*) {
    const std::string page = Notebook->ActivePage();
    if (page == kSetField) {
        tblSetFields->CheckBrowseMode();
        Notebook->SetActivePage(kPreData);
    } else if (page == kPreData) {
        Notebook->SetActivePage(kImportType);
    }
}

void TFrmImportData::BtnSaveClick(TObject*) {
    tblSetFields->CheckBrowseMode();
    try {
        ForceDirectories(ExtractFilePath(TemplateFile));
        tblSetFields->SaveToFile(TemplateFile, mtfSaveData);
    } catch (const Exception& e) {
        ShowInfoBox("模板保存失败: " + e.Message);
    }
    tblSetFields->First();
}

void TFrmImportData::BtnDeleteClick(TObject*) {
    tblSetFields->CheckBrowseMode();
    if (FileExists(TemplateFile) && !DeleteFile(TemplateFile)) {
        ShowInfoBox("模板删除失败: " + TemplateFile);
        return;
    }
    LoadImportTemplate();
}

void TFrmImportData::BtnCancelClick(TObject*) {
    if (reading_) {
        cancelled_ = true;
        return;
    }
    Close();
}

// While a file is read the wizard takes only 取消: another 下一步 or a
// page changed would start on a table half made.
TFrmImportData::TReading::TReading(TFrmImportData* w) : w_(w), held_{w->Notebook, w->BtnPre, w->BtnNext} {
    w_->reading_ = true;
    w_->cancelled_ = w_->closeWanted_ = false;
    w_->shownAt_ = {};
    for (size_t i = 0; i < held_.size(); ++i) {
        enabled_[i] = held_[i]->Enabled();
        held_[i]->SetEnabled(false);
    }
    w_->Process->SetPosition(0);
    Screen->SetCursor(crHourGlass);
}

TFrmImportData::TReading::~TReading() {
    Screen->SetCursor(crDefault);
    for (size_t i = 0; i < held_.size(); ++i) held_[i]->SetEnabled(enabled_[i]);
    w_->Process->SetPosition(0);
    w_->reading_ = false;
}

// The bar moves and the window answers a few times a second: letting input
// through at every step would cost more than the step.
TVqReadProgress TFrmImportData::readProgress() {
    return [this](int64_t done, int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shownAt_ >= std::chrono::milliseconds(100)) {
            shownAt_ = now;
            Process->SetMax(1000);
            Process->SetPosition(total > 0 ? int(1000 * std::clamp<int64_t>(done, 0, total) / total) : 0);
            Application->ProcessMessages();
        }
        // Esc or the close box asked the modal wizard to close: it does once
        // the reading has stopped.
        if (ModalResult() != mrNone) cancelled_ = closeWanted_ = true;
        return !cancelled_;
    };
}

bool TFrmImportData::ImportToTable() {
    tblSetFields->CheckBrowseMode();
    const std::string key = ImportKeyColumn(TargetTable);
    if (key.empty() || ImportMode != "Share") return false;
    TImportResult result;
    Process->SetPosition(0);
    Screen->SetCursor(crHourGlass);
    try {
        // The bar moves in steps of one hundredth: painting it for every
        // row would cost more than the row.
        int shown = -1;
        result = UpsertByKey(DMData->ADOConnection1, TargetTable, key, tblImportData, tblSetFields,
                             ckbUpdate->Checked(), [&](int done, int total) {
                                 const int step = total > 0 ? done * 100 / total : 100;
                                 if (step == shown) return;
                                 shown = step;
                                 Process->SetMax(total);
                                 Process->SetPosition(done);
                                 Process->Repaint();
                             },
                             BusinessDate);
    } catch (const Exception& e) {
        Screen->SetCursor(crDefault);
        ShowInfoBox("导入失败,没有写入任何数据: " + ErrorText(e));
        return false;
    }
    Screen->SetCursor(crDefault);
    if (!result.KeyMapped) {
        std::string caption = key;
        for (tblSetFields->First(); !tblSetFields->Eof(); tblSetFields->Next())
            if (AnsiSameText(tblSetFields->FieldByName("FieldName")->AsString(), key)) {
                caption = tblSetFields->FieldByName("CFieldName")->AsString();
                break;
            }
        tblSetFields->First();
        ShowInfoBox("请为关键字段“" + caption + "”指定导入字段,否则无法导入!");
        return false;
    }
    ShowInfoBox(ImportResultMessage(result));
    if (Grid && Grid->DataSource() && Grid->DataSource()->DataSet()) {
        TDataSet* data = Grid->DataSource()->DataSet();
        data->Close();
        data->Open();
    }
    return true;
}

void OpenImportWizard(TVQDBGrid* grid, const std::string& mode, const std::string& targetTable,
                      const std::string& extra) {
    auto* wizard = new TFrmImportData(Application);
    wizard->Grid = grid;
    wizard->ImportMode = mode;
    wizard->TargetTable = targetTable;
    wizard->Extra = extra;
    // The wizard frees itself when it closes.
    wizard->ShowModal();
}
