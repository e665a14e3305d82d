// Bringing outside tables into an in-memory table, as the import wizard
// does: a block of a spreadsheet (.xls or .xlsx) or a whole dBase table.
// Also the dictionary-labelled query and the routines of the shared data
// module, which this system never assigns: those give their failure values.
#pragma once

#include "ADODB.h"
#include "Variants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TVQCustomMemTable;
class TDataSet;

// The largest sheets the two formats can hold: a reference beyond them
// can only come from a damaged or hostile file.
inline constexpr int XlsxMaxRows = 1048576, XlsxMaxCols = 16384;
inline constexpr int XlsMaxRows = 65536, XlsMaxCols = 256;

// A block of cells, rows and columns from 1, both ends included; empty
// when an end lies before its start.
struct TVqSheetBlock {
    int FirstRow = 1, LastRow = XlsxMaxRows;
    int FirstCol = 1, LastCol = XlsxMaxCols;
    bool Contains(int row, int col) const {
        return row >= FirstRow && row <= LastRow && col >= FirstCol && col <= LastCol;
    }
};

// One cell of a sheet as the import sees it: its text (numbers written as
// the shortest exact decimal, dates as their serial day number, formulas as
// their last computed value) or nothing. The text is a view into the
// sheet, valid until the sheet is changed or goes away.
struct TVqSheetCell {
    bool present = false;
    std::string_view text;
};

// The most a sheet holds, whatever its file claims or holds: the bytes of
// its texts, and its cells (each shared text, and in every row each column
// up to its last cell, counts as one). A file needing more is refused, so
// no workbook makes the reader take gigabytes; 200,000 rows of books take
// a few percent of either.
inline constexpr size_t SheetTextLimit = size_t(256) << 20;
inline constexpr size_t SheetCellLimit = size_t(1) << 24;

// A sheet read whole: rows and columns from 1. Its texts lie end to end
// in a few blocks of 32 KB, and every cell is a pointer and a length into
// them, so a large sheet costs a few allocations rather than one per cell;
// a text that many cells share (a spreadsheet's shared strings) is kept
// once. Blocks stay below the size the allocator maps from the system
// afresh, which would fault every page in again at each reading.
//
// A sheet keeps only the cells of its block: what lies outside costs
// nothing, however far away a file puts it. The block is cut at the
// largest sheet there is, so a row or column of the block is always one a
// file can name. Set, SetShared and AddShared raise EVqSheetError rather
// than pass SheetTextLimit or SheetCellLimit; the cells set before stay.
class TVqSheet {
public:
    TVqSheet() = default;
    explicit TVqSheet(const TVqSheetBlock& block);
    TVqSheet(TVqSheet&&) = default;
    TVqSheet& operator=(TVqSheet&&) = default;
    TVqSheetCell Cell(int row, int col) const;
    // The number of the last row holding a cell of the block (0: none).
    int RowCount() const { return rows_.empty() ? 0 : block_.FirstRow + int(rows_.size()) - 1; }
    const TVqSheetBlock& Block() const { return block_; }
    // Cells outside the block are dropped.
    void Set(int row, int col, std::string_view text);
    // Room for rows (capped); reading works without it.
    void Reserve(int rows);
    // Keeps text once and gives its number for SetShared (0, 1, 2, ...).
    int AddShared(std::string_view text);
    int SharedCount() const { return int(shared_.size()); }
    // The cell shows shared text number index (0 <= index < SharedCount()).
    void SetShared(int row, int col, int index);
    // The bytes of text the sheet may still take.
    size_t TextRoom() const { return SheetTextLimit - textTaken_; }

private:
    struct Span {
        const char* data = nullptr;
        uint32_t length = 0;
        bool present = false;
    };
    Span& slot(int row, int col);
    Span keep(std::string_view text);
    void makeRoom(std::vector<Span>& spans, size_t need, size_t want);

    TVqSheetBlock block_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t blockUsed_ = 0, blockSize_ = 0;
    size_t textTaken_ = 0, cellsTaken_ = 0;
    std::vector<Span> shared_;
    std::vector<std::vector<Span>> rows_;
};

// Reads the active sheet (.xlsx) or the first sheet (.xls), keeping the
// cells of block. Raises EVqSheetError with the cause when the file cannot
// be opened or is not a spreadsheet this reader knows, and its kind
// EVqSheetRefused when it is one but damaged (a checksum, a size, a cell
// reference beyond its format's limits) or past one of the reader's
// ceilings (the inflate ratio, the text, the cells).
class EVqSheetError : public Exception {
public:
    using Exception::Exception;
};
class EVqSheetRefused : public EVqSheetError {
public:
    using EVqSheetError::EVqSheetError;
};
// A reading stopped because its progress said so (the person's 取消).
class EVqSheetCancelled : public EVqSheetError {
public:
    using EVqSheetError::EVqSheetError;
};
// Hears how far a reading has come, done of total (steps of the reader's
// choosing; total stays the same through one call), and answers whether
// to go on: false stops the reading at its next step. It is heard often,
// at least every few thousand cells, so a listener that paints or lets
// input through chooses for itself how often it does.
using TVqReadProgress = std::function<bool(int64_t done, int64_t total)>;
// With progress, the reading raises EVqSheetCancelled as soon as it says
// to stop.
TVqSheet ReadSheet(const std::string& fileName, const TVqSheetBlock& block = {}, const TVqReadProgress& progress = {});

// The message the import shows when the file is no spreadsheet, or the
// wizard's numbers cannot be used.
inline constexpr const char* SheetFailedMessage = "没有发现Excel,或是设置有误!";
// The message for a workbook refused with reason (EVqSheetRefused): the
// person learns what is wrong with the file, not that a program is missing.
inline std::string SheetRefusedMessage(const std::string& reason) { return "该Excel文件无法导入：" + reason; }

// The widest field the import makes, in GBK bytes: a cell of a spreadsheet
// holds at most 32,767 characters, none more than four bytes, so no text a
// spreadsheet program wrote is cut; a longer one can only come from a
// hostile file, which would otherwise have each of its cells copy it.
inline constexpr int SheetFieldWidthLimit = 4 * 32767;
// The head of a cell's text that a field width GBK bytes wide holds: whole
// characters only, measured as field limits are (GbkLeftBytes); a view
// into text, so nothing is copied or converted to cut it.
std::string_view SheetTextForField(std::string_view text, int width);

// Loads a block of the sheet into table, which it redefines: row firstRow
// gives the field names (columns firstCol .. firstCol + colCount: one more
// than colCount, as the wizard has always read), a blank header skips its
// column, a repeated name gets 1, 2, ... appended (the first number not
// taken); more names than a table holds (MemTableFieldLimit) are refused, with
// their count; each field is text, as wide in GBK bytes as the longest cell of
// its column but at least 100 and at most SheetFieldWidthLimit, and each cell
// is cut to its field's width before it is copied. The next rowCount rows
// become records; an empty cell stays null. Before the first record is made,
// the records times the fields count against SheetCellLimit, and the texts the
// records would hold against SheetTextLimit, as the sheet's own do (a text the
// sheet keeps once may show in every cell): past either no record is made. A
// workbook refused (EVqSheetRefused, one of those ceilings, memory running
// out) shows SheetRefusedMessage with its reason; any other failure to read
// the file or fill the table shows SheetFailedMessage. After either message
// the table is closed and has no field definitions, so no caller goes on with
// part of a sheet. Only the block is read, and it ends at the format's last
// row and column. progress hears the reading, the measuring and the records
// made, as one count; when it says to stop, the table is left closed as after
// a refusal, and nothing is said. False when a message was shown or the
// reading stopped, true otherwise (also when the header row names no field:
// the table then stays closed).
bool ExcelToMemTable(const std::string& fileName, int firstRow, int firstCol, int colCount, int rowCount,
                     TVQCustomMemTable* table, const TVqReadProgress& progress = {});

// Loads a dBase table (text in GBK) into table, which it redefines (more
// fields than a table holds are refused, with their count): character fields
// become strings of their width, numbers with decimals Currency (fixed-point,
// as the table's BCD), whole numbers integers, logical fields Booleans, dates
// dates. The records are those the file really holds, whatever count its
// header declares. Failures (no such file, not a dBase file, a header that
// does not fit the file) raise EDatabaseError for the caller. Always returns
// false.
bool CopyTableToMemTable(const std::string& fileName, TVQCustomMemTable* table);

// Would copy the table into the shared data module's business database;
// without the module it writes nothing and returns false.
bool CopyTableToSqlServer(TDataSet* source, const std::string& tableName);
// Would run the SQL on the module's connection; without the module: 0, and
// result unchanged.
int QueryValues(const std::string& sql, Variant& result, bool system);
void StartBusinessTransaction();
void CommitBusinessTransaction();
void RollbackBusinessTransaction();

// An ADO query that shows Currency and BCD fields with two decimals once it
// opens. Its dictionary labels come from the shared data module, absent
// here, so RefreshDictLabels changes nothing.
class TVQADOQuery : public TADOQuery {
public:
    explicit TVQADOQuery(TComponent* AOwner) : TADOQuery(AOwner) {}
    std::string ClassName() const override { return "TVQADOQuery"; }
    const std::string& DictTableName() const { return dictTableName_; }
    void SetDictTableName(const std::string& v) { dictTableName_ = v; }
    bool RefreshField() const { return false; }
    void SetRefreshField(bool) { RefreshDictLabels(); }
    void RefreshDictLabels() {}

protected:
    void DoAfterOpen() override;

private:
    std::string dictTableName_;
};
