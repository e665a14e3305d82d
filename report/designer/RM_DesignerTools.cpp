// The designer window's object bar with a button for every registered
// add-in, its extra tools with the insert-fields switch and the
// insert-DB-fields tool, and the docks the bars and tool windows go to.
#include <algorithm>
#include <cmath>

#include "DB.h"
#include "Gbk.h"
#include "ImgList.h"
#include "SysUtils.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_DesignerGlyphs.h"
#include "report/designer/RM_InsertFieldsForm.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Utils.h"

// Declared here and called in buildObjectBar just before the add-ins are read, so whatever it
// registers already has a button on the bar.
void RMRegisterBuiltInAddIns(); // the bar code object, RM_BarCodeView.cpp

namespace {

// Side in pixels of every object button, whether built in or added by AddObjectButton.
constexpr int kObjectButtonSize = 26;

// The object button's face: its glyph, or the caption standing for one.
void setFace(TToolbarButton97* b, const std::string& bitmap) {
    std::unique_ptr<TBitmap> glyph = RMLoadBitmap(bitmap);
    // An empty bitmap leaves the button without a glyph; AddObjectButton and AddToolEntry then
    // check for that and show "?" instead.
    if (!glyph->Empty()) b->SetGlyph(glyph.get());
}

} // namespace

// The bar is filled in this order: the arrow, a separator, the built-in object tools, one button
// per registered add-in, and then the two extra docks.
void TRMDesignerForm::buildObjectBar() {
    ToolbarComponent = addToolbar("ToolbarComponent", "对象工具栏", 3, 0);
    // The tag is what toolClicked reads from the pressed button; the arrow's -1 marks it as the
    // select button and gives it its own click handler.
    struct Tool {
        const char* name;
        const char* picture;
        const char* hint;
        int tag;
    };
    // The arrow, then the object tools by the object type they insert.
    const Tool tools[] = {{"OB1", "select", "选择对象", -1},
                          {"OBMemo", "text", "插入文本框", rmgtMemo},
                          {"OBBand", "band", "插入边条", rmgtBand},
                          {"OBCalcMemo", "calcText", "插入汇总框", rmgtCalcMemo},
                          {"OBPicture", "picture", "插入图片", rmgtPicture},
                          {"OBSubReport", "subReport", "插入子报表", rmgtSubReport},
                          {"OBLine", "line", "画线", rmgtLine},
                          {"OBMoney", "money", "插入中国式财务控制", rmgtMoney},
                          {"OBRegion", "region", "", rmgtRegion}};
    for (const Tool& t : tools) {
        TToolbarButton97* b = addToolbarButton(ToolbarComponent, t.name, "", t.hint);
        RMShowButtonPicture(b, t.picture);
        b->SetBounds(0, 0, kObjectButtonSize, kObjectButtonSize);
        // All object buttons share group 1, so pressing one releases the others. Only the arrow
        // lacks AllowAllUp, so it is the one button that cannot be clicked back up.
        b->GroupIndex = 1;
        b->SetTag(t.tag);
        if (t.tag < 0) {
            // The arrow puts the surface back into selecting, drops any kept insert tool, and
            // resets the cursor on both the surface and the page.
            b->OnClick = [this](TObject*) {
                Surface.Tool = dtSelect;
                Surface.KeepInsertTool = false;
                Surface.Cursor = crDefault;
                Page1->SetCursor(crDefault);
            };
        } else {
            // AllowAllUp lets a second click release the pressed object tool, which leaves no tool
            // of the group down.
            b->AllowAllUp = true;
            b->OnClick = [this](TObject* s) { toolClicked(s); };
            // Shift held on the press keeps the tool for several objects.
            b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int) {
                Surface.KeepInsertTool = shift.Contains(ssShift);
                Surface.Cursor = crDefault;
            };
        }
        ObjectButtons.push_back(b);
        // Only the arrow is followed by a separator, which sets it apart from the object tools.
        if (t.tag < 0) addToolbarSep(ToolbarComponent);
    }
    // The select tool starts out pressed.
    ObjectButtons.front()->SetDown(true);
    // The registered add-ins (the bar code among them) after the
    // built-in objects.
    RMRegisterBuiltInAddIns();
    // Add-in i gets tag i + 10, which keeps add-in tags apart from the built-in ones.
    // AddObjectButton names the button from tag - 10, so add-in 0 becomes "OBAddIn0".
    for (int i = 0; i < RMGetAddInCount(); ++i) {
        const TRMAddInObjectInfo* info = RMGetAddIn(i);
        AddObjectButton(info->BitmapName, info->Hint, info->IsControl, i + 10);
    }
    // The layout is unlocked once, after every built-in and add-in button is on the bar.
    ToolbarComponent->UnlockLayout();

    // The left and bottom docks take toolbars too; the top and bottom ones
    // refuse the inspector and the insert-fields window, which need height.
    Dock972 = new TDock97(this, dpLeft);
    Dock972->SetName("Dock972");
    Dock972->SetParent(this);
    Dock974 = new TDock97(this, dpBottom);
    Dock974->SetName("Dock974");
    Dock974->SetParent(this);
    // One handler serves both docks. It turns away only the inspector and the insert-fields
    // window, and it checks the latter against null first because that window may not exist.
    auto refuseTall = [this](TObject*, TCustomToolWindow97* bar, bool& accept) {
        if (bar == Inspector || (InsertFieldsWindow && bar == InsertFieldsWindow)) accept = false;
    };
    // Dock972 gets no handler, so it accepts every window, including the tall ones.
    Dock971->OnRequestDock = refuseTall;
    Dock974->OnRequestDock = refuseTall;
}

// Expects tag to be the add-in index plus 10. When hidden is true, the button stays invisible
// until showComponentButtons swaps the sets.
void TRMDesignerForm::AddObjectButton(const std::string& bitmap, const std::string& hint, bool hidden, int tag) {
    const std::string name = "OBAddIn" + std::to_string(tag - 10);
    TToolbarButton97* b = addToolbarButton(ToolbarComponent, name.c_str(), "", hint);
    b->SetBounds(1000, 1000, kObjectButtonSize, kObjectButtonSize);
    setFace(b, bitmap);
    // With no usable glyph, the button falls back to a "?" caption.
    if (!b->Glyph() || b->Glyph()->Empty()) b->SetCaption("?");
    b->GroupIndex = 1;
    b->AllowAllUp = true;
    b->SetTag(tag);
    b->OnClick = [this](TObject* s) { toolClicked(s); };
    b->OnMouseDown = [this](TObject*, TMouseButton, TShiftState shift, int, int) {
        Surface.KeepInsertTool = shift.Contains(ssShift);
        Surface.Cursor = crDefault;
    };
    // Dialog controls wait for a dialog page.
    b->SetVisible(!hidden);
    ObjectButtons.push_back(b);
}

// Swaps the bar between page objects and dialog controls. The guard keeps controlButtonsShown_ in
// step with the flip below, because a repeated call with the same value would otherwise flip the
// sets back.
void TRMDesignerForm::showComponentButtons(bool dialogControls) {
    if (dialogControls == controlButtonsShown_) return;
    controlButtonsShown_ = dialogControls;
    ToolbarComponent->LockLayout();
    // Flipping every button except the arrow works because the two sets start out opposite:
    // built-in tools and non-control add-ins are visible, and control add-ins are hidden. One flip
    // therefore shows exactly the other set.
    for (size_t i = 1; i < ObjectButtons.size(); ++i) ObjectButtons[i]->SetVisible(!ObjectButtons[i]->Visible());
    ToolbarComponent->UnlockLayout();
    // After a swap the arrow is down and the surface is selecting again, so no tool from the now
    // hidden set stays active.
    ObjectButtons.front()->SetDown(true);
    Surface.Tool = dtSelect;
    Surface.KeepInsertTool = false;
}

void TRMDesignerForm::buildAddinTools(TMenuItem* tools) {
    ToolBarAddinTools = addToolbar("ToolBarAddinTools", "工具", 1, 10);
    btnInsertFields = addToolbarButton(ToolBarAddinTools, "btnInsertFields", "", "插入数据字段");
    RMShowButtonPicture(btnInsertFields, "insertFields");
    btnInsertFields->GroupIndex = 1;
    btnInsertFields->AllowAllUp = true;
    // The button forwards to Pan9's click handler rather than calling InsertDbFields itself.
    btnInsertFields->OnClick = [this](TObject*) { Pan9->Click(); };
    ToolBarAddinTools->UnlockLayout();
    (void)tools;
    // The tools' pictures, for their buttons and their menu items alike.
    auto* images = new TImageList(this);
    images->SetName("ImageListAddinTools");
    images->SetWidth(16);
    images->SetHeight(16);
    MainMenu1->SetImages(images);
    // Only the full designer gets tool entries: the insert-DB-fields entry first, then each
    // registered tool in registration order.
    if (FullDesigner) {
        AddToolEntry(RMLoadStr(47305), "RM_TOOLSINSFIELDS", [this] { InsertDbFields(); });
        for (int i = 0; i < RMGetToolCount(); ++i) {
            const TRMToolInfo* t = RMGetTool(i);
            AddToolEntry(t->Caption, t->BitmapName, t->OnClick);
        }
    }
}

void TRMDesignerForm::AddToolEntry(const std::string& caption, const std::string& bitmap,
                                   std::function<void()> onClick) {
    // The count is taken before adding, so entries are numbered from 1; the third entry gets
    // padAddTool3 and btnAddTool3.
    const int n = padAddTools->Count();
    TMenuItem* item = new TMenuItem(this);
    item->SetName("padAddTool" + std::to_string(n + 1));
    item->SetCaption(caption);
    // The function is copied into the handler, and an empty function makes the click do nothing.
    // The toolbar button below uses the same rule.
    item->OnClick = [onClick](TObject*) {
        if (onClick) onClick();
    };
    padAddTools->Add(item);
    padAddTools->SetEnabled(true);
    std::unique_ptr<TBitmap> glyph = RMLoadBitmap(bitmap);
    auto* images = dynamic_cast<TImageList*>(FindComponent("ImageListAddinTools"));
    // The picture goes into the shared list only when the bitmap loaded and the list was found;
    // otherwise the menu item keeps its default image index.
    if (images && !glyph->Empty()) item->SetImageIndex(images->AddMasked(glyph.get(), glyph->TransparentColor()));
    ToolBarAddinTools->LockLayout();
    TToolbarButton97* b = addToolbarButton(ToolBarAddinTools, ("btnAddTool" + std::to_string(n + 1)).c_str(), "",
                                           caption);
    b->SetBounds(0, 0, 22, 22);
    setFace(b, bitmap);
    if (!b->Glyph() || b->Glyph()->Empty()) b->SetCaption("?");
    b->SetTag(36);
    b->OnClick = [onClick](TObject*) {
        if (onClick) onClick();
    };
    ToolBarAddinTools->UnlockLayout();
}

// ------------------------------------------------------------ insert DB fields

namespace {

// The TRMDBDataSet over ds, as the band's data set names it: bare on the
// report's owner, "Owner.Name" elsewhere; empty when none shows it.
std::string BandDataSetName(TDataSet* ds, TRMReport* report) {
    // With no report, the search starts from a null owner. Only the first match found is used.
    TStringList found;
    RMGetComponents(report ? report->Owner() : nullptr,
                    [ds](const TComponent* c) {
                        auto* d = dynamic_cast<const TRMDBDataSet*>(c);
                        return d && d->DataSet() == ds;
                    },
                    &found, nullptr);
    return found.Count() > 0 ? found.Strings(0) : std::string();
}

} // namespace

void TRMDesignerForm::InsertDbFields() {
    TRMPage* page = Surface.Page();
    // Nothing is inserted when there is no report or page, when the page's PageType is not 0, or
    // when the designer restrictions forbid creating objects.
    if (!report_ || !page || page->PageType != 0 || (RMDesignerRestrictions & RMdrDontCreateObj)) return;
    TRMInsertFieldsForm dlg(report_);
    // If the dialog is cancelled, no data set is chosen, or no field is selected, the page is left
    // untouched.
    if (dlg.ShowModal() != mrOk || !dlg.DataSet() || dlg.FieldsL->SelCount() == 0) return;
    const std::string d = dlg.DatasetCB->GetText();
    TDataSet* ds = dlg.DataSet();
    const bool horz = dlg.HorzRB->Checked(), headers = dlg.HeaderCB->Checked(), bands = dlg.BandCB->Checked();
    // The vertical grid equals the horizontal one. Clamping to at least 1 keeps onGrid from
    // dividing by zero.
    const int gx = std::max(1, Surface.GridSize), gy = gx;
    int x = page->PrintableLeft(), y = page->PrintableTop();
    Surface.UnselectAll();
    // An 8×8 bitmap supplies a canvas for measuring text without drawing anything on screen.
    TBitmap measure;
    measure.SetSize(8, 8);
    TCanvas* canvas = measure.Canvas();
    // Measures with the memo's own face, size and bold bit (Style value 2, as newText sets it), so
    // the widths follow the memo's font.
    auto textWidth = [&](TRMMemoView* m, const std::string& text) {
        TFont f;
        f.SetName(m->Font.Name);
        f.SetSize(m->Font.Size);
        f.SetStyle(m->Font.Style & 2 ? TFontStyles{fsBold} : TFontStyles{});
        canvas->SetFont(&f);
        return canvas->TextWidth(text);
    };
    // Rounds down to a multiple of the grid: with a grid of 8, a width of 45 becomes 40.
    auto onGrid = [gx](int w) { return w / gx * gx; };
    const TSize size = Surface.DefaultObjectSize();
    // Every new memo starts at the surface's default size and font and is marked selected, so the
    // whole inserted set ends up as the selection.
    auto newText = [&](int left, int top, bool bold) {
        auto* m = static_cast<TRMMemoView*>(page->Add(RMCreateObject(rmgtMemo, "")));
        m->CreateUniqueName(report_);
        m->SetBounds(left, top, size.cx, size.cy);
        m->Font.Name = Surface.DefaultFontName;
        m->Font.Size = Surface.DefaultFontSize;
        m->Font.Charset = uint16_t(Surface.DefaultFontCharset);
        if (bold) m->Font.Style = 2;
        m->Selected = true;
        return m;
    };
    std::vector<TRMMemoView*> headerObjs, valueObjs;
    TRMView* last = nullptr;
    for (int i = 0; i < dlg.FieldsL->Items()->Count(); ++i) {
        if (!dlg.FieldsL->Selected(i)) continue;
        const std::string f = dlg.FieldsL->Items()->Strings(i);
        const std::string r = report_->Dictionary.GetRealFieldName(f);
        int w = 0;
        std::string header = f;
        // When the real field name resolves to a field, its display width and display name are
        // used; otherwise the width stays 0 and the header is the name shown in the list.
        if (TField* field = ds->FindField(r)) {
            w = field->DisplayWidth();
            header = field->DisplayName();
        }
        // The width counts characters; 0 or 256 and above fall back to 6.
        if (w == 0 || w >= 256) w = 6;
        // The reference is built from the data set text and the field name as listed, not the real
        // name.
        const std::string ref = "[" + d + ".\"" + f + "\"]";
        TRMMemoView* m = newText(x, y, headers);
        if (headers) {
            m->Memo = {header};
            // A header is as wide as its text plus three spaces, rounded down to the grid.
            m->Width = onGrid(textWidth(m, header + "   "));
            headerObjs.push_back(m);
            const int hw = m->Width;
            // In horizontal mode the value sits 72 below its header; otherwise it sits to the
            // right of the header, two grid steps past its width.
            TRMMemoView* v = horz ? newText(x, y + 72, false) : newText(x + 2 * gx + hw, y, false);
            v->Memo = {ref};
            // Example: display width 10 with "=" 7 px wide gives 70, which becomes 64 on a grid of
            // 8.
            v->Width = onGrid(w * textWidth(v, "="));
            valueObjs.push_back(v);
            last = v;
        } else {
            m->Memo = {ref};
            m->Width = onGrid(w * textWidth(m, "="));
            valueObjs.push_back(m);
            last = m;
        }
        // The next field starts one grid step past the last value: to the right of it when
        // horizontal, below it otherwise.
        if (horz)
            x += gx + last->Width;
        else
            y += gy + last->Height;
    }
    const int pl = page->PrintableLeft(), pt = page->PrintableTop();
    // When the row ends past the printable width, every value and header is scaled toward the left
    // edge by e / a. Example: e = 1200 and a = 800 give a factor of 1.5, so a value at pl+300 and
    // 150 wide moves to pl+200 and becomes 100 wide.
    if (horz && !valueObjs.empty()) {
        const double e = valueObjs.back()->Left + valueObjs.back()->Width;
        const double a = page->GetPrintableRight() - pl;
        if (a < e && a > 0) {
            const double factor = e / a;
            for (size_t i = 0; i < valueObjs.size(); ++i) {
                TRMMemoView* v = valueObjs[i];
                v->Left = int(std::lround((v->Left - pl) / factor)) + pl;
                v->Width = int(std::lround(v->Width / factor));
                if (i < headerObjs.size()) {
                    TRMMemoView* h = headerObjs[i];
                    h->Left = int(std::lround((h->Left - pl) / factor)) + pl;
                    // A header is never left wider than its scaled value.
                    h->Width = std::min(h->Width, v->Width);
                }
            }
        }
    }
    if (bands) {
        // The bands reach from the printable top down to the bottom of the last header, or of the
        // last value when there are no headers.
        TRMView* l = headers ? static_cast<TRMView*>(headerObjs.back()) : valueObjs.back();
        const int height = l->Top + l->Height - pt;
        auto addBand = [&](TRMBandKind kind, int top) {
            auto* b = static_cast<TRMBandView*>(page->Add(RMCreateObject(rmgtBand, "")));
            b->SetBandType(kind);
            b->BaseName = kind == bkPageHeader ? "PageHeader" : "MasterData";
            b->CreateUniqueName(report_);
            // Each band spans the full paper width.
            b->SetBounds(0, top, page->PaperWidthPx(), height);
            b->Selected = true;
            return b;
        };
        auto hasBand = [&](TRMBandKind kind) {
            return std::any_of(page->Objects.begin(), page->Objects.end(), [kind](const auto& o) {
                auto* b = dynamic_cast<TRMBandView*>(o.get());
                return b && b->BandType() == kind;
            });
        };
        TRMBandView* master = nullptr;
        // Horizontal with headers: the headers go in a page header, added only if the page has
        // none, and the values in a master band 72 below. In every other case a single master band
        // at the top holds everything.
        if (horz && headers) {
            if (!hasBand(bkPageHeader)) addBand(bkPageHeader, pt);
            master = addBand(bkMasterData, pt + 72);
        } else {
            master = addBand(bkMasterData, pt);
        }
        // The name is empty when no TRMDBDataSet over ds is found.
        master->SetDataSet(BandDataSetName(ds, report_));
    }
    // The undo step is recorded only after the bands are arranged and the selection and view are
    // refreshed, so it sees the page already holding the new objects.
    Surface.ArrangeBands();
    Surface.CalcSelectionBounds();
    SelectionChanged();
    RepaintPage();
    History.RecordUndo(ukInserted, page, curPage_);
    // Undo is offered at once.
    enableCommands();
}
