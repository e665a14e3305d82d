// The first designer's property inspector: the shared property grid in a
// resizeable tool window, with what this engine adds to it: the localized
// caption and description of the current property under the grid, the
// engine's editor hooks behind the "..." button, and F11, which hides the
// window as the designer's own key does. The designer window adds the rows
// and applies what OnModify reports.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "designkit/Inspector.h"
#include "report/model/RM_Class.h"
#include "report/toolkit/RM_Common.h"

using TRMInspRow = designkit::TInspRow;

class TRMInspForm : public TRMResizeableToolWindow, public designkit::TInspector {
public:
    explicit TRMInspForm(TComponent* owner);
    std::string ClassName() const override { return "TRMInspForm"; }

    using designkit::TInspector::AddRow;
    // The hook is called with the inspected object when the row's editor
    // is asked for.
    void AddRow(const std::string& name, const Variant& value, const TRMEditorHook* editor,
                std::vector<Variant> enumValues, std::vector<std::string> enums, uint16_t type);

    TRMObject* InspectedObject = nullptr;
    // Opens the inspected page's script (its OnBeforePrint or OnActivate
    // row).
    std::function<void()> OnEditPageScript;
    bool& HideProperties = Disabled;

    // The caption and description a property name has in the localized
    // texts (the name itself when it has none).
    static std::pair<std::string, std::string> CaptionOf(const std::string& name);
    static std::string ColorText(TColor c) { return designkit::InspectorColorText(c); }
    static const std::vector<std::pair<std::string, TColor>>& ColorNames() { return designkit::InspectorColorNames(); }

    TPanel* DescPanel = nullptr;
    TLabel* CaptionLabel = nullptr;
    TLabel* DescLabel = nullptr;

protected:
    std::string ShownName(const std::string& name) const override;
    void RowSelected(int i) override;
    bool EditKey(Word& key, TShiftState shift) override;
};
