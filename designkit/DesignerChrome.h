// The parts of a report designer's window that both designers have alike,
// written once over the window itself: the window and its page tabs, the
// scroll box with the page control on it (and the control that draws the
// page), undo and redo with their menu items, the grid switches, the object
// names the inspector offers, the choice of an object by name, what a
// changed inspector row does, the objects bar's tool, Enter on the
// selection, and the window a dialog page is designed in. Not here: what
// the menus and bars hold, which keys each designer keeps, saving and the
// dialogs; each designer's own.
//
// What a window gives. TDesignerChrome<Self> is a base of the designer
// window class Self (a TForm), which makes it a friend and has as members:
//   Surface, History          its surface model and undo history (a
//                             TDesignHistory, whose adapter tells the page's
//                             objects and a band's child-band link)
//   ScrollBox1, GB1, GB2      the page's scroll box and the grid switches
//   Inspector, FillInspector()   the inspector and what fills its rows
//   Report(), RepaintPage(), SelectionChanged(), UpdateStatus()
//   pageIndex()               the current page's index; showPage(index)
//                             turns to another
//   markModified()            the report has changed
//   formKeyDown, formCloseQuery   the window's key and close handlers
// with what applyInspectorRow lists besides; and the page control it
// designs on derives from TDesignerPageOf, whose note says what that
// gives. The two windows: TRMDesignerForm (report/designer/RM_DesignerForm.h)
// and TfrDesignerForm (report2/designer/FR_DesignerForm.h).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "SysUtils.h"
#include "TabsAndLists.h"
#include "Variants.h"
#include "designkit/DesignMenus.h"
#include "designkit/DesignPageBox.h"
#include "designkit/DesignHistory.h"
#include "designkit/DesignKit.h"
#include "designkit/DesignSurface.h"

namespace designkit {

// A page's objects as a window's undo history lists them, and an object's
// link to its child band (null for what is no band).
template <class A, class Page>
auto& ObjectsOf(const TDesignHistory<A>&, Page* page) {
    return A::Objects(page);
}
template <class A, class View>
std::string* ChildLinkOf(const TDesignHistory<A>&, View* v) {
    return A::ChildLink(v);
}

// A value typed into an inspector row of the selection, read before anything
// changes: a place or size in pixels (whole unless Fractional), or Value.
struct TRowValue {
    bool InPixels = false;
    bool Fractional = false;
    double Px = 0;
    Variant Value;
};

// The control the page is designed on: the ground with the grid, the page's
// objects as they print (later ones over earlier ones), for a report page
// what the engine draws round and over them, then the surface's overlay. Self, the
// engine's control, gives: IsDialog(page); DrawnArea(view), what drawing
// the object covers; Unshift(view), no printing offset; Printing(), the
// engine's switch for drawing as a printed page; kOutline, the overlay's
// outline colour; and the member PaintEdges(canvas, page), drawn with a
// grey pen over a clear brush.
template <class Self, class Form, class Surface>
class TDesignerPageOf : public TDesignPage<Surface> {
public:
    TDesignerPageOf(TComponent* owner, Form* designer)
        : TDesignPage<Surface>(owner, &designer->Surface), Designer(designer) {
        this->SetColor(clWhite);
        this->OnPaintContent = [this](TObject*, TCanvas* c, const TRegion& area) { paintContent(c, area); };
        this->OnPaintOverlay = [this](TObject*, TCanvas* c, const TRect&) {
            TDesignPageBox::PaintOverlay(c, Designer->Surface.Overlay(), Self::kOutline);
        };
        this->OnStatusChanged = [this] { Designer->UpdateStatus(); };
    }
    Form* Designer;

private:
    void paintContent(TCanvas* c, const TRegion& area) {
        auto* page = Designer->Surface.Page();
        if (!page) return;
        const bool dialog = Self::IsDialog(page);
        this->PaintGround(c, area, Designer->Surface.GridSize, Designer->GridShown(), dialog ? page->Color : clWhite);
        // Objects draw as designed, not as a page being printed.
        const bool was = std::exchange(Self::Printing(), false);
        for (auto& o : ObjectsOf(Designer->History, page)) {
            if (!area.Intersects(Self::DrawnArea(o.get()))) continue;
            o->ScaleX = o->ScaleY = 1;
            Self::Unshift(o.get());
            o->Draw(c);
        }
        Self::Printing() = was;
        if (dialog) return;
        c->Pen()->SetColor(TColor(0x808080));
        c->Pen()->SetWidth(1);
        c->Pen()->SetStyle(psSolid);
        c->Brush()->SetStyle(bsClear);
        static_cast<Self*>(this)->PaintEdges(c, page);
        c->Brush()->SetStyle(bsSolid);
    }
};

// Where a dialog page keeps its window's bounds.
template <class Page, class Int>
struct TDialogBounds {
    Int Page::*Left;
    Int Page::*Top;
    Int Page::*Width;
    Int Page::*Height;
    TRect Of(const Page* p) const { return Bounds(p->*Left, p->*Top, p->*Width, p->*Height); }
};

// The window's shared chrome, as the note at the top says.
template <class Self>
class TDesignerChrome {
public:
    void Undo() { historyStep(false); }
    void Redo() { historyStep(true); }
    bool GridShown() const { return gridShown_; }
    void SetGridShow(bool show) {
        if (show == gridShown_) return;
        gridShown_ = show;
        self().GB1->SetDown(show);
        self().RepaintPage();
    }
    void SetGridAlign(bool align) {
        self().GB2->SetDown(align);
        self().Surface.GridAlign = align;
    }
    // The current page's object names, then "Page1" .. "PageN".
    void ListObjectNames(std::vector<std::string>& names) {
        names.clear();
        if (auto* page = self().Surface.Page())
            for (auto& o : ObjectsOf(self().History, page)) names.push_back(o->Name);
        if (auto* report = self().Report())
            for (int i = 0; i < report->Pages.Count(); ++i) names.push_back("Page" + std::to_string(i + 1));
    }

protected:
    // The window as both designers open it, with its main menu (empty).
    TMainMenu* openDesignerWindow() {
        Self& s = self();
        return OpenDesignerWindow(
            &s, [&s](TObject* o, Word& k, TShiftState sh) { s.formKeyDown(o, k, sh); },
            [&s](TObject* o, bool& c) { s.formCloseQuery(o, c); });
    }
    // A menu item named Name with Caption, kept in *To.
    struct TNamedItem {
        TMenuItem** To;
        const char* Name;
        const char* Caption;
    };
    // The main menu's edit menu (编辑(&E)) named name, opening with undo
    // (Ctrl+Z), redo (Ctrl+Y) and a separator.
    TMenuItem* addEditMenu(const char* name, TNamedItem undo, TNamedItem redo, const char* separator) {
        const TMenuAdder item{&self()};
        TMenuItem* menu = item(self().MainMenu1->Items(), name, "编辑(&E)", 0, nullptr);
        *undo.To = item(menu, undo.Name, undo.Caption, ShortCut('Z', TShiftState{ssCtrl}), [this] { Undo(); });
        *redo.To = item(menu, redo.Name, redo.Caption, ShortCut('Y', TShiftState{ssCtrl}), [this] { Redo(); });
        item(menu, separator, "-", 0, nullptr);
        return menu;
    }
    // The status bar along the foot: the display units (a double click
    // steps to the next), the position (PositionText) and the object.
    TStatusBar* addStatusBar(const std::string& unitsName) {
        Self& s = self();
        auto* bar = new TStatusBar(&s);
        bar->SetName("StatusBar1");
        bar->SetParent(&s);
        bar->SetAlign(alBottom);
        for (int w : {kUnitsPanelWidth, 230, 300}) bar->Panels()->Add()->SetWidth(w);
        bar->Panels()->Items(0)->SetText(unitsName);
        bar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int) {
            unitsPress_ = x < kUnitsPanelWidth;
        };
        bar->OnDblClick = [this, &s](TObject*) {
            if (unitsPress_) s.SetUnits((s.Units() + 1) % 3);
        };
        return bar;
    }
    // The page tabs, filling the window; no other page while a gesture is
    // under way or busy says so.
    TTabControl* addPageTabs(std::function<bool()> busy = nullptr) {
        Self& s = self();
        auto* tabs = new TTabControl(&s);
        tabs->SetName("Tab1");
        tabs->SetParent(&s);
        tabs->SetAlign(alClient);
        tabs->OnChanging = [&s, busy](TObject*, bool& allow) { allow = !s.Surface.Down && !(busy && busy()); };
        tabs->OnChange = [&s, tabs](TObject*) { s.showPage(tabs->TabIndex()); };
        return tabs;
    }
    TScrollBox* addScrollBox(TWinControl* parent, TColor ground) {
        auto* box = new TScrollBox(&self());
        box->SetName("ScrollBox1");
        box->SetParent(parent);
        box->SetAlign(alClient);
        box->SetColor(ground);
        box->SetBorderStyle(bsNone);
        return box;
    }
    // The page control in the scroll box; the wheel scrolls the page 8
    // pixels a notch.
    template <class Control>
    Control* addPageControl(const char* name) {
        Self& s = self();
        auto* page = new Control(&s, &s);
        page->SetName(name);
        page->SetParent(s.ScrollBox1);
        page->SetTabStop(true);
        page->OnMouseWheel = [&s](TObject*, TShiftState, int delta, TPoint, bool& handled) {
            const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
            s.ScrollBox1->SetVertPosition(std::max(0, s.ScrollBox1->VertPosition() - 8 * notches));
            handled = true;
        };
        pageControl_ = page;
        return page;
    }

public:
    // A place in pixels as the display units show it: pixels whole
    // ("12;40"), millimetres and inches with two decimals ("3.18; 10.58").
    std::string MeasurePair(int x, int y) const {
        if (self().Units() == 0) return std::to_string(x) + ";" + std::to_string(y);
        return FloatToStrF(self().toUnits(x), ffFixed, 4, 2) + "; " + FloatToStrF(self().toUnits(y), ffFixed, 4, 2);
    }
    // Status panel 1: where the pointer or the dragged rectangle is with
    // nothing selected, the one selected object's place and size, or the
    // group's place.
    std::string PositionText() const {
        const auto& s = self().Surface;
        if (s.StatusShowsRect || s.SelectedCount() == 0) {
            const TPoint at = StatusCorner(s.TrackRect);
            return MeasurePair(at.X, at.Y);
        }
        if (s.SelectedCount() == 1) {
            const auto* v = s.TopSelected();
            return MeasurePair(v->Left, v->Top) + "  " + MeasurePair(v->Width, v->Height);
        }
        return MeasurePair(s.GroupLeft, s.GroupTop);
    }

protected:
    // The inspector's row index was changed: the page's property when
    // nothing is selected, else the selection's. Whatever happens, the
    // rows, the page, the tabs and the status show afterwards what the
    // objects hold. Self gives:
    //   pageRowValue(page, row, index)   the page's new value; none when the
    //                                    page may not change or has no such row
    //   objectRowValue(view, row, index) the selection's new value (TRowValue)
    //   setProperty(object, name, value), applyPaper(page)
    //   confirmPageClear()               a page's new Type empties it: asks
    //   reshowPage()                     the page shown again from the start
    //   objectsLocked(), nameLocked(view) the restrictions on modifying
    //   recordChange()                   the undo step before a change
    //   showTabs()                       the page tabs' captions again
    // The text of a value that is no number for its row throws the
    // conversion error before anything has changed.
    void applyInspectorRow(int index) {
        Self& s = self();
        auto* page = s.Surface.Page();
        if (!page || !s.Report() || index < 0 || index >= s.Inspector->RowCount()) return;
        const auto row = s.Inspector->Row(index);
        struct Refresh {
            Self& s;
            ~Refresh() {
                s.FillInspector();
                s.RepaintPage();
                s.showTabs();
                s.UpdateStatus();
            }
        } refresh{s};
        const auto sel = s.Surface.Selection();
        // What cannot be taken is refused before anything changes, in
        // Chinese, whichever conversion found it.
        try {
            if (sel.empty())
                applyPageRow(page, row, index);
            else if (!s.objectsLocked() && SameText(row.Name, "Name"))
                renameObject(sel.front(), Trim(row.Text));
            else if (!s.objectsLocked())
                applySelectionRow(sel, row.Name, s.objectRowValue(sel.front(), row, index));
        } catch (const EConvertError&) {
            ShowRefusedValue(row.Text);
        } catch (const EVariantError&) {
            ShowRefusedValue(row.Text);
        } catch (const EIntError&) {
            ShowRefusedValue(row.Text);
        } catch (const EMathError&) {
            ShowRefusedValue(row.Text);
        }
    }
    // Keeps the inspector's rows as they are while set.
    bool inspectorFrozen_ = false;

    // An object of the current page becomes the selection; "PageN" turns to
    // page N, and a name that only starts so is none of ours.
    void selectNamed(const std::string& name) {
        Self& s = self();
        if (auto* page = s.Surface.Page())
            for (auto& o : ObjectsOf(s.History, page))
                if (SameText(o->Name, name)) {
                    s.Surface.SelectOnly(o.get());
                    s.Surface.ComputeGroupBounds();
                    s.RepaintPage();
                    s.SelectionChanged();
                    return;
                }
        auto* report = s.Report();
        int n = 0;
        if (report && StartsText("Page", name) && TryStrToInt(name.substr(4), n) && n >= 1 &&
            n <= report->Pages.Count())
            s.showPage(n - 1);
    }

    // The objects bar's tool of tag: below 0 the arrow, otLine the line, any
    // other an insert tool, kept after its first object when keep says so.
    void takeTool(int tag, bool keep) {
        auto& surface = self().Surface;
        if (tag < 0) {
            surface.Tool = dtSelect;
            surface.KeepInsertTool = false;
        } else if (tag == otLine) {
            surface.Tool = dtLine;
        } else {
            surface.Tool = dtInsert;
            surface.InsertTag = tag;
            surface.KeepInsertTool = keep;
        }
        // The next move over the page builds the insert preview.
        surface.Cursor = crDefault;
        pageControl_->SetCursor(crDefault);
    }

    // Enter opens the one selected object's editor, Ctrl+Enter its text.
    template <class Text, class Editor>
    void enterEdits(Word& key, TShiftState shift, Text text, Editor editor) {
        Self& s = self();
        if (s.Surface.SelectedCount() != 1) return;
        key = 0;
        if (shift.Contains(ssCtrl))
            (s.*text)(s.Surface.TopSelected());
        else
            (s.*editor)(s.Surface.TopSelected());
    }

    // The window of a dialog page, made when there is none, at the page's
    // bounds with its caption and colour; a change of its bounds goes back
    // into the page and its keys to the designer (the menus' shortcuts
    // first). Shown by the caller.
    template <class Window, class Page, class Int>
    Window* openPageWindow(std::unique_ptr<Window>& window, Page* page, TDialogBounds<Page, Int> bounds) {
        Self& s = self();
        if (!window) {
            window = std::make_unique<Window>(&s);
            Window* w = window.get();
            w->OnBoundsChanged = [this, &s, w, bounds] {
                Page* p = s.Surface.Page();
                if (placingDialog_ || !p) return;
                const TRect now = Bounds(w->Left(), w->Top(), w->Width(), w->Height());
                if (now == bounds.Of(p)) return;
                p->*bounds.Left = now.Left;
                p->*bounds.Top = now.Top;
                p->*bounds.Width = now.Width();
                p->*bounds.Height = now.Height();
                s.markModified();
            };
            w->OnDesignerKey = [this, &s](Word& key, TShiftState shift) {
                if (key && s.TForm::IsShortCut(key, shift)) {
                    key = 0;
                    return;
                }
                // The keys come from the page itself, whatever box of the
                // designer had the keyboard last.
                dialogKeys_ = true;
                if (key) s.formKeyDown(&s, key, shift);
                dialogKeys_ = false;
            };
            pageControl_->SetParent(w);
            pageControl_->SetAlign(alClient);
        }
        placingDialog_ = true;
        const TRect r = bounds.Of(page);
        window->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        window->SetCaption(page->Caption);
        window->SetColor(page->Color);
        placingDialog_ = false;
        return window.get();
    }
    // The page control back into the scroll box and the keyboard back to
    // the designer, as from a closed dialog; false when no window was open.
    template <class Window>
    bool closePageWindow(std::unique_ptr<Window>& window) {
        if (!window) return false;
        Self& s = self();
        window->OnBoundsChanged = nullptr;
        pageControl_->SetAlign(alNone);
        pageControl_->SetParent(s.ScrollBox1);
        window->Hide();
        window.reset();
        if (s.Visible()) s.SetFocus();
        return true;
    }
    // The keys being handled came from the dialog page's window.
    bool dialogKeys_ = false;

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
    template <class Page, class Row>
    void applyPageRow(Page* page, const Row& row, int index) {
        Self& s = self();
        const std::optional<Variant> v = s.pageRowValue(page, row, index);
        if (!v) return;
        const bool typeChange = SameText(row.Name, "Type");
        auto& objects = ObjectsOf(s.History, page);
        if (typeChange && !objects.empty()) {
            if (!s.confirmPageClear()) return;
            s.Surface.UnselectAll();
            objects.clear();
            // The entries name objects that are gone now.
            s.History.Clear();
        }
        Self::setProperty(page, row.Name, *v);
        s.markModified();
        Self::applyPaper(page);
        // A new kind of page fills the rows afresh; any other change keeps
        // the rows and the one being edited.
        const bool was = std::exchange(inspectorFrozen_, !typeChange);
        s.reshowPage();
        inspectorFrozen_ = was;
    }
    // A new name is refused quietly when empty or the report's already; the
    // bands that had the object as their child band follow it.
    template <class View>
    void renameObject(View* v, const std::string& fresh) {
        Self& s = self();
        auto* report = s.Report();
        bool taken = false;
        for (int p = 0; p < report->Pages.Count(); ++p)
            for (auto& o : ObjectsOf(s.History, report->Pages[p])) taken = taken || SameText(o->Name, fresh);
        if (fresh.empty() || taken || s.nameLocked(v)) return;
        s.recordChange();
        for (int p = 0; p < report->Pages.Count(); ++p)
            for (auto& o : ObjectsOf(s.History, report->Pages[p]))
                if (std::string* link = ChildLinkOf(s.History, o.get()); link && SameText(*link, v->Name))
                    *link = fresh;
        Self::setProperty(v, "Name", Variant(fresh));
        s.markModified();
    }
    // Every selected object the restrictions let change takes the value: a
    // place needs moving, a size sizing.
    template <class View>
    void applySelectionRow(const std::vector<View*>& sel, const std::string& name, const TRowValue& value) {
        Self& s = self();
        const bool moving = SameText(name, "Left") || SameText(name, "Top");
        const bool sizing = SameText(name, "Width") || SameText(name, "Height");
        // Every object that would take the value must hold it, far edge
        // and all, in whatever unit it was typed.
        if (value.InPixels && (moving || sizing)) {
            const bool across = SameText(name, "Left") || SameText(name, "Width");
            for (View* v : sel) {
                if ((moving && !s.Surface.mayMove(v)) || (sizing && !s.Surface.maySize(v))) continue;
                const double place = moving ? value.Px : across ? v->Left : v->Top;
                const double size = sizing ? value.Px : across ? v->Width : v->Height;
                if (!WithinReach(place, size) || size < 0) throw EConvertError(RefusedValueText(name));
            }
        }
        s.recordChange();
        for (View* v : sel) {
            if ((moving && !s.Surface.mayMove(v)) || (sizing && !s.Surface.maySize(v))) continue;
            if (!value.InPixels)
                Self::setProperty(v, name, value.Value);
            else if (value.Fractional)
                Self::setProperty(v, name, Variant(value.Px));
            else
                Self::setProperty(v, name, Variant(int(value.Px)));
        }
        s.markModified();
        s.Surface.ComputeGroupBounds();
    }
    void historyStep(bool redo) {
        Self& s = self();
        auto& h = s.History;
        if (redo ? h.Redo(s.Surface.Page(), s.pageIndex()) : h.Undo(s.Surface.Page(), s.pageIndex())) {
            s.Surface.UnselectAll();
            s.RepaintPage();
        }
        s.SelectionChanged();
    }
    static constexpr int kUnitsPanelWidth = 75;
    bool gridShown_ = true;
    bool unitsPress_ = false;
    bool placingDialog_ = false;
    TControl* pageControl_ = nullptr;
};

} // namespace designkit
