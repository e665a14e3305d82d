// The import wizard: rows of a spreadsheet (.xls, .xlsx) or a dBase table
// go into a master-data table (books, pre-catalogue, readers, periodicals),
// each source column mapped onto a target column with a fixed prefix and a
// default, the mapping kept as a template per window and grid under
// "bmp/", and every row inserted, or updated when its key is there already
// and 覆盖 is ticked. Rows without a key, rows whose key is taken and rows
// the database refuses are skipped and counted; the closing message says
// how many of each.
// Not here: the readers (vq/data/VqTableCopy.h), the list windows that
// open it (each reloads its own counters afterwards).
#pragma once

#include "app/catalogue/BookRules.h"
#include "vq/controls/VqBase.h"
#include "vq/data/VqTableCopy.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TADOConnection;
class TDataSet;
class TDataSource;
class TControl;
class TLabel;
class TNotebook;
class TProgressBar;
class TRadioButton;
class TVQCheckBox;
class TVQBitBtn;
class TVQDBGrid;
class TVQEdit;
class TVQLabel;
class TWinControl;
class TVqMemTable;
class TOpenDialog;

// Opens the wizard modally over the list whose grid is `grid` (the template
// is named after the grid's form and the grid), importing into
// targetTable ("BookInfo", "BookInfoPre", "ReaderInfo", "MagzInfo") in
// mode "Share"; `extra` is kept and not read. When it closes after an
// import, the grid's data set has been read again.
void OpenImportWizard(TVQDBGrid* grid, const std::string& mode, const std::string& targetTable,
                      const std::string& extra);

// The key column the rows of a target are found by ("Code", or "Name" for
// the pre-catalogue); "" for a table the wizard does not import into.
std::string ImportKeyColumn(const std::string& targetTable);

// An import of a sheet that never came to its end: the program ended (was
// killed, lost its power) while it ran. Every portion an import commits
// records in the same transaction how far it has come (in the table
// ImportJournal, made by the first import), and the import's end removes
// the record, so a record left behind is one such import and says exactly
// which rows went in: the first Reached of Total.
struct TUnfinishedImport {
    int64_t Id = 0; // the record's
    std::string FileName;
    std::string TargetTable;
    TDateTime Started;
    int Reached = 0;
    int Total = 0;
};

// What an import did with the source's rows.
struct TImportResult {
    // False when the key is not mapped onto a column of the source: then
    // nothing was imported.
    bool KeyMapped = true;
    int Inserted = 0;
    int Updated = 0;
    // The key is in the table already and 覆盖 was not ticked.
    int SkippedExisting = 0;
    // The key came out blank.
    int SkippedBlankKey = 0;
    // A value the column cannot hold, or a row the database refused.
    int Failed = 0;
    // Rows written with a text cut to its column's width (in characters,
    // as the editors' boxes hold it); a key too long fails its row instead.
    int Cut = 0;
    // The record numbers (1-based, as the preview lists them) of the rows
    // skipped for a blank key, of the rows that failed and of the rows cut,
    // so the person can find them in the sheet.
    std::vector<int> BlankKeyRows;
    std::vector<int> FailedRows;
    std::vector<int> CutRows;
    // Copies whose call number (from the sheet or held) gave way because
    // another title holds it, their record numbers, and the notes of the
    // first few, which the closing message spells out.
    int Renumbered = 0;
    std::vector<int> RenumberedRows;
    std::vector<std::pair<int, TCallNumberNote>> RenumberedNotes;
    // Copies of a class whose numbers ran out: not written. The reason, as
    // the first of them gave it.
    int Exhausted = 0;
    std::vector<int> ExhaustedRows;
    std::string ExhaustedText;
    // Copies whose call number is no call number the catalogue can file
    // (not class "/" running number, too wide, another class than the
    // copy's): not written. The reason, as the first of them gave it.
    int Unfiled = 0;
    std::vector<int> UnfiledRows;
    std::string UnfiledText;
    // The import stopped at this record (0: it did not), where a portion
    // of rows could not be written; the counts are of the rows written
    // before it, and the reason is the database's.
    int StoppedAt = 0;
    std::string StoppedText;
    // An earlier import of the same sheet into the same table that did not
    // finish: the rows it wrote are the ones this import finds there.
    std::optional<TUnfinishedImport> Earlier;
};

// The closing message, for example "导入完成: 新增 3 条, 更新 1 条。" and a
// line for each kind of row skipped and for the rows cut.
std::string ImportResultMessage(const TImportResult& r);

// The unfinished imports of this computer's programs that are no longer
// running and that SayUnfinishedImports has not told yet; none when no
// import was ever recorded. Raises EDatabaseError when the read fails.
std::vector<TUnfinishedImport> UnfinishedImports(TADOConnection* c);

// Said once at start-up, through the dialog seam, after the login: the
// imports UnfinishedImports finds, and that the rows after Reached are
// not in. Never raises: a file it cannot read or mark says nothing, or
// says it again at the next start.
void SayUnfinishedImports(TADOConnection* c);

// The import itself, on a connection:
// for each record of `source`, the values of the mapping rows of `mapping`
// (fields FieldName, PreValue, SFieldName, DefaultValue) whose FieldName is
// a column of `table`, each as prefix + source value, or the default when
// that is blank; blank values are not written. The row whose `key` equals
// the key's value so made is updated (overwrite) or left alone; otherwise a
// row is inserted; a row inserted without a registration date (RegDate)
// of its own gets `registered` when that is not 0; every copy of the
// catalogue (BookInfo) written gets the call number SettleCallNumber
// (BookRules.h) gives it, read as the spine reads it, numbered afresh only
// when the sheet wrote one (else it takes its title's number, if any) and
// then past every number the sheet brings; a copy that only changes its
// class is numbered in the new one; an ISBN wider than its column keeps
// its digits whole (IsbnWithinColumn); a copy whose number cannot be filed
// is not written. `progress`, when given, hears (rows done, rows in all).
// The rows are written in portions of at most portion.Hold, each row
// whole and each portion in a transaction of its own, and the file is let
// go for portion.Pause between them, so that a desk saving meanwhile gets
// its write within its wait. With a sheet (the file the source was read
// from), each portion records how far the import has come, and the end
// removes the record (see TUnfinishedImport); an earlier import of the
// sheet into the table that left its record is then given in Earlier, and
// its record goes.
// Raises EDatabaseError, writing nothing, when the first portion cannot be
// had or committed or the table is unknown; a later portion that cannot
// be written stops the import there (StoppedAt), keeping the ones before.
struct TImportPortion {
    std::chrono::milliseconds Hold{200};
    std::chrono::milliseconds Pause{10};
};
TImportResult UpsertByKey(TADOConnection* c, const std::string& table, const std::string& key, TDataSet* source,
                          TDataSet* mapping, bool overwrite, const std::function<void(int, int)>& progress = {},
                          TDateTime registered = TDateTime(), const TImportPortion& portion = {},
                          const std::string& sheet = {});

class TFrmImportData : public TFrmDlgBase {
public:
    explicit TFrmImportData(TComponent* AOwner);
    std::string ClassName() const override { return "TFrmImportData"; }

    // The source page, the template's name, then the mapping.
    void FormShow(TObject* Sender);
    // The mapping from the template file when there is one, else a row for
    // each field of the grid's data set that has a column in the grid
    // (ItemIndex and StockIndex left out).
    void LoadImportTemplate();
    void EdtFileButtonClick(TObject* Sender);
    void BtnNextClick(TObject* Sender);
    void BtnPreClick(TObject* Sender);
    void BtnSaveClick(TObject* Sender);
    void BtnDeleteClick(TObject* Sender);
    // Closes the wizard; while a file is read, stops the reading, and the
    // source page stays with nothing read.
    void BtnCancelClick(TObject* Sender);
    // Runs the import on the mapping, says what it did, and reads the
    // calling grid's data set again. False when nothing could be imported
    // (no key in the mapping, an unknown target).
    bool ImportToTable();

    TVQDBGrid* Grid = nullptr;
    std::string ImportMode;
    std::string TargetTable;
    std::string Extra;
    // ExeDir() + "bmp/" + form name + "-" + grid name, no extension.
    std::string TemplateFile;

    TNotebook* Notebook;
    // Source page.
    TVQLabel* LbFile;
    TVQEdit* EdtFile;
    TRadioButton* RbBtnExcel;
    TRadioButton* RbBtnWord;
    TRadioButton* RbBtnHtml;
    TRadioButton* RbBtnTxt;
    TRadioButton* RbBtndbf;
    TRadioButton* RBtnDefault;
    TVQEdit* EdtFirstRow;
    TVQEdit* EdtRows;
    TVQEdit* EdtFirstCol;
    TVQEdit* EdtCols;
    // Preview and mapping pages.
    TVQDBGrid* dbgImportdata;
    TVQDBGrid* dbgSetFields;
    TVQBitBtn* BtnSave;
    TVQBitBtn* BtnDelete;
    TVQCheckBox* ckbUpdate;
    // Bottom.
    TProgressBar* Process;
    TVQBitBtn* BtnPre;
    TVQBitBtn* BtnNext;
    TVQBitBtn* BtnCancel;

    TVqMemTable* tblImportData;
    TVqMemTable* tblSetFields;
    TDataSource* dsImportData;
    TDataSource* dsSetFields;
    TOpenDialog* OpenDialog1;

private:
    // Reads the chosen file into the import table; false (and said why)
    // when the file is not what its source choice reads.
    bool loadSource();
    // "本系统格式": a workbook the lists' "导出Excel" wrote. Its first row
    // holds the grid's column captions, so it is read whole from its first
    // cell, and each mapping row still without a source takes the column
    // of its own caption.
    bool loadOwnExport(const std::string& file);
    // The file the import table was read from, as its full name.
    std::string loadedFile_;
    // A file being read (by 下一步 on the source page), 取消 or the close
    // box pressed meanwhile, and the close box (or Esc) among them.
    bool reading_ = false, cancelled_ = false, closeWanted_ = false;
    std::chrono::steady_clock::time_point shownAt_;
    // For the readers: moves the bar, lets input through, and says to stop
    // once 取消 was pressed.
    TVqReadProgress readProgress();
    // The wizard while a file is read: only 取消 and the close box take
    // input, and the bar shows how far the reading has come.
    class TReading {
    public:
        explicit TReading(TFrmImportData* wizard);
        ~TReading();
        TReading(const TReading&) = delete;
        TReading& operator=(const TReading&) = delete;

    private:
        TFrmImportData* w_;
        std::array<TControl*, 3> held_;
        std::array<bool, 3> enabled_{};
        TWinControl* focused_;
    };
};
