// The tab control (tabs over an area its owner fills) and the list view
// (rows under column headers).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ComCtrls.h"

// A row of tabs over one client area that its owner fills as the chosen
// tab asks (the sheets are the owner's, not the control's). A press on a
// tab asks OnChanging, chooses it and fires OnChange, then the press goes
// on as the control's own (OnMouseDown, a drag the owner starts); setting
// TabIndex or the tabs by code fires neither.
class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;
    std::string ClassName() const override { return "TTabControl"; }
    int TabCount() const { return int(tabs_.size()); }
    const std::vector<std::string>& Tabs() const { return tabs_; }
    void SetTabs(const std::vector<std::string>& captions);
    void AddTab(const std::string& caption) { InsertTab(TabCount(), caption); }
    void InsertTab(int index, const std::string& caption);
    void DeleteTab(int index);
    std::string TabCaption(int index) const;
    void SetTabCaption(int index, const std::string& caption);
    // Moves a tab (the chosen one stays chosen wherever it goes).
    void MoveTab(int from, int to);
    // -1: none chosen.
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int v);
    // The tab at a point of the control, or -1; a tab's rectangle.
    int IndexOfTabAt(int X, int Y) const;
    TRect TabRect(int index) const;
    // The height of the row of tabs; the client area starts below it.
    int TabHeight() const;
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

private:
    void sync();
    void pressed(int tab);
    std::vector<std::string> tabs_;
    int tabIndex_ = -1;
};

class TListView;

// A row of a list view: its caption (first column) and the texts of the
// further columns.
class TListItem {
public:
    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& v);
    const std::vector<std::string>& SubItems() const { return subItems_; }
    void SetSubItems(const std::vector<std::string>& v);
    void* Data = nullptr;
    int Index() const;
    bool Selected() const;
    void SetSelected(bool v);
    TListView* Owner() const { return owner_; }

private:
    friend class TListView;
    friend struct TListItemAccess;
    TListView* owner_ = nullptr;
    std::string caption_;
    std::vector<std::string> subItems_;
    void* item_ = nullptr;
};

using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;

// Rows under column headers (the report style). Items keep their addresses
// until deleted; the user chooses rows with the mouse and keys (several,
// with Ctrl and Shift, when MultiSelect), code chooses them silently.
class TListView : public TWinControl {
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;
    std::string ClassName() const override { return "TListView"; }
    void AddColumn(const std::string& caption, int width);
    int ColumnCount() const;
    std::string ColumnCaption(int index) const;
    TListItem* AddItem(const std::string& caption, const std::vector<std::string>& subItems = {});
    int ItemCount() const { return int(items_.size()); }
    TListItem* Items(int index) const;
    void DeleteItem(int index);
    void Clear();
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);
    // The first selected item (null: none); the number selected.
    TListItem* Selected() const;
    int SelCount() const;
    TListItem* ItemFocused() const;
    void SetItemFocused(TListItem* item);
    // The first selected row's index (-1: none); setting chooses that row
    // alone.
    int ItemIndex() const;
    void SetItemIndex(int v);
    // The item at a point where the rows are (where the mouse events of the
    // control are reported), or null; a row's rectangle there.
    TListItem* GetItemAt(int X, int Y) const;
    TRect ItemRect(int index) const;
    // A user's choice of rows: one call per item whose state it changed.
    TLVSelectItemEvent OnSelectItem;

private:
    friend class TListItem;
    void selectionChanged();
    void remember();
    std::vector<std::unique_ptr<TListItem>> items_;
    std::vector<bool> wasSelected_;
    bool multiSelect_ = false;
    bool syncing_ = false;
};
