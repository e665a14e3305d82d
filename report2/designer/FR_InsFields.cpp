/*
 * Provides the insert-fields pane, the insert-data-fields dialog, and the designer code that uses
 * both. In the pane, clicking a data set fills the field list from the expression source. Starting
 * a drag stores the field's reference text, and the page's drop handler passes that text to
 * Surface.DropField. For the dialog, InsertDataFields sets CurrentReport first so dataSetChosen
 * can resolve aliases through this report's dictionary. It then lays out one or two memos per
 * chosen field, shrinks a row that is too wide, and can add bands. Undo gets a single step
 * covering every object made. LastToolDataSet is shared by the pane's methods and keeps the last
 * data set chosen across refills.
 */
#include "report2/designer/FR_InsFields.h"

#include <algorithm>
#include <cmath>

#include "Build.h"
#include "DB.h"
#include "Registry.h"
#include "SysUtils.h"
#include "designkit/DesignMenus.h"
#include "designkit/FieldPicker.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_ExprSource.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Dictionary.h"

namespace {

// The data set chosen last in the pane, chosen again when it fills.
std::string LastToolDataSet;

} // namespace

// ------------------------------------------------------------ the pane

TfrInsFieldsForm::TfrInsFieldsForm(TComponent* owner, const designkit::TExprSource& source)
    : TPanel(owner), source_(source) {
    SetName("frInsFieldsForm");
    SetCaption("");
    SetBevelOuter(bvNone);
    SetWidth(170);
    // The three alTop children stack in the order they are added, and FieldsLB takes the rest of
    // the pane. The splitter therefore resizes DatasetsLB, and that height is what SplitterPos
    // stores.
    TBuild b(this);
    Title = b.Add<TLabel>("Title").Caption("插入数据字段").Align(alTop);
    DatasetsLB = b.Add<TListBox>("DatasetsLB").Align(alTop).Height(120);
    Splitter = b.Add<TSplitter>("Splitter").Align(alTop).Height(4);
    FieldsLB = b.Add<TListBox>("FieldsLB").Align(alClient);
    // With automatic dragging a press-and-move starts the drag by itself, so takeChoice runs at
    // drag start and FieldText is ready before the page's OnDragDrop reads it.
    FieldsLB->SetDragMode(dmAutomatic);
    DatasetsLB->OnClick = [this](TObject*) { fillFields(); };
    FieldsLB->OnStartDrag = [this](TObject*) { takeChoice(); };
}

namespace {
const char* const kSection = "Form\\TfrInsFieldsForm";
}

// A stored height outside 20..2000 falls back to 120, so a stored 5 gives 120. The returned
// visibility defaults to true, and the caller decides what to do with it.
bool TfrInsFieldsForm::ReadSettings(const std::string& root) {
    TRegIniFile ini(root);
    const int split = ini.ReadInteger(kSection, "SplitterPos", 120);
    DatasetsLB->SetHeight(split >= 20 && split <= 2000 ? split : 120);
    return ini.ReadBool(kSection, "isVisible", true);
}

void TfrInsFieldsForm::WriteSettings(const std::string& root, bool visible) {
    TRegIniFile ini(root);
    ini.WriteInteger(kSection, "SplitterPos", DatasetsLB->Height());
    ini.WriteBool(kSection, "isVisible", visible);
}

// The current name is saved before FillDataSets rebuilds the list, so it can select the same data
// set again. If nothing is selected, the previous LastToolDataSet is kept.
void TfrInsFieldsForm::Refill() {
    if (DatasetsLB->ItemIndex() >= 0) LastToolDataSet = DatasetsLB->Items()->Strings(DatasetsLB->ItemIndex());
    designkit::FillDataSets(DatasetsLB, source_, category_, LastToolDataSet);
    fillFields();
}

// With no row selected the field list is emptied. Otherwise the first field is selected, so the
// list never shows fields with none chosen.
void TfrInsFieldsForm::fillFields() {
    const int row = DatasetsLB->ItemIndex();
    std::vector<std::string> fields;
    if (row >= 0) {
        const std::string name = DatasetsLB->Items()->Strings(row);
        // category_ is indexed by data-set row and is passed to FillDataSets along with the list.
        // A true entry lists the row's variables instead of its fields.
        fields = category_[size_t(row)] ? source_.Variables(name) : source_.Fields(name);
        LastToolDataSet = name;
    }
    designkit::FillList(FieldsLB, fields);
    if (!fields.empty()) FieldsLB->SetItemIndex(0);
}

void TfrInsFieldsForm::takeChoice() {
    // The text is cleared first, so a drag begun without both a data set and a field leaves
    // FieldText empty.
    fieldText_.clear();
    const int row = DatasetsLB->ItemIndex();
    const int f = FieldsLB->ItemIndex();
    if (row < 0 || f < 0) return;
    const std::string ds = DatasetsLB->Items()->Strings(row);
    const std::string field = FieldsLB->Items()->Strings(f);
    // For example, data set Orders with field Total gives Orders."Total", while a variable from a
    // category row is dragged as its bare name.
    fieldText_ = category_[size_t(row)] ? field : ds + ".\"" + field + "\"";
}

// ------------------------------------------------------------ the dialog

TfrInsertFieldsForm::TfrInsertFieldsForm(const designkit::TExprSource& source)
    : TInsertFieldsDialog("frInsertFieldsForm", source, "OkB", "CancelB") {
    DatasetCB->SetSorted(true);
}

// Both results are reset first, so an empty entry or a failed lookup leaves DataSetComponent null.
// InsertDataFields then stops at its !DataSetComponent check. DataSetName keeps the entry as
// listed, which may be an alias.
void TfrInsertFieldsForm::dataSetChosen(const std::string& entry) {
    DataSetComponent = nullptr;
    DataSetName = entry;
    if (entry.empty()) return;
    const std::string real = CurrentReport ? CurrentReport->Dictionary.AliasToRealName(entry) : entry;
    try {
        // A lookup that throws is treated like one that finds nothing.
        DataSetComponent = dynamic_cast<TDataSet*>(FindReportComponent(real));
    } catch (const Exception&) {}
}

// ------------------------------------------------------------ in the designer

namespace {

// The 1x1 bitmap exists only to give a canvas for measuring text in this font. The const_cast is
// needed because Assign takes a non-const pointer.
int textWidth(const TFont& font, const std::string& text) {
    TBitmap bmp;
    bmp.SetWidth(1);
    bmp.SetHeight(1);
    bmp.Canvas()->Font()->Assign(const_cast<TFont*>(&font));
    return bmp.Canvas()->TextWidth(text);
}

// The width is rounded down to a whole number of grid steps: 37 with grid 8 gives 32. A grid of 0
// or less leaves the width unchanged.
int downToGrid(int w, int grid) { return grid > 0 ? w / grid * grid : w; }

// The engine data source over a data set: the first one whose data set it
// is, the report's owner's by its name, any other's as Owner.Name.
std::string dataSourceOf(TDataSet* ds) {
    // Without a current report the owner is null, and the empty name at the end is returned when
    // no engine data set wraps ds.
    TComponent* owner = CurrentReport ? dynamic_cast<TComponent*>(CurrentReport->Owner()) : nullptr;
    for (const std::string& name :
         CollectComponentNames(owner, [](const TComponent* c) { return dynamic_cast<const TfrDBDataSet*>(c); })) {
        auto* s = dynamic_cast<TfrDBDataSet*>(FindComponentByPath(owner, name));
        if (s && s->DataSet() == ds) return name;
    }
    return {};
}

} // namespace

// Nothing is inserted unless there is a report, the page is a report page, WholeReport is set and
// creating objects is allowed. Objects start at the page's top-left limit. With headers each field
// gets a bold label and a data cell; otherwise it gets only the data cell.
void TfrDesignerForm::InsertDataFields() {
    TfrPage* page = Surface.Page();
    if (!report_ || !page || page->Type != ptReport || !WholeReport || (DesignerRestrictions & drDontCreateObj)) return;
    CurrentReport = report_;
    TfrExprSource source(report_);
    TfrInsertFieldsForm f(source);
    // Cancel, or a data set that could not be found, returns before anything is created, so no
    // undo step is recorded.
    if (f.ShowModal() != mrOk || !f.DataSetComponent) return;
    const std::vector<std::string> chosen = f.ChosenFields();
    if (chosen.empty()) return;
    const bool horizontal = f.HorzRB->Checked(), headers = f.HeaderCB->Checked();
    const int grid = Surface.GridSize;
    const std::string dsName = f.DataSetName;
    int x = page->LeftLimit(), y = page->TopLimit();
    Surface.UnselectAll();
    std::vector<TfrView*> made, data, heads;
    // Each memo gets the default object size and the last font used on the surface. It is selected
    // and added to made, which becomes the undo step.
    auto text = [&](int left, int top) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->MakeUniqueName();
        const TSize size = Surface.DefaultObjectSize();
        m->SetBounds(left, top, size.cx, size.cy);
        m->Font.SetName(Surface.LastFontName);
        m->Font.SetSize(Surface.LastFontSize);
        m->Selected = true;
        made.push_back(m);
        return m;
    };
    const std::string realDs = report_->Dictionary.AliasToRealName(dsName);
    for (const std::string& shown : chosen) {
        std::string field = shown;
        // The alias stands for a field of this data set only.
        for (int i = 0; i < report_->Dictionary.FieldAliases.Count(); ++i) {
            // Alias keys read realDs.field. For example, key Orders.CustName with value Customer
            // turns the shown name Customer into CustName. If several keys match, the last one
            // wins.
            const std::string key = report_->Dictionary.FieldAliases.GetName(i);
            if (StartsText(realDs + ".", key) &&
                SameText(report_->Dictionary.FieldAliases.GetValue(i).AsString(), shown))
                field = key.substr(realDs.size() + 1);
        }
        TField* fd = nullptr;
        try {
            fd = f.DataSetComponent->FindField(field);
        } catch (const Exception&) {}
        // With no TField the label is the shown name and the width falls to the default below.
        int dw = fd ? fd->DisplayWidth() : 0;
        const std::string label = fd ? fd->DisplayLabel() : shown;
        // A width of 0 or of 256 characters or more becomes 6 characters.
        if (dw == 0 || dw >= 256) dw = 6;
        // The reference uses the data set name as chosen in the dialog but the real field name,
        // for example [Orders."CustName"].
        const std::string reference = "[" + dsName + ".\"" + field + "\"]";
        TfrMemoView* first = text(x, y);
        if (headers) {
            first->Font.SetStyle(TFontStyles() << fsBold);
            first->Memo = {label};
            // The label is measured with three spaces added and rounded down to the grid, so the
            // header is a little wider than its text.
            first->Width = downToGrid(textWidth(first->Font, label + "   "), grid);
            heads.push_back(first);
            // Horizontally the data cell sits 72 pixels below its header. Vertically it sits to
            // the right of the header, two grid steps past its width.
            TfrMemoView* d = horizontal ? text(x, y + 72) : text(x + 2 * grid + first->Width, y);
            d->Memo = {reference};
            // The cell is as wide as dw equals signs. For dw 6 and an equals sign 7 pixels wide
            // that is 42, which grid 8 rounds down to 40.
            d->Width = downToGrid(dw * textWidth(d->Font, "="), grid);
            data.push_back(d);
        } else {
            first->Memo = {reference};
            first->Width = downToGrid(dw * textWidth(first->Font, "="), grid);
            data.push_back(first);
        }
        // made.back() is the field's data cell, so horizontal layout steps by the data cell's
        // width plus one grid step, and vertical layout by its height plus one grid step.
        if (horizontal)
            x += grid + made.back()->Width;
        else
            y += grid + made.back()->Height;
    }
    // Too wide for the printable width: the data cells shrink to fit, each
    // header clipped to its cell.
    const int printable = page->RightLimit() - page->LeftLimit();
    if (horizontal && printable > 0 && data.back()->Left + data.back()->Width > printable) {
        // The last data cell is the rightmost one. If its right edge is 700 and printable is 560,
        // k is 1.25. A cell at Left 100 with a left limit of 20 then moves to 84, and a width of
        // 80 becomes 64.
        const double k = double(data.back()->Left + data.back()->Width) / printable;
        const int ll = page->LeftLimit();
        for (size_t i = 0; i < data.size(); ++i) {
            TfrView* d = data[i];
            d->Left = int(std::lround((d->Left - ll) / k)) + ll;
            d->Width = int(std::lround(d->Width / k));
            if (headers) {
                heads[i]->Left = int(std::lround((heads[i]->Left - ll) / k)) + ll;
                // heads[i] pairs with data[i] because each field adds one of each when headers are
                // on. The header moves the same way as its cell and never ends up wider than it.
                heads[i]->Width = std::min(heads[i]->Width, d->Width);
            }
        }
    }
    if (f.BandCB->Checked()) {
        // The bands' height covers everything created, measured from the top limit down to the
        // lowest memo's bottom.
        int bottom = page->TopLimit();
        for (TfrView* v : made) bottom = std::max(bottom, v->Top + v->Height);
        auto band = [&](int type, int top, int height) {
            auto* b = static_cast<TfrBandView*>(page->Add(CreateReportObject(gtBand, "")));
            b->SetBandType(type);
            b->BaseName = type == btPageHeader ? "PageHeader" : "MasterData";
            b->MakeUniqueName();
            // Every band spans the whole surface width from x 0, whatever the page's limits.
            b->SetBounds(0, top, Surface.SurfaceWidth(), height);
            b->Selected = true;
            made.push_back(b);
            return b;
        };
        const int height = bottom - page->TopLimit();
        // With headers in a row, a page-header band is added only if the page has none yet. The
        // master-data band starts 72 pixels lower, where the data row sits. Both bands get the
        // height of the whole block.
        if (headers && horizontal) {
            bool hasHeader = false;
            for (auto& v : page->Views)
                if (auto* b = dynamic_cast<TfrBandView*>(v.get()); b && b->GetBandType() == btPageHeader)
                    hasHeader = true;
            if (!hasHeader) band(btPageHeader, page->TopLimit(), height);
            // The band's data source is the engine data set wrapping the chosen component, or
            // empty when there is none.
            band(btMasterData, page->TopLimit() + 72, height)->FormatStr = dataSourceOf(f.DataSetComponent);
        } else {
            band(btMasterData, page->TopLimit(), height)->FormatStr = dataSourceOf(f.DataSetComponent);
        }
    }
    // Bands are sorted and group bounds recomputed before repainting, so the new bands show in
    // order. The undo step records every memo and band made.
    Surface.SortBands();
    Surface.ComputeGroupBounds();
    RepaintPage();
    History.RecordStep(ukInsert, page, CurrentPageIndex, made);
    MarkModified(true);
    SelectionChanged();
}

void TfrDesignerForm::ShowInsertFieldsWindow(bool show) {
    // Before buildFieldTools has made the pane this does nothing. Showing the pane refills it so
    // it lists the report now being designed.
    if (!FieldsToolWindow) return;
    fieldsShown_ = show;
    Pan8->SetChecked(show);
    FieldsToolWindow->SetVisible(show);
    if (show) FieldsToolWindow->Refill();
}

void TfrDesignerForm::buildFieldTools(TMenuItem* toolbars, TMenuItem* tools) {
    // Lists the report being designed, whichever that is now.
    fieldsSource_ = std::make_unique<TfrExprSource>(nullptr);
    // The pane keeps a reference to *fieldsSource_, so that object must stay alive for as long as
    // the pane exists.
    FieldsToolWindow = new TfrInsFieldsForm(this, *fieldsSource_);
    FieldsToolWindow->SetParent(this);
    FieldsToolWindow->SetAlign(alRight);
    FieldsToolWindow->SetVisible(false);
    // The menu item toggles the pane by flipping its own check mark, which ShowInsertFieldsWindow
    // then sets.
    Pan8 = designkit::AddMenuItem(this, toolbars, "Pan8", "插入数据字段", 0,
                                  [this] { ShowInsertFieldsWindow(!Pan8->Checked()); });
    // Only the pane's field list is taken, where the surface takes a drop.
    PageBox->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
        // When the drag leaves the page the surface is told the pointer left, and the drop is
        // refused.
        if (state == dsDragLeave) {
            Surface.MouseLeave();
            accept = false;
            return;
        }
        accept = Surface.DragOver(source == FieldsToolWindow->FieldsLB, x, y);
    };
    PageBox->OnDragDrop = [this](TObject*, TObject*, int, int) {
        // The text stored at drag start is dropped. On success the first object button is pressed
        // and the selection is refreshed. Focus returns to the page in either case.
        if (Surface.DropField(FieldsToolWindow->FieldText())) {
            ObjectButtons.front()->SetDown(true);
            SelectionChanged();
        }
        if (PageBox->CanFocus()) PageBox->SetFocus();
    };
}
