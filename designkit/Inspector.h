// The property grid both designers' inspectors are: an object box on top,
// the rows' names and values in two columns, one edit moved onto the
// current row, a "..." button for rows with an editor and a drop-down list
// for Booleans, colours and enumerations. It knows no report object: the
// designer adds the rows, reads a changed row back as a value of its type
// and applies it. Each designer's inspector window derives from its own
// window class and from this, and adds only what its engine makes
// different (localized names, descriptions, keys of its own).
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Buttons.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Variants.h"

namespace designkit {

// The type bits of a property record, alike in both engines.
enum : uint16_t {
    inspString = 1,
    inspInteger = 2,
    inspFloat = 4,
    inspBoolean = 8,
    inspColor = 16,
    inspEnum = 32,
    inspHasEditor = 64,
    // A date held as its day number, shown as yyyy/mm/dd.
    inspDate = 0x200,
};

struct TInspRow {
    std::string Name;
    // The value as the grid shows it (a date still as its day number).
    std::string Text;
    uint16_t Type = 0;
    std::function<void()> Editor;
    std::vector<std::string> Enums;
    // Element i is the value of Enums[i]; empty when the names are their
    // own values.
    std::vector<Variant> EnumValues;
    bool HasEditor() const { return Editor != nullptr || (Type & inspHasEditor); }
};

// The 42 colour names both engines show and read, in table order: the
// sixteen basic colours, clTransparent (0x1FFFFFFF) and the system colours.
const std::vector<std::pair<std::string, TColor>>& InspectorColorNames();
// "clRed", or "$" and at least six hexadecimal digits for a colour not in
// the table.
std::string InspectorColorText(TColor c);

class TInspector {
public:
    // Builds the controls on host (the inspector window), owned by owner.
    TInspector(TWinControl* host, TComponent* owner);
    virtual ~TInspector() = default;
    TInspector(const TInspector&) = delete;
    TInspector& operator=(const TInspector&) = delete;

    // ---- rows, as the designer builds them.
    void ClearRows();
    void AddRow(const std::string& name, const Variant& value, std::function<void()> editor,
                std::vector<Variant> enumValues, std::vector<std::string> enums, uint16_t type);
    // Lays the rows out and selects the row of the property shown before
    // (row 0 when it is gone); the object box follows InspectedName.
    void UpdateRows();
    int RowCount() const { return int(rows_.size()); }
    const TInspRow& Row(int i) const { return rows_[size_t(i)]; }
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
    // The window lost the keyboard: a typed text of a row that has no list
    // and no editor is taken, as moving to another row takes it.
    void CommitOnLeave();

    std::string InspectedName;
    // The class shown after the name in the object box.
    std::string InspectedClass;
    // An empty, inert inspector (while a preview runs).
    bool Disabled = false;

    std::function<void(int index)> OnModify;
    std::function<void(std::vector<std::string>& names)> OnGetObjects;
    std::function<void(const std::string& name)> OnObjectChosen;

    // ---- parts.
    TPanel* TopPanel = nullptr;
    TComboBox* ObjectCombo = nullptr;
    TScrollBox* RowBox = nullptr;
    TPaintBox* RowPaint = nullptr;
    TEdit* Edit = nullptr;
    TSpeedButton* EditorButton = nullptr;
    TSpeedButton* DropButton = nullptr;
    TListBox* DropList = nullptr;

protected:
    // The name a row shows (a localized one where the engine has it).
    virtual std::string ShownName(const std::string& name) const { return name; }
    // Row i became current.
    virtual void RowSelected(int) {}
    // A key in the edit the engine's inspector handles itself; true when
    // it took it.
    virtual bool EditKey(Word&, TShiftState) { return false; }

    // Visible items of the drop-down list before it scrolls, and the room
    // beside the widest item.
    int DropRows = 8;
    int DropPad = 8;
    // What an empty colour row reads as; none raises the conversion error.
    std::optional<int> EmptyColour;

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
    void setRowFromValue(TInspRow& row, const Variant& v);
    void editKeyDown(Word& key, TShiftState shift);

    TWinControl* host_;
    std::vector<TInspRow> rows_;
    int current_ = -1;
    std::string currentName_;
    int splitPos_ = 75;
    bool updating_ = false;
    bool draggingSplit_ = false;
    bool splitChosen_ = false;
    int fit_ = 0;
};

} // namespace designkit
