// The record grid: the current record of a data set shown as a form, one
// grid row per field (captions in a fixed title column on the left, the
// value in the single data column beside it), each value editable in
// place. The bill-structure dialogs use it as their record editor.
//
// Axes: grid row 0 is the indicator row with dgIndicator (always 0 pixels
// high), then one row per TVColumn; grid column 0 is the title column with
// dgTitles (TitlesWidth wide), then the one data column, which always shows
// the link's active record. Moving between records is gated by DBGridMode:
// the record editors store it empty and stay on their record.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DB.h"
#include "vq/grid/VQDBGrid.h"

class TVQCustomDBVGrid;
class TVQDBVGridColumns;
class TVColumn;

using TDBVGridOption = TVQDBGridOption;
using TDBVGridOptions = TVQDBGridOptions;

enum TDBGridModeItem { dmDelete, dmAppend, dmInsert, dmNext };
using TDBGridMode = TSet<TDBGridModeItem>;

class TVColumnTitle : public TVQTitleCore {
public:
    explicit TVColumnTitle(TVQColumnCore* column) : TVQTitleCore(column) {}
    bool CaptionAssigned() const { return assigned(cvTitleCaption); }
    TColor Color() const { return color_; }
};

// One field row. A generated row (the grid makes one per visible field
// while no row was added in code) writes alignment, read-only and caption
// through to its field.
class TVColumn : public TVQListedColumn<TVColumn, TVQCustomDBVGrid, TVColumnTitle> {
public:
    TVColumn(TVQDBVGridColumns* owner, bool generated);
    ~TVColumn() override;

    // The assigned width, else the default: never -1 (the grid's layout
    // does not use it).
    int GetWidth() const;
    int Width() const { return GetWidth(); }
    int DefaultWidth() const override;

private:
    friend class TVQDBVGridColumns;
    friend class TVQCustomDBVGrid;
    bool writesThrough() const override;
    void changed(bool all = false) override;
    // A generated row takes its field along: the data set's field order is
    // what generated rows follow.
    void movingTo(int v) override;
};

class TVQDBVGridColumns : public TVQColumnList<TVColumn, TVQCustomDBVGrid> {
public:
    explicit TVQDBVGridColumns(TVQCustomDBVGrid* grid) : TVQColumnList(grid) {}
    // Appends a row added in code: the set becomes customised and the
    // generated rows go at the next layout.
    TVColumn* Add();

private:
    friend class TVQCustomDBVGrid;
    friend class TVColumn;
};

class TVGridDataLink : public TDBGridLink {
public:
    explicit TVGridDataLink(TVQCustomDBVGrid* grid);
    void Reset() { SetModified(false); }
};


// The cell editor: on a button row Down and keypad "+" open the field's
// input help instead of moving or typing; Enter writes the text and steps
// to the next row (the grid's row stepping).
class TDBVGridInplaceEdit : public TInplaceEdit {
public:
    explicit TDBVGridInplaceEdit(TVQCustomDBVGrid* grid);
    std::string ClassName() const override { return "TDBVGridInplaceEdit"; }

protected:
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void DoExit() override;

private:
    TVQCustomDBVGrid* grid_;
};

using TVColumnClickEvent = std::function<void(TVColumn* Column)>;
using TVDrawColumnCellEvent =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TVColumn* Column, TGridDrawState State)>;
using TVColExitEvent = std::function<void(TObject* Sender, bool& CanExit)>;

class TVQCustomDBVGrid : public TVQCustomDataGrid {
public:
    explicit TVQCustomDBVGrid(TComponent* AOwner);
    ~TVQCustomDBVGrid() override;
    std::string ClassName() const override { return "TVQCustomDBVGrid"; }

    TVGridDataLink* DataLink() const { return dataLink_.get(); }
    TVQDBVGridColumns* Columns() const { return columns_.get(); }
    void SetReadOnly(bool v);
    void SetTitleFont(const TFont* v);
    int TitlesWidth() const { return titlesWidth_; }
    void SetTitlesWidth(int v);
    TDBGridMode DBGridMode() const { return gridMode_; }
    void SetDBGridMode(TDBGridMode v) { gridMode_ = v; }
    // The current field row, counted from 0.
    int GetSelectedIndex() const { return Row() - indicatorOffset_; }
    void SetSelectedIndex(int i);
    TField* GetSelectedField() const;
    TField* SelectedField() const { return GetSelectedField(); }
    TVColumn* CurrentColumn() const { return columnAt(Row()); }
    // The grid row of a field row and back.
    int GridRowOf(const TVColumn* c) const { return c ? c->Index() + indicatorOffset_ : -1; }

    void LayoutChanged() override;
    // Ctrl+Delete: the selected records, else the current one (see the
    // gates in the unit); false when nothing was deleted.
    bool DeleteRecords();

    TVColumnClickEvent OnCellClick;
    TVColumnClickEvent OnTitleClick;
    TVColExitEvent OnColExit;
    TVDrawColumnCellEvent OnDrawColumnCell;

protected:
    friend class TVGridDataLink;
    friend class TVColumn;
    friend class TVColumnTitle;
    friend class TVQDBVGridColumns;
    friend class TDBVGridInplaceEdit;

    TDBGridLink& gridLink() const override { return *dataLink_; }
    TField* cellField(int, int ARow) const override;
    TVQColumnCore* cellColumn(TGridCoord cell) const override;
    int columnCount() const override;
    TVQColumnCore* columnCore(int i) const override;
    TInplaceEdit* CreateEditor() override;
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    TEditStyle GetEditStyle(int ACol, int ARow) override;
    std::vector<std::string> GetPickList(int ACol, int ARow) override;
    void EditButtonClick() override;
    void PickListChosen() override;
    bool CanEditModify() override;
    bool CanEditAcceptKey(char32_t Key) override;
    void RowMoved(int FromIndex, int ToIndex) override;
    bool BeginRowDrag(int& Origin, int& Destination, TPoint MousePt) override;
    bool CheckRowDrag(int& Origin, int& Destination, TPoint MousePt) override;
    void ColWidthsChanged() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void DoEnter() override;
    void DoExit() override;
    void FontChanged() override;

    void DataChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* Field) override;
    void Scroll(int Distance) override;
    void UpdateData() override;

private:
    TVColumn* columnAt(int gridRow) const;
    bool fieldEditable(const TVColumn* c) const;
    bool rowExitAllowed();
    bool moveToRow(int gridRow);
    // Enter and Tab: the next row whose field takes a value; past the last
    // row the record moves on (when the mode lets it) and the search goes
    // on from the first row, and back with Shift.
    void stepField(bool back) override;
    // Left/Right and the other gated steps; false when the record stayed.
    bool recordMove(int distance, TShiftState shift);
    void setGridOptions();
    void toggleBoolean();
    // The code of the candidate chosen on the list into the current field:
    // an empty code clears the field only when clearEmpty.
    void writeImeCode(bool clearEmpty);

    std::unique_ptr<TVGridDataLink> dataLink_;
    std::unique_ptr<TVQDBVGridColumns> columns_;
    TDBGridMode gridMode_{dmDelete, dmAppend, dmInsert};
    int titlesWidth_ = 100;
    bool inRowExit_ = false;
    int titleClickRow_ = -1;
};

class TVQDBVGrid : public TVQCustomDBVGrid {
public:
    explicit TVQDBVGrid(TComponent* AOwner) : TVQCustomDBVGrid(AOwner) {}
    std::string ClassName() const override { return "TVQDBVGrid"; }
};
