// The property inspector: a tool window with the names and values of the
// selected objects' properties (or the page's) as a two-column grid, one
// edit moved onto the current row, a "..." button for properties with an
// editor and a drop-down list for Booleans, colours and enumerations. It
// knows nothing of report objects: the designer window adds the rows and
// applies what OnModify reports.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "Variants.h"
#include "report/model/RM_Class.h"
#include "report/toolkit/RM_Common.h"

struct TRMInspRow {
    std::string Name;
    // The value as the grid shows it (a date still as its day number).
    std::string Text;
    uint16_t Type = 0;
    const TRMEditorHook* Editor = nullptr;
    std::vector<std::string> Enums;
    std::vector<Variant> EnumValues;
    bool HasEditor() const { return Editor != nullptr || (Type & rmdtHasEditor); }
};

class TRMInspForm : public TRMResizeableToolWindow {
public:
    explicit TRMInspForm(TComponent* owner);
    std::string ClassName() const override { return "TRMInspForm"; }

    // ---- rows, as the designer builds them.
    void ClearRows();
    void AddRow(const std::string& name, const Variant& value, const TRMEditorHook* editor,
                std::vector<Variant> enumValues, std::vector<std::string> enums, uint16_t type);
    // Lays the rows out and selects the row of the property shown before
    // (row 0 when it is gone); the object box follows InspectedName.
    void UpdateRows();
    int RowCount() const { return int(rows_.size()); }
    const TRMInspRow& Row(int i) const { return rows_[size_t(i)]; }
    int IndexOfRow(const std::string& name) const;
    // What the grid shows for row i.
    std::string DisplayText(int i) const;
    // The row's text as a value of its type; raises EConvertError on a
    // text its type cannot read.
    Variant GetRowValue(int i) const;
    int CurrentRow() const { return current_; }
    void SelectRow(int i);
    // The divider as set (and kept in the settings).
    int SplitPos() const { return splitPos_; }
    // Where it stands: further right while the names need it, until the
    // person drags it.
    int ShownSplitPos() const { return splitChosen_ ? splitPos_ : std::max(splitPos_, fit_); }
    // Refused unless 10 < x < the row area's width - 10.
    void SetSplitPos(int x);
    int RowHeight() const;

    TRMObject* InspectedObject = nullptr;
    std::string InspectedName;
    // The class shown after the name in the object box.
    std::string InspectedClass;
    // An empty, inert inspector (while a preview runs).
    bool HideProperties = false;

    std::function<void(int index)> OnModify;
    std::function<void(std::vector<std::string>& names)> OnGetObjects;
    std::function<void(const std::string& name)> OnObjectChosen;

    // The caption and description a property name has in the localized
    // texts (the name itself when it has none).
    static std::pair<std::string, std::string> CaptionOf(const std::string& name);
    // "clRed", or "$" and six hexadecimal digits for a colour not in the
    // table.
    static std::string ColorText(TColor c);
    static const std::vector<std::pair<std::string, TColor>>& ColorNames();

    // ---- parts.
    TPanel* TopPanel = nullptr;
    TComboBox* ObjectCombo = nullptr;
    TScrollBox* RowBox = nullptr;
    TPaintBox* RowPaint = nullptr;
    TEdit* Edit = nullptr;
    TSpeedButton* EditorButton = nullptr;
    TSpeedButton* DropButton = nullptr;
    TListBox* DropList = nullptr;
    TPanel* DescPanel = nullptr;
    TLabel* CaptionLabel = nullptr;
    TLabel* DescLabel = nullptr;

private:
    void layout();
    // The name column the longest name shown needs.
    void fitNames();
    void paintRows();
    void commitText();
    void valueDoubleClick();
    void openEditor();
    void toggleDropList();
    void dropListChosen();
    void setRowFromValue(TRMInspRow& row, const Variant& v);
    void editKeyDown(Word& key, TShiftState shift);

    std::vector<TRMInspRow> rows_;
    int current_ = -1;
    std::string currentName_;
    int splitPos_ = 75;
    bool updating_ = false;
    bool draggingSplit_ = false;
    bool splitChosen_ = false;
    int fit_ = 0;
};
