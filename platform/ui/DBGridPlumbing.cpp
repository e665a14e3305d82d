// The plumbing the data grids share; see DBGridPlumbing.h.
#include "DBGridPlumbing.h"

#include <algorithm>
#include <cstdlib>

#include "Menus.h"
#include "ScopeExit.h"

// Each notification goes straight to the client grid; the link adds nothing of its own.
void TDBGridLink::ActiveChanged() { client_->LinkActive(Active()); }
void TDBGridLink::DataSetChanged() { client_->DataChanged(); }
void TDBGridLink::DataSetScrolled(int distance) { client_->Scroll(distance); }
void TDBGridLink::LayoutChanged() { client_->LayoutChanged(); }
void TDBGridLink::EditingChanged() { client_->EditingChanged(); }
void TDBGridLink::RecordChanged(TField* field) { client_->RecordChanged(field); }
void TDBGridLink::UpdateData() { client_->UpdateData(); }

// The grid gets its title rows plus the buffer's records, with at least one data row. A closed,
// missing or empty data set gets the titles plus one row. Example: 1 title row, 20 visible rows
// and 7 records give 8 grid rows.
void TDBGridRows::Fit(TCustomGrid& grid, TDataLink& link, int titleOffset, int visibleRows, bool& inLayout) {
    const int oldTop = grid.TopRow();
    int rows = titleOffset + 1;
    if (link.Active() && link.DataSet() && !link.DataSet()->IsEmpty()) {
        link.SetBufferCount(visibleRows);
        rows = titleOffset + std::max(1, link.RecordCount());
    }
    const bool wasInLayout = inLayout;
    inLayout = true;
    // Puts inLayout back as it was, even if a grid setter throws.
    ScopeExit back([&] { inLayout = wasInLayout; });
    if (rows != grid.RowCount()) grid.SetRowCount(rows);
    if (grid.FixedRows() != titleOffset) grid.SetFixedRows(titleOffset);
    // The top row is reset only if it was already off the first data row before resizing. A top
    // row that the resize itself moved is left where it is.
    if (grid.TopRow() != titleOffset && oldTop != titleOffset) grid.SetTopRow(titleOffset);
}

void TDBGridRows::LeaveRecord(TCustomGrid& grid, bool alwaysShowEditor) {
    grid.ForgetEditorCell();
    if (!alwaysShowEditor) grid.HideEditor();
}

void TDBGridRows::FollowActiveRecord(TCustomGrid& grid, TDataLink& link, int titleOffset, bool alwaysShowEditor,
                                     bool moveAnchor, bool& inLayout) {
    // ActiveRecord is an index into the buffer, and a negative one counts as 0. Example:
    // titleOffset 1 and active record 3 give grid row 4.
    const int r = titleOffset + std::max(0, link.ActiveRecord());
    if (r != grid.Row() && r < grid.RowCount()) {
        LeaveRecord(grid, alwaysShowEditor);
        const bool wasInLayout = inLayout;
        inLayout = true;
        ScopeExit back([&] { inLayout = wasInLayout; });
        grid.MoveCurrent(grid.Col(), r, moveAnchor, false);
    }
    // The visible rows always fit, so the current row needs no scrolling.
    if (grid.TopRow() != titleOffset && grid.RowCount() > titleOffset) grid.SetTopRow(titleOffset);
    grid.InvalidateEditor();
}

void TDBGridRows::MovePixels(TCustomGrid& grid, int distance, int oldRow, int titleOffset, int visibleRows,
                             int rowPitch) {
    if (distance == 0) {
        grid.InvalidateRow(oldRow);
        grid.InvalidateRow(grid.Row());
        return;
    }
    // A move of a whole window or more leaves no row to keep, so the whole grid repaints.
    if (std::abs(distance) >= visibleRows) {
        grid.Invalidate();
        return;
    }
    // Moving the window down by distance rows shifts the pixels up. Example: a distance of 2 with
    // a pitch of 20 scrolls by -40 pixels.
    grid.ScrollData(0, -distance * rowPitch);
    // The old current row now sits distance rows higher and is repainted when it is still within
    // the grid.
    if (oldRow - distance >= titleOffset && oldRow - distance < grid.RowCount()) grid.InvalidateRow(oldRow - distance);
    grid.InvalidateRow(grid.Row());
}

void TDBGridRows::WriteTyped(TDBGridLink& link, TField* field, bool& inUpdate, const std::function<void()>& write) {
    // The flag is cleared before the write, so a nested UpdateData finds nothing pending. If the
    // link cannot enter edit, the typed text is dropped.
    if (!link.Modified() || inUpdate) return;
    link.SetModified(false);
    if (!field) return;
    TDataSet* ds = link.DataSet();
    // Edit is tried only when the data set is not already editing or inserting.
    if (ds->State() != dsEdit && ds->State() != dsInsert && !link.Edit()) return;
    inUpdate = true;
    ScopeExit done([&] { inUpdate = false; });
    // Runs only if write throws, because Dismiss is reached only on success. The text then stays
    // pending.
    ScopeExit refused([&] { link.SetModified(true); });
    write();
    refused.Dismiss();
}

bool TDBGridRows::MoveByScrollBar(TDataSet* ds, TScrollCode code, int lineUp, int lineDown, int page) {
    switch (code) {
    // lineUp is used as given, so the caller supplies its sign. page is negated for page up.
    case scLineUp: ds->MoveBy(lineUp); return true;
    case scLineDown: ds->MoveBy(lineDown); return true;
    case scPageUp: ds->MoveBy(-page); return true;
    case scPageDown: ds->MoveBy(page); return true;
    case scTop: ds->First(); return true;
    case scBottom: ds->Last(); return true;
    default: return false;
    }
}

bool TDBGridRows::Wheel(TControl& grid, TDataLink& link, TShiftState shift, int delta, TPoint pos,
                        const std::function<void(int)>& moveBy) {
    if (grid.OnMouseWheel) {
        bool handled = false;
        grid.OnMouseWheel(&grid, shift, delta, pos, handled);
        if (handled) return true;
    }
    // Always reports the wheel as handled. A negative delta moves one record forward and any other
    // delta one record back, whatever its size.
    if (link.Active()) moveBy(delta < 0 ? 1 : -1);
    return true;
}

// The star is centred on (cx, cy). The I-beam runs from cy-4 to cy+4, because LineTo stops before
// its end point, with serifs 5 pixels wide. The arrow is a triangle 4 pixels wide and 8 high,
// pointing right.
void TDBGridRows::DrawRecordGlyph(TCanvas* c, int cx, int cy, TDataSetState state, TColor ink, TColor arrowFill,
                                  TColor arrowOutline) {
    c->Pen()->SetColor(ink);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    if (state == dsInsert) {
        // A clear brush keeps the star's text background from covering the cell.
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(ink);
        c->TextOut(cx - c->TextWidth("*") / 2, cy - c->TextHeight("*") / 2, "*");
        c->Brush()->SetStyle(bsSolid);
    } else if (state == dsEdit) {
        c->MoveTo(cx, cy - 4);
        c->LineTo(cx, cy + 5);
        c->MoveTo(cx - 2, cy - 4);
        c->LineTo(cx + 3, cy - 4);
        c->MoveTo(cx - 2, cy + 4);
        c->LineTo(cx + 3, cy + 4);
    } else {
        c->Brush()->SetColor(arrowFill);
        c->Pen()->SetColor(arrowOutline);
        c->Polygon({{cx - 2, cy - 4}, {cx + 2, cy}, {cx - 2, cy + 4}});
    }
}

void TDBGridRows::Refresh(TCustomGrid& grid, TDataLink& link, int titleOffset, int visibleRows, bool alwaysShowEditor,
                          bool& inLayout, bool inUpdate) {
    // Skipped while inLayout, so the grid's own row moves do not re-enter.
    if (inLayout) return;
    Fit(grid, link, titleOffset, visibleRows, inLayout);
    if (link.Active() && !inUpdate) FollowActiveRecord(grid, link, titleOffset, alwaysShowEditor, true, inLayout);
    grid.UpdateScrollRange();
    grid.Invalidate();
}

void TDBGridRows::Scrolled(TCustomGrid& grid, TDataLink& link, int distance, int titleOffset, int visibleRows,
                           int rowPitch, bool alwaysShowEditor, bool& inLayout, bool inUpdate) {
    if (inLayout) return;
    // Taken before Fit so that MovePixels can repaint where the current row was.
    const int oldRow = grid.Row();
    Fit(grid, link, titleOffset, visibleRows, inLayout);
    // Only a real scroll makes the editor leave its record; a distance of zero keeps it.
    if (distance) LeaveRecord(grid, alwaysShowEditor);
    if (link.Active() && !inUpdate) FollowActiveRecord(grid, link, titleOffset, alwaysShowEditor, true, inLayout);
    grid.UpdateScrollRange();
    MovePixels(grid, distance, oldRow, titleOffset, visibleRows, rowPitch);
}

void TDBGridRows::FieldChanged(TCustomGrid& grid, TDBGridLink& link, TField* changed, TField* cellField,
                               bool inUpdate) {
    grid.InvalidateRow(grid.Row());
    // A null changed stands for the whole record, so the pending text is dropped as well.
    if (!inUpdate && (!changed || (cellField && cellField == changed))) {
        link.SetModified(false);
        grid.InvalidateEditor();
    }
}

bool TDBGridRows::ScrollRangeWithoutRecNo(TCustomGrid& grid, TDataSet* ds) {
    if (!ds || ds->IsEmpty()) {
        grid.SetScrollRange(sbVertical, 0, 0, 1);
        grid.SetScrollPos(sbVertical, 0);
        return true;
    }
    if (ds->IsSequenced()) return false;
    // The bar becomes a 0 to 4 range: the thumb sits at 0 on Bof, 4 on Eof, and 2 anywhere else.
    grid.SetScrollRange(sbVertical, 0, 4, 1);
    grid.SetScrollPos(sbVertical, ds->Bof() ? 0 : ds->Eof() ? 4 : 2);
    return true;
}

std::string TDBGridRows::EditText(const TDBGridLink& link, TField* field, bool current, const std::string& typed) {
    if (!field) return {};
    return link.Modified() && current ? typed : field->Text();
}

bool TDBGridRows::KeepTyped(TDBGridLink& link, TField* field, const std::string& value, std::string& typed) {
    if (!field) return false;
    // False only when nothing is pending and the value equals the field's text. Once text is
    // pending, even the original text is kept as typed.
    if (!link.Modified() && value == field->Text()) return false;
    typed = value;
    link.SetModified(true);
    return true;
}

std::string TDBGridRows::EditMask(TField* field) { return field ? field->EditMask() : std::string(); }

int TDBGridRows::EditLimit(TField* field) {
    // Only TStringField descendants get a limit.
    return field && dynamic_cast<TStringField*>(field) ? field->Size() : 0;
}

TCanvas* TDBGridRows::MeasureCanvas(const TFont* font) {
    // A single 1×1 bitmap is made on first use and kept for the rest of the run. Every caller
    // shares its canvas, whose font carries over between calls.
    static TBitmap* bmp = [] {
        auto* b = new TBitmap;
        b->SetSize(1, 1);
        return b;
    }();
    if (font) bmp->Canvas()->Font()->Assign(const_cast<TFont*>(font));
    return bmp->Canvas();
}

void TDBGridRows::PopupMenuAt(TCustomGrid& grid, TPopupMenu* menu, int X, int Y) {
    // Ends any mouse action in progress in the grid before the menu takes the mouse.
    grid.CancelMode();
    menu->SetPopupComponent(&grid);
    const TPoint at = grid.ClientToScreen({X, Y});
    menu->Popup(at.X, at.Y);
}
