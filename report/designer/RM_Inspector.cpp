/*
 * Adds this engine's parts to the shared property grid: localized property captions and
 * descriptions, editor hooks and the F11 key. The captions come from a table built once from the
 * localized texts, keyed by upper-cased name, so CaptionOf finds names in any case. ShownName and
 * RowSelected use that table only when the locale asks for localized property names; RowSelected
 * always shows the description.
 */
#include "report/designer/RM_Inspector.h"

#include <map>

#include "SysUtils.h"
#include "report/model/RM_Page.h"
#include "report/model/RM_Utils.h"

namespace {

// The localized captions "Name=caption;description", read once.
const std::map<std::string, std::string>& propertyCaptions() {
    // The table is built on the first call only and shared by every later one.
    static const std::map<std::string, std::string> table = [] {
        std::map<std::string, std::string> m;
        // The ids run to 50147; one without a text leaves its property
        // under its own name.
        for (int id = 50001; id <= 50147; ++id) {
            const std::string s = RMLoadStr(id);
            if (s.empty()) continue;
            const size_t eq = s.find('=');
            // A text without "=" or with nothing after it is skipped; when two texts give one
            // name, emplace keeps the first.
            if (eq == std::string::npos || eq + 1 >= s.size()) continue;
            m.emplace(UpperCase(s.substr(0, eq)), s.substr(eq + 1));
        }
        return m;
    }();
    return table;
}

} // namespace

std::pair<std::string, std::string> TRMInspForm::CaptionOf(const std::string& name) {
    const auto& table = propertyCaptions();
    auto it = table.find(UpperCase(name));
    // A name with no entry is its own caption and its own description.
    if (it == table.end()) return {name, name};
    const size_t semi = it->second.find(';');
    if (semi == std::string::npos) return {it->second, it->second};
    // "Fonte=Font;Typeface of the text" gives the caption "Font" and the description "Typeface of
    // the text"; with no ";" both are the whole text.
    return {it->second.substr(0, semi), it->second.substr(semi + 1)};
}

TRMInspForm::TRMInspForm(TComponent* owner) : TRMResizeableToolWindow(owner), designkit::TInspector(this, this) {
    SetName("RMInspForm");
    SetCaption(RMLoadStr(45059).empty() ? std::string("对象查看器") : RMLoadStr(45059));
    ClientAreaWidth = 220;
    ClientAreaHeight = 420;
    Font()->SetName(RMLoadStr(47444));
    // Size 9 is used when the localized text is not a number.
    Font()->SetSize(StrToIntDef(RMLoadStr(47445), 9));
    DropRows = 12;
    DropPad = 12;
    EmptyColour = 16;

    DescPanel = new TPanel(this);
    DescPanel->SetName("DescPanel");
    DescPanel->SetParent(this);
    DescPanel->SetAlign(alBottom);
    DescPanel->SetHeight(54);
    DescPanel->SetBevelOuter(bvLowered);
    DescPanel->SetCaption("");
    CaptionLabel = new TLabel(this);
    CaptionLabel->SetName("CaptionLabel");
    CaptionLabel->SetParent(DescPanel);
    CaptionLabel->SetBounds(6, 1, 155, 13);
    CaptionLabel->Font()->SetStyle(TFontStyles{fsBold});
    DescLabel = new TLabel(this);
    DescLabel->SetName("DescLabel");
    DescLabel->SetParent(DescPanel);
    DescLabel->SetBounds(12, 17, 154, 28);
    DescLabel->SetWordWrap(true);
    DescLabel->Font()->SetColor(clBlue);
    DescPanel->OnResize = [this](TObject*) {
        const int w = DescPanel->ClientWidth();
        // Both labels stretch to the panel's width but are never made narrower than 10 pixels.
        CaptionLabel->SetWidth(std::max(10, w - CaptionLabel->Left() - 2));
        DescLabel->SetBounds(DescLabel->Left(), DescLabel->Top(), std::max(10, w - DescLabel->Left() - 2),
                             std::max(10, DescPanel->ClientHeight() - DescLabel->Top() - 2));
    };
}

void TRMInspForm::AddRow(const std::string& name, const Variant& value, const TRMEditorHook* editor,
                         std::vector<Variant> enumValues, std::vector<std::string> enums, uint16_t type) {
    std::function<void()> call;
    // A page's script rows open the page's script, which no object holds.
    if (dynamic_cast<TRMPage*>(InspectedObject) && (SameText(name, "OnBeforePrint") || SameText(name, "OnActivate")))
        call = [this] {
            if (OnEditPageScript) OnEditPageScript();
        };
    else if (editor)
        call = [this, editor] { TRMEditorHooksRec::Call(editor, dynamic_cast<TRMView*>(InspectedObject)); };
    designkit::TInspector::AddRow(name, value, std::move(call), std::move(enumValues), std::move(enums), type);
}

std::string TRMInspForm::ShownName(const std::string& name) const {
    return RMGetLocale()->LocalPropNames ? CaptionOf(name).first : name;
}

void TRMInspForm::RowSelected(int i) {
    if (i < 0) {
        CaptionLabel->SetCaption("");
        DescLabel->SetCaption("");
        return;
    }
    const std::string& name = Row(i).Name;
    const auto [caption, description] = CaptionOf(name);
    CaptionLabel->SetCaption(RMGetLocale()->LocalPropNames ? caption : name);
    DescLabel->SetCaption(description);
}

bool TRMInspForm::EditKey(Word& key, TShiftState) {
    if (key != VK_F11) return false;
    SetVisible(!Visible());
    // Clearing the key keeps F11 from being handled again after the toggle.
    key = 0;
    return true;
}
