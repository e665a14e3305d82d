// The in-house data grid: one row per record of a data set (through a data
// source and the grid's own link), one TVQColumn per column, with frozen
// data columns, multi-level headings built from "_" in captions, Boolean
// fields as check boxes, a text-style event that can recolour a cell,
// multi-selection of records, a title menu (right click on the title row),
// an incremental find box (Ctrl+F) and an export description of what it
// shows (ExportSource) for the spreadsheet, text, HTML and RTF writers.
// The master-data list windows and the import wizard are made of it.
// Not here: the record grid (one row per field) and the grid printing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlHook.h"
#include "DB.h"
#include "DBGridPlumbing.h"
#include "Grids.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "vq/export/VQExportSource.h"

class TVQCustomDataGrid;
class TVQCustomDBGrid;
class TVqIMEPad;
class TVQGridIme;
class TVQDBGridColumns;
class TVQColumn;

// The core of the in-house grids: the class library's grid with the
// house's defaults (rows 30 high, one LineColor for every line) and the
// "+" key reserved: it is never typed into a cell nor opens the editor,
// because the data grid uses it to select and to open lists.
class TVQCustomGrid : public TCustomGrid {
public:
    explicit TVQCustomGrid(TComponent* AOwner);
    std::string ClassName() const override { return "TVQCustomGrid"; }
    TColor LineColor() const { return lineColor_; }
    void SetLineColor(TColor v) {
        lineColor_ = v;
        Invalidate();
    }

protected:
    void KeyPress(char32_t& Key) override;
    void Paint() override;

private:
    TColor lineColor_ = clBlack;
};

// Scoped: the class library's data grid uses the same names. Both in-house
// grids take this set; the record grid reads the options that make sense
// for one record shown as a form.
enum class TVQDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect,
    dgAllowDelete,
    dgAllowAdd,
    dgReceiptMode,
    dgSelectedBar
};
using TVQDBGridOptions = TSet<TVQDBGridOption>;

enum class TVQColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// Presentation values set explicitly on a column; the others follow the
// field and the grid at every read.
enum TVQColumnValue {
    cvColor,
    cvWidth,
    cvFont,
    cvAlignment,
    cvReadOnly,
    cvTitleColor,
    cvTitleCaption,
    cvTitleAlignment,
    cvTitleFont,
    cvImeMode,
    cvImeName
};
using TVQColumnValues = TSet<TVQColumnValue>;

// What the data grid's columns and the record grid's rows share: the field
// they show, found by name while the data set is open, and presentation
// values that follow the field and the grid until assigned. A generated
// column (made from the data set's fields, not stored) writes alignment,
// read-only and width through to its field instead, when writesThrough()
// says the field is there to take them.
class TVQColumnCore {
public:
    virtual ~TVQColumnCore();
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(const std::string& v);
    // The bound field, looked up by name while the grid's data set is open.
    TField* Field() const;
    virtual int DefaultWidth() const = 0;
    void SetWidth(int v);
    TAlignment Alignment() const;
    void SetAlignment(TAlignment v);
    TColor Color() const;
    void SetColor(TColor v);
    TFont* Font() const;
    bool ReadOnly() const;
    bool GetReadOnly() const { return ReadOnly(); }
    void SetReadOnly(bool v);
    // Created on first use; never null.
    std::vector<std::string>* GetPickList();
    std::vector<std::string>& PickList() { return *GetPickList(); }
    TVQColumnButtonStyle ButtonStyle() const { return buttonStyle_; }
    void SetButtonStyle(TVQColumnButtonStyle v);
    // A right-button release over the column pops this menu up when it
    // pops up automatically (not owned: the grid forgets a menu that goes).
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* v);
    unsigned DropDownRows = 7;
    bool IMEControl = false;
    TVQColumnValues AssignedValues() const { return assigned_; }
    void RestoreDefaults();
    bool Generated() const { return generated_; }

protected:
    friend class TVQTitleCore;
    explicit TVQColumnCore(bool generated) : generated_(generated) {}
    // The grid the column belongs to; null while it belongs to none.
    virtual TVQCustomDataGrid* hostGrid() const = 0;
    TDataSet* hostDataSet() const;
    bool hostReadOnly() const;
    bool linkActive() const;
    virtual bool writesThrough() const = 0;
    virtual void restoreTitleDefaults() = 0;
    virtual void changed(bool all = false) = 0;
    virtual void buttonStyleSet() {}
    // The width of DisplayWidth digits in the column's font.
    int fieldTextWidth(TField* f) const;

    bool generated_;
    TPopupMenu* popupMenu_ = nullptr;
    std::string fieldName_;
    std::unique_ptr<std::vector<std::string>> pickList_;
    TVQColumnValues assigned_;
    int width_ = 64;
    TColor color_ = clWindow;
    TAlignment alignment_ = taLeftJustify;
    bool readOnly_ = false;
    TVQColumnButtonStyle buttonStyle_ = TVQColumnButtonStyle::cbsAuto;
};

// What the titles of both grids share: the caption (assigned, else the
// field's display label, else the field name; a column that writes through
// gives it to its field as the label instead), the alignment, the font
// (the grid's title font) and the return to the defaults.
class TVQTitleCore {
public:
    std::string GetCaption() const;
    std::string Caption() const { return GetCaption(); }
    std::string DefaultCaption() const;
    void SetCaption(const std::string& v);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    void SetColor(TColor v);
    TFont* Font() const;
    void RestoreDefaults();

protected:
    explicit TVQTitleCore(TVQColumnCore* column) : column_(column) {}
    bool assigned(TVQColumnValue v) const { return column_->assigned_.Contains(v); }
    TVQCustomDataGrid* grid() const { return column_->hostGrid(); }
    TVQColumnCore* column_;
    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
    TColor color_ = clBtnFace;
};

class TVQColumnTitle : public TVQTitleCore {
public:
    explicit TVQColumnTitle(TVQColumnCore* column) : TVQTitleCore(column) {}
    // Unassigned, the grid's fixed colour.
    TColor Color() const;
};

template <class ColumnT, class GridT> class TVQColumnList;

// A column in its grid's list (a row in the record grid's): its grid, its
// place in the list and its title.
template <class ColumnT, class GridT, class TitleT> class TVQListedColumn : public TVQColumnCore {
public:
    GridT* Grid() const { return list_ ? list_->Grid() : nullptr; }
    int Index() const { return list_->indexOf(this); }
    // To place v of the list; outside the list, or at its own place,
    // nothing moves.
    void SetIndex(int v) {
        const int from = Index();
        if (v < 0 || v >= list_->Count() || v == from) return;
        movingTo(v);
        list_->move(from, v);
        changed(true);
    }
    TitleT* Title() const { return title_.get(); }

protected:
    TVQListedColumn(TVQColumnList<ColumnT, GridT>* list, bool generated)
        : TVQColumnCore(generated), list_(list), title_(std::make_unique<TitleT>(this)) {}
    TVQCustomDataGrid* hostGrid() const override { return Grid(); }
    void restoreTitleDefaults() override { title_->RestoreDefaults(); }
    // Before the column goes to place v.
    virtual void movingTo(int) {}
    TVQColumnList<ColumnT, GridT>* list_;
    std::unique_ptr<TitleT> title_;
};

class TVQColumn : public TVQListedColumn<TVQColumn, TVQCustomDBGrid, TVQColumnTitle> {
public:
    TVQColumn(TVQDBGridColumns* owner, bool stored);
    ~TVQColumn() override;

    // -1 when the column does not show; the assigned width; else from the
    // field's display width.
    int GetWidth() const;
    int Width() const { return GetWidth(); }
    int DefaultWidth() const override;
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Showing() const { return visible_; }
    void SetPickList(const std::vector<std::string>* v);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    bool FixedColumns = false;
    bool Stored() const { return !generated_; }
    // The picture on the cell editor's ellipsis button (never null; empty
    // until set). Choosing the ellipsis style for a bound column without
    // one loads the picture of its field's kind.
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* v);

private:
    friend class TVQDBGridColumns;
    friend class TVQCustomDBGrid;
    bool writesThrough() const override { return generated_; }
    void changed(bool all = false) override;
    void buttonStyleSet() override;
    std::unique_ptr<TBitmap> glyph_;
    bool visible_ = true;
    bool tabStop_ = true;
};

enum TVQDBGridColumnsState { vcsDefault, vcsCustomized };

// Throws EListError "List index out of bounds (%d)" outside 0..count-1.
void VQCheckColumnIndex(int i, int count);

// The columns of a grid (the record grid's rows) in display order; every
// change lays the grid out again. The first column added in code
// customises the set, and the generated ones go.
template <class ColumnT, class GridT> class TVQColumnList {
public:
    explicit TVQColumnList(GridT* grid) : grid_(grid) {}
    GridT* Grid() const { return grid_; }
    int Count() const { return int(items_.size()); }
    ColumnT* GetColumn(int i) const {
        VQCheckColumnIndex(i, Count());
        return items_[size_t(i)].get();
    }
    ColumnT* operator[](int i) const { return GetColumn(i); }
    void Delete(int i) {
        VQCheckColumnIndex(i, Count());
        items_.erase(items_.begin() + i);
        grid_->LayoutChanged();
    }
    void Clear() {
        items_.clear();
        grid_->LayoutChanged();
    }
    TVQDBGridColumnsState State() const {
        return !items_.empty() && !items_.front()->Generated() ? vcsCustomized : vcsDefault;
    }

protected:
    template <class, class, class> friend class TVQListedColumn;
    int indexOf(const TVQColumnCore* c) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == c) return int(i);
        return -1;
    }
    void move(int from, int to) {
        auto c = std::move(items_[size_t(from)]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(c));
    }
    ColumnT* add(std::unique_ptr<ColumnT> c) {
        if (State() == vcsDefault) items_.clear();
        items_.push_back(std::move(c));
        grid_->LayoutChanged();
        return items_.back().get();
    }
    GridT* grid_;
    std::vector<std::unique_ptr<ColumnT>> items_;
};

class TVQDBGridColumns : public TVQColumnList<TVQColumn, TVQCustomDBGrid> {
public:
    explicit TVQDBGridColumns(TVQCustomDBGrid* grid) : TVQColumnList(grid) {}
    // Appends a stored column (the set becomes customised).
    TVQColumn* Add();
    TVQColumn* Items(int i) const { return GetColumn(i); }
    void SetState(TVQDBGridColumnsState v);
    // One stored column per field of the data set.
    void RebuildColumns();

private:
    friend class TVQCustomDBGrid;
    friend class TVQColumn;
};

// Typed text belongs to the record as it was: opening, closing or a change
// of the whole data set drops it.
class TVQGridDataLink : public TDBGridLink {
public:
    explicit TVQGridDataLink(TVQCustomDBGrid* grid);
    void Reset() { SetModified(false); }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
};

// The multi-selected records of either grid: bookmarks kept sorted by the
// data set's own order, found by bisection, with the last search cached.
class TVQBookmarkList {
public:
    explicit TVQBookmarkList(TVQCustomDataGrid* grid) : grid_(grid) {}
    int Count() const { return int(items_.size()); }
    const TBookmark& Items(int i) const { return items_.at(size_t(i)); }
    // Throws EDatabaseError "Cannot perform this operation on a closed
    // dataset" while the grid's link is inactive.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool v);
    bool Find(const TBookmark& b, int& index) const;
    void Clear();
    // Deletes the selected records, last first, with the data set's
    // controls still meanwhile.
    void Delete();

private:
    friend class TVQCustomDBGrid;
    TDataSet* dataSet() const;
    TVQCustomDataGrid* grid_;
    std::vector<TBookmark> items_;
    mutable TBookmark cacheKey_;
    mutable int cacheIndex_ = -1;
    mutable bool cacheFound_ = false;
};

// The find box over the current title (Ctrl+F): typing locates the first
// record whose current-column text begins with the box's text (letter case
// ignored); Enter keeps the record found, Esc returns to the one current
// when the box opened. The navigation keys still move the grid; Delete,
// Backspace and the other editing keys stay in the box.
class TFindEdit : public TEdit {
public:
    explicit TFindEdit(TVQCustomDBGrid* grid);
    std::string ClassName() const override { return "TFindEdit"; }
    // 0 none, 1 accepted with Enter, 2 cancelled with Esc.
    int EndMode() const { return endMode_; }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void DoExit() override;

private:
    friend class TVQCustomDBGrid;
    TVQCustomDBGrid* grid_;
    int endMode_ = 0;
};

// The data grid's cell editor: on the info-background colour; on a button
// column keypad "+" clicks the button and is never typed; on a pick-list
// column Down and keypad "+" drop the list; Enter goes on to the next
// column; Left in an empty cell goes to the previous one; Ctrl+F opens the
// find box; gaining the focus announces the keys of the column.
// Its list has items 11 pixels high, at most the column's DropDownRows of
// them; typing into the open list picks the first item that begins with
// what was typed (up to 32 characters, started anew after 2 seconds, and
// by Backspace or Esc).
class TVQDBGridInplaceEdit : public TInplaceEdit {
public:
    explicit TVQDBGridInplaceEdit(TVQCustomDBGrid* grid);
    ~TVQDBGridInplaceEdit() override;
    std::string ClassName() const override { return "TVQDBGridInplaceEdit"; }
    void UpdateContents() override;
    // What has been typed into the open list so far.
    const std::u32string& SearchText() const { return searchText_; }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    // In an IMEControl column a letter, digit, Insert, Delete, keypad or
    // F1-F11 key released asks the grid for candidates of the text.
    void KeyUp(Word& Key, TShiftState Shift) override;
    void DoEnter() override;

private:
    // Paints the column's glyph on the ellipsis button over the editor's
    // own painting.
    class ButtonPainter : public TControlHook {
    public:
        void AfterPaint(TControl* control, TCanvas* canvas) override;
    };
    TVQCustomDBGrid* grid_;
    std::u32string searchText_;
    uint64_t lastTyped_ = 0;
    ButtonPainter buttonPainter_;
};

using TVQDBGridClickEvent = std::function<void(TVQColumn* Column)>;
using TColExitEvent = std::function<void(TObject* Sender, bool& CanExit, std::string& Err)>;
using THotKeyHintEvent = std::function<void(TObject* Sender, const std::string& Hint)>;
// The grid's input method: OnCellTextChange fills the candidate list for
// the text typed so far; OnCellImeCode gives the code of the candidate
// clicked (lItemIndex from 1).
using TCellTextChangeEvent = std::function<void(TObject* Sender, const std::string& CellText, TVqIMEPad*& ImePad)>;
using TCellImeCodeEvent = std::function<void(TObject* Sender, int lItemIndex, std::string& Code)>;
using TGetCellTextStyle =
    std::function<void(TObject* Sender, const std::string& FieldName, std::string& Text, TColor& Color)>;
using TDrawDataCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TVQDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TVQColumn* Column, TGridDrawState State)>;

// What the data grid and the record grid share: the data source behind
// their own link, the title font, the fixed bands' offsets, the layout
// lock, the text typed into the current cell, the input method's list and
// how a cell's value is drawn and helped. Each grid keeps its link, axes,
// columns, options, keys and painting of the rest.
class TVQCustomDataGrid : public TVQCustomGrid, public TDBGridLinkClient {
public:
    ~TVQCustomDataGrid() override;
    TDataSource* GetDataSource() const { return gridLink().DataSource(); }
    TDataSource* DataSource() const { return GetDataSource(); }
    void SetDataSource(TDataSource* v);
    TDataSet* DataSet() const;
    static TVQDBGridOptions DefaultOptions();
    TVQDBGridOptions Options() const { return dbOptions_; }
    // Row selection leaves no cell to edit; without multi-selection the
    // selected records are forgotten.
    void SetOptions(TVQDBGridOptions v);
    TVQBookmarkList* SelectedRows() const { return selectedRows_.get(); }
    bool ReadOnly() const { return readOnly_; }
    TFont* TitleFont() const { return titleFont_.get(); }
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool v) {
        defaultDrawing_ = v;
        Invalidate();
    }
    int TitleOffset() const { return titleOffset_; }
    int IndicatorOffset() const { return indicatorOffset_; }
    void BeginLayout() { ++layoutLock_; }
    void EndLayout();
    // The candidate list under the cell editor (made when first needed).
    TVqIMEPad* ImePad() const;

    TNotifyEvent OnColEnter;
    THotKeyHintEvent OnHotKeyHint;
    TNotifyEvent OnEditButtonClick;
    TMovedEvent OnColumnMoved;
    TCellTextChangeEvent OnCellTextChange;
    TCellImeCodeEvent OnCellImeCode;
    // Each data cell's own drawing while the columns are generated from the
    // data set, before OnDrawColumnCell.
    TDrawDataCellEvent OnDrawDataCell;

protected:
    friend class TVQBookmarkList;
    friend class TVQColumnCore;
    explicit TVQCustomDataGrid(TComponent* AOwner);
    virtual TDBGridLink& gridLink() const = 0;
    // The field a cell shows; null outside the data cells.
    virtual TField* cellField(int ACol, int ARow) const = 0;
    // The column (a row in the record grid) a cell belongs to, titles
    // included; null outside. While the grid is being taken apart (a
    // component it owns may go then and be heard of) there are none.
    virtual TVQColumnCore* cellColumn(TGridCoord) const { return nullptr; }
    virtual int columnCount() const { return 0; }
    virtual TVQColumnCore* columnCore(int) const { return nullptr; }

    void Notification(TComponent* component, TOperation operation) override;
    bool DoContextPopup(TPoint MousePos) override;
    // The column under (X, Y) whose own menu pops up automatically.
    TVQColumnCore* popupColumnAt(int X, int Y) const;
    // Brings c's menu up at (X, Y), the grid as its popup component.
    void popupColumnMenu(TVQColumnCore* c, int X, int Y);
    // Runs OnDrawDataCell for a data cell of generated columns.
    void drawDataCell(const TRect& r, TField* f, TGridDrawState state, bool generated);

    std::string GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const std::string& Value) override;
    std::string GetEditMask(int ACol, int ARow) override;
    int GetEditLimit() override;
    // No editor over a Boolean cell (it is a check box), none with row
    // selection or while the layout is locked.
    bool CanEditShow() override;
    void LinkActive(bool Active) override;
    // Ctrl with a key that jumps through the records (Up, Down, PgUp, PgDn,
    // Home, End) leaves the multi-selection behind; true for those keys.
    bool ctrlJumpClearsSelection(Word key);

    // Esc: typed text gives way to the field's value; without any, the
    // record's changes are cancelled.
    void cancelTyped();
    // The result values of a lookup field's data set, in its order, with
    // each row's key into keys when asked; the lookup set stays where it
    // was.
    static std::vector<std::string> lookupItems(TField* f, std::vector<Variant>* keys);
    // The edit button's help for f when no handler is set: the date pad for
    // a time field, the field's lookup otherwise; nothing while read-only.
    void openInputHelp(TField* f);
    // The code of the candidate chosen on the list into column c's field
    // (the data set goes into edit) and the editor; an empty code only
    // when clearEmpty. The list is emptied either way.
    void takeImeCode(TVQColumnCore* c, bool clearEmpty);
    // A data cell's value over back: a Boolean as a check box when box,
    // else text aligned 2 pixels in (rightMargin at the right), with the
    // focus frame when focusFrame.
    static void drawValue(TCanvas* c, const TRect& r, TField* f, bool box, const std::string& text, TAlignment align,
                          int rightMargin, TColor back, bool focusFrame);
    static void writeCellText(TCanvas* c, const TRect& r, const std::string& text, TAlignment align, int margin,
                              int rightMargin);
    // The core grid's options both grids take alike from theirs: tabs, row
    // selection and the editor.
    TGridOptions editorGridOptions() const;
    // A click on a record with multi-selection: Ctrl adds or removes it,
    // a plain click makes it the only one selected.
    void clickSelect(TShiftState Shift);
    // The next cell that takes a value in the grid's own walk (columns of
    // the record, or the record's field rows), back with Shift.
    virtual void stepField(bool back) {}
    // Tab and Enter walk on (stepField), back with Shift; Tab only with
    // dgTabs and without Alt, otherwise it is the form's. False for other
    // keys. A walking Tab is used up; Enter goes on, since the character
    // that follows may open the editor where the walk arrived.
    bool walkKey(Word& Key, TShiftState Shift);

    std::unique_ptr<TVQGridIme> ime_;
    std::unique_ptr<TFont> titleFont_;
    bool readOnly_ = false;
    bool defaultDrawing_ = true;
    int titleOffset_ = 1;
    int indicatorOffset_ = 1;
    int layoutLock_ = 0;
    bool inLayout_ = false;
    bool inUpdate_ = false;
    bool selecting_ = false;
    std::string editText_;
    TBookmark selectionAnchor_;
    TVQDBGridOptions dbOptions_ = DefaultOptions();
    std::unique_ptr<TVQBookmarkList> selectedRows_;
};

// One heading above the titles (a node of the "_" tree).
struct TVQHeadNode {
    std::string Caption;
    int Height = 0;
    int Width = 0;
    // Visible-column positions the heading spans (inclusive).
    int First = 0;
    int Last = 0;
    std::vector<std::unique_ptr<TVQHeadNode>> Children;
    TVQHeadNode* Parent = nullptr;
    // The column's own title node, for a leaf.
    TVQColumn* Column = nullptr;
};

// The data grid.
//
// Axes: grid column 0 is the indicator with dgIndicator (20 pixels), then
// one grid column per TVQColumn (hidden: width -1); the first FrozenCols
// data columns are fixed. Grid row 0 is the title row with dgTitles, as
// high as the heading levels; grid row TitleOffset + i shows window row i
// of the link's buffer, which holds the rows that fit: painting costs the
// same over a million records as over a hundred.
//
// Selection: only with dgMultiSelect (keypad "+", Ctrl+Enter, Shift with
// Up/Down, Ctrl+click, the title menu's "全部选定"). Deleting: Delete or
// Ctrl+Delete, only with dgAllowDelete and not ReadOnly, after
// "您是否确定删除?" with dgConfirmDelete; the selected records, else the
// current one.
class TVQCustomDBGrid : public TVQCustomDataGrid {
public:
    explicit TVQCustomDBGrid(TComponent* AOwner);
    ~TVQCustomDBGrid() override;
    std::string ClassName() const override { return "TVQCustomDBGrid"; }

    TVQGridDataLink* DataLink() const { return dataLink_.get(); }
    TVQDBGridColumns* Columns() const { return columns_.get(); }
    void SetReadOnly(bool v);
    void SetTitleFont(const TFont* v);
    int FrozenCols() const { return frozenCols_; }
    void SetFrozenCols(int v);
    int SelectedIndex() const;
    void SetSelectedIndex(int v);
    TField* SelectedField() const;
    TVQColumn* CurrentColumn() const { return columnAt(Col()); }
    int VisibleDataRowCount() const;
    // The grid column of a data column and back.
    int GridColumnOf(const TVQColumn* c) const;

    TVQColumn* FindColumnByFieldName(const std::string& name) const;
    TVQColumn* FindColumnByCaption(const std::string& text) const;
    // The visible columns in order, with the data set: what exports read.
    TVQExportSource ExportSource() const;
    // The word-processor export of source (the windows pass the grid
    // itself): asks for a file name (save dialog, default extension "rtf")
    // and writes the visible columns and every record there as an RTF
    // table. False when the operator cancelled or the export failed; a
    // failure is shown with its cause.
    bool ExportToWord(const std::string& heading, const std::string& footer, TVQCustomDBGrid* source);
    // The headings of the title band (built at each layout).
    const TVQHeadNode& HeadingRoot() const { return headRoot_; }

    // The title menu and the find box.
    TPopupMenu* TitleMenu() const { return titleMenu_; }
    void ShowTitleMenu(int X, int Y);
    void TitleMenuAction(int tag);
    void SelectAll();
    void OpenFindBox();
    TFindEdit* FindBox() const { return findBox_; }
    // Deletes the selected records or the current one (see the class
    // comment); false when nothing was deleted.
    bool DeleteRecords();

    void LayoutChanged() override;

    TVQDBGridClickEvent OnCellClick;
    TVQDBGridClickEvent OnTitleClick;
    TColExitEvent OnColExit;
    TGetCellTextStyle OnGetCellTextStyle;
    TVQDrawColumnCellEvent OnDrawColumnCell;
    TNotifyEvent OnSaveTitleClick;
    // The title menu's entries that open windows. Unassigned, the column
    // dialog is the grid's own (VQDBGDlg.h); the export and chart windows
    // live above the grid (vq/export) and come through the defaults that
    // InstallGridTitleMenu() sets at start-up.
    std::function<void(TVQCustomDBGrid*)> OnColumnDialog;
    std::function<void(TVQCustomDBGrid*)> OnExportDialog;
    std::function<void(TVQCustomDBGrid*)> OnChartDialog;
    static std::function<void(TVQCustomDBGrid*)> DefaultExportDialog;
    static std::function<void(TVQCustomDBGrid*)> DefaultChartDialog;

protected:
    friend class TVQGridDataLink;
    friend class TVQColumn;
    friend class TVQColumnTitle;
    friend class TVQDBGridColumns;
    friend class TVQBookmarkList;
    friend class TFindEdit;
    friend class TVQDBGridInplaceEdit;

    TDBGridLink& gridLink() const override { return *dataLink_; }
    TField* cellField(int ACol, int) const override;
    TVQColumnCore* cellColumn(TGridCoord cell) const override;
    int columnCount() const override;
    TVQColumnCore* columnCore(int i) const override;
    TInplaceEdit* CreateEditor() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    std::vector<std::string> GetPickList(int ACol, int ARow) override;
    // The lookup keys behind the items of a lookup column's list, in the
    // order GetPickList gave the items.
    std::vector<Variant> lookupKeys_;
    void EditButtonClick() override;
    void PickListChosen() override;
    bool CanEditModify() override;
    bool CanEditAcceptKey(char32_t Key) override;
    void ColumnMoved(int FromIndex, int ToIndex) override;
    void ColWidthsChanged() override;
    bool BeginColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
    bool CheckColumnDrag(int& Origin, int& Destination, TPoint MousePt) override;
    void TimedScroll(bool Left, bool Right, bool Up, bool Down) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) override;
    void UpdateScrollRange() override;
    void ClientResized() override;
    void DoEnter() override;
    void DoExit() override;
    void FontChanged() override;

    void DataChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* Field) override;
    void Scroll(int Distance) override;
    void UpdateData() override;

private:
    TVQColumn* columnAt(int gridCol) const;
    void setGridOptions();
    void updateRowCount();
    void updateActive();
    void buildHeadings();
    void drawTitle(int ACol, const TRect& r, TGridDrawState state);
    void drawIndicator(const TRect& r, int dataRow);
    bool columnExitAllowed();
    bool moveToColumn(int gridCol);
    void moveRecordBy(int distance, TShiftState shift);
    // Enter and Tab: the next column whose tab stop is on; past the last,
    // the next record's first column (and back with Shift).
    void stepField(bool back) override;
    void findStep();
    void closeFindBox();
    // The editor's text changed by a key in an IMEControl column.
    void imeTextChanged();
    // A press on the candidate list: the clicked candidate's code goes
    // into the field and the editor.
    void imeCandidatePicked();

    std::unique_ptr<TVQGridDataLink> dataLink_;
    std::unique_ptr<TVQDBGridColumns> columns_;
    int frozenCols_ = 0;
    bool inColExit_ = false;
    int titleClickCol_ = -1;
    bool titleRightClick_ = false;
    int lastCol_ = -1;
    TVQHeadNode headRoot_;
    TPopupMenu* titleMenu_ = nullptr;
    TFindEdit* findBox_ = nullptr;
    TBookmark findBookmark_;
};

class TVQDBGrid : public TVQCustomDBGrid {
public:
    explicit TVQDBGrid(TComponent* AOwner) : TVQCustomDBGrid(AOwner) {}
    std::string ClassName() const override { return "TVQDBGrid"; }
};
