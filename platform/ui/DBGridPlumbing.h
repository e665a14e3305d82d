// What every data grid does the same way below its own looks: the link
// that carries a data set's notifications to the grid and remembers text
// typed into a cell but not yet written, the window of grid rows that is
// the link's record buffer, the write of a cell's text into its field, and
// the current-record glyph of the indicator column.
// Not here: columns, keys, drawing of cells, options; each grid keeps its
// own, and with them the behaviour its users know.
#pragma once

#include <functional>
#include <string>

#include "DB.h"
#include "Grids.h"

class TPopupMenu;

// The reactions a grid gives to its data link. A grid implements them; the
// link calls them and nothing else of the grid.
class TDBGridLinkClient {
public:
    virtual void LinkActive(bool Active) = 0;
    virtual void DataChanged() = 0;
    virtual void Scroll(int Distance) = 0;
    virtual void LayoutChanged() = 0;
    virtual void EditingChanged() = 0;
    virtual void RecordChanged(TField* Field) = 0;
    virtual void UpdateData() = 0;

protected:
    ~TDBGridLinkClient() = default;
};

// A grid's data link. Modified: the current cell holds typed text that its
// field has not yet taken; UpdateData writes it, a cancel drops it.
class TDBGridLink : public TDataLink {
public:
    explicit TDBGridLink(TDBGridLinkClient* client) : client_(client) {}
    bool Modified() const { return modified_; }
    void SetModified(bool v) { modified_ = v; }

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void LayoutChanged() override;
    void EditingChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;
    TDBGridLinkClient* Client() const { return client_; }

private:
    TDBGridLinkClient* client_;
    bool modified_ = false;
};

// The record window. A data grid's rows below its titles are the link's
// buffer, one grid row per window row, sized to what fits, so painting
// never walks the data set. The grid's current row follows the link's
// active record; inLayout guards the grid's own reactions while these
// move its rows (a row move inside them is not a person's move).
class TDBGridRows {
public:
    // Sizes the buffer to visibleRows and the grid to the buffer (one data
    // row at least, also for an empty or closed data set).
    static void Fit(TCustomGrid& grid, TDataLink& link, int titleOffset, int visibleRows, bool& inLayout);
    // Moves the current row onto the active record and keeps the window's
    // top at the first data row. The editor's text belonged to the record
    // left (UpdateData has written it) and does not reach the new one.
    static void FollowActiveRecord(TCustomGrid& grid, TDataLink& link, int titleOffset, bool alwaysShowEditor,
                                   bool moveAnchor, bool& inLayout);
    // The record changed under the editor: forget its cell and hide it
    // unless it always shows.
    static void LeaveRecord(TCustomGrid& grid, bool alwaysShowEditor);
    // The window moved by distance rows: moves the pixels of the rows that
    // stay and repaints those that came in and the rows of the cursor.
    // rowPitch is a row's height with its line.
    static void MovePixels(TCustomGrid& grid, int distance, int oldRow, int titleOffset, int visibleRows,
                           int rowPitch);
    // Writes the typed text through write() (which sets the field) when the
    // link holds any and no write is under way. The data set goes into edit
    // first; a field that refuses the text throws, and the text stays
    // pending in the cell to be corrected.
    static void WriteTyped(TDBGridLink& link, TField* field, bool& inUpdate, const std::function<void()>& write);
    // The line, page, top and bottom codes of the vertical bar move the
    // data set; the thumb's codes are the grid's and answer false.
    static bool MoveByScrollBar(TDataSet* ds, TScrollCode code, int lineUp, int lineDown, int page);
    // The wheel: the grid's OnMouseWheel first, else one record per notch.
    static bool Wheel(TControl& grid, TDataLink& link, TShiftState shift, int delta, TPoint pos,
                      const std::function<void(int)>& moveBy);
    // The current record's mark around (cx, cy): an arrow browsing, an
    // I-beam editing, a star inserting.
    static void DrawRecordGlyph(TCanvas* c, int cx, int cy, TDataSetState state, TColor ink, TColor arrowFill,
                                TColor arrowOutline);

    // The link's reactions of a grid whose rows are the record window:
    // resize the window, put the current row on the active record (unless
    // a write is under way), set the bar and repaint. inLayout stops them
    // while the grid is moving its own rows.
    static void Refresh(TCustomGrid& grid, TDataLink& link, int titleOffset, int visibleRows, bool alwaysShowEditor,
                        bool& inLayout, bool inUpdate);
    // As Refresh, after the window moved by distance rows: the record left
    // takes its editor along, and the pixels of the rows that stay move.
    static void Scrolled(TCustomGrid& grid, TDataLink& link, int distance, int titleOffset, int visibleRows,
                         int rowPitch, bool alwaysShowEditor, bool& inLayout, bool inUpdate);
    // A field of the current record changed (changed null: any): repaints
    // the row, and when the field is the cell's own and no write of ours
    // caused it, the typed text yields to the new value.
    static void FieldChanged(TCustomGrid& grid, TDBGridLink& link, TField* changed, TField* cellField, bool inUpdate);
    // The vertical bar where RecNo cannot place it: a closed or empty data
    // set has nothing to scroll, one that is not sequenced shows top,
    // middle or bottom. False for a sequenced one, which the grid sets.
    static bool ScrollRangeWithoutRecNo(TCustomGrid& grid, TDataSet* ds);

    // The typed text of the current cell. EditText: what the editor shows
    // for field (the typed text while it is pending in the current cell).
    // KeepTyped: keeps value as typed; false when there is no field or the
    // value is the field's own untouched text.
    static std::string EditText(const TDBGridLink& link, TField* field, bool current, const std::string& typed);
    static bool KeepTyped(TDBGridLink& link, TField* field, const std::string& value, std::string& typed);
    static std::string EditMask(TField* field);
    // A text field's size in bytes; 0 (no limit) for any other.
    static int EditLimit(TField* field);

    // Brings menu up at (X, Y) of grid, with the grid as its popup
    // component, after ending whatever the mouse was doing in the grid.
    static void PopupMenuAt(TCustomGrid& grid, TPopupMenu* menu, int X, int Y);

    // A canvas for measuring text outside a paint in font (null: the font
    // it had last).
    static TCanvas* MeasureCanvas(const TFont* font);
};
