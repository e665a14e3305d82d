// The grid layout reading rules; see uGridLayout.h.
#include "app/core/uGridLayout.h"

#include "ADODB.h"
#include "DBGrids.h"
#include "SysUtils.h"

std::string LayoutCodeOf(TADOConnection* connection, const std::string& moduleCode) {
    // The module code is bound as a parameter; no ModuleTable row gives "".
    TRowLookup q(connection, "Select * from ModuleTable where ModuleCode=?", {moduleCode});
    return q.Empty() ? std::string() : q.Text("TableCode");
}

std::vector<TLayoutRow> ReadLayout(TADOConnection* connection, const std::string& tableCode) {
    TADOQuery q;
    q.SetConnection(connection);
    q.SetStatement({"select * from TableStructure where TableCode=? order by TableOrder", {tableCode}});
    q.Open();
    // The field objects are looked up once and read on each row of the loop.
    TField* const id = q.FieldByName("Id");
    TField* const code = q.FieldByName("ColumnsCode");
    TField* const name = q.FieldByName("ColumnsName");
    TField* const order = q.FieldByName("TableOrder");
    TField* const length = q.FieldByName("ColumnsLength");
    TField* const isKey = q.FieldByName("IsKey");
    TField* const isVisible = q.FieldByName("IsVisible");
    std::vector<TLayoutRow> rows;
    rows.reserve(size_t(q.RecordCount()));
    for (q.First(); !q.Eof(); q.Next())
        rows.push_back({id->AsInteger(), code->AsString(), name->AsString(), order->AsInteger(), length->AsInteger(),
                        isKey->AsBoolean(), isVisible->AsBoolean()});
    return rows;
}

std::vector<TLayoutRow> ShownRows(const std::vector<TLayoutRow>& rows) {
    std::vector<TLayoutRow> shown;
    for (const TLayoutRow& r : rows)
        if (r.IsVisible) shown.push_back(r);
    return shown;
}

const TLayoutRow* RowForField(const std::vector<TLayoutRow>& rows, const std::string& fieldName) {
    // An exact code first: a prefix alone let "Code" take the title and
    // width of an earlier "CodeSet" row, and saving then wrote Code's
    // width into CodeSet.
    for (const TLayoutRow& r : rows)
        if (r.ColumnsCode == fieldName) return &r;
    // Prefix fallback, example: with rows "CodeSet" then "Code", field "Co" gets "CodeSet". An
    // empty fieldName matches the first row, because every code begins with "".
    for (const TLayoutRow& r : rows)
        if (r.ColumnsCode.compare(0, fieldName.size(), fieldName) == 0) return &r;
    return nullptr;
}

const TLayoutRow* KeyRow(const std::vector<TLayoutRow>& rows) {
    for (const TLayoutRow& r : rows)
        if (r.IsKey) return &r;
    return nullptr;
}

TColumn* AddDesignedColumn(TDBGrid* grid, const std::string& field, const std::string& title, int width) {
    TColumn* c = grid->Columns()->Add();
    c->SetFieldName(field);
    c->Title()->SetCaption(title);
    c->Title()->SetAlignment(taCenter);
    // A width of 0 or less leaves the column at the grid's default width.
    if (width > 0) c->SetWidth(width);
    return c;
}

void BuildGridColumns(TDBGrid* grid, const std::vector<TLayoutRow>& rows) {
    TDBGridColumns* columns = grid->Columns();
    // Clearing first makes a rebuild replace the columns rather than append to them.
    columns->Clear();
    for (const TLayoutRow& shown : ShownRows(rows)) {
        TColumn* c = columns->Add();
        c->SetFieldName(shown.ColumnsCode);
        // The lookup runs over all rows, not only the shown ones, so when two rows share a code
        // the first in order gives the title and width, even if it is hidden.
        if (const TLayoutRow* r = RowForField(rows, shown.ColumnsCode)) {
            c->Title()->SetCaption(r->ColumnsName);
            c->SetWidth(r->ColumnsLength);
        }
        c->Title()->SetAlignment(taCenter);
    }
}

void SaveGridLayout(TADOConnection* connection, const std::string& tableCode,
                    const std::vector<std::pair<std::string, int>>& shownColumns) {
    // The layout is read before the transaction starts, so the rows matched are those stored
    // before any update.
    const std::vector<TLayoutRow> rows = ReadLayout(connection, tableCode);
    TTransaction tx(connection);
    // i is the visual position, so three columns get TableOrder 1, 2 and 3.
    for (size_t i = 0; i < shownColumns.size(); ++i) {
        const TLayoutRow* r = RowForField(rows, shownColumns[i].first);
        // A field with no row is skipped, but i still advances, so the columns after it keep their
        // positions: a missing second column leaves orders 1 and 3.
        if (!r) continue;
        connection->Execute("update TableStructure set ColumnsLength=?,TableOrder=? where Id=?",
                            {shownColumns[i].second, int(i + 1), r->Id});
    }
    tx.Commit();
}
