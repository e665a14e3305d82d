/*
 * Builds the line-style panel once, then shows or hides it under its button on each press. The
 * buttons' click handlers and DropLineStylePanel share one state, the panel's visibility: a choice
 * hides the panel and a second press on the drop button hides it too.
 */
#include "designkit/LineStylePanel.h"

#include <string>

namespace designkit {

TPanel* MakeLineStylePanel(TComponent* owner, const TLineStyleLook& look, std::function<void(TSpeedButton*)> chosen,
                           TSpeedButton* (*buttons)[6]) {
    auto* panel = new TPanel(owner);
    panel->SetName("LinePanel");
    panel->SetCaption("");
    panel->SetBounds(0, 0, look.Width, look.Height);
    panel->Hide();
    static const char* const kStyles[] = {"────", "─ ─ ─", "·········", "─·─·─", "─··─··", "════"};
    for (int i = 0; i < 6; ++i) {
        auto* b = new TSpeedButton(owner);
        b->SetName(look.ButtonName + std::to_string(i + 1));
        b->SetParent(panel);
        b->SetBounds(3, look.Top + look.Step * i, look.ButtonWidth, look.ButtonHeight);
        b->SetFlat(true);
        b->SetCaption(kStyles[i]);
        // Tag 25 + i marks the style of kStyles[i], so a chosen callback can tell the buttons
        // apart by tag alone.
        b->SetTag(25 + i);
        b->OnClick = [panel, b, chosen](TObject*) {
            // Hidden before chosen runs, so a drop that chosen makes finds the panel hidden and
            // shows it.
            panel->Hide();
            if (chosen) chosen(b);
        };
        if (buttons) (*buttons)[i] = b;
    }
    return panel;
}

bool DropLineStylePanel(TPanel* panel, TControl* button, TWinControl* host) {
    if (panel->Visible()) {
        panel->Hide();
        return false;
    }
    if (panel->Parent() != host) panel->SetParent(host);
    // The button's top-left corner goes through screen coordinates into host's, so the button may
    // sit in any parent of its own.
    const TPoint at = host->ScreenToClient(button->ClientToScreen({0, 0}));
    panel->SetBounds(at.X, at.Y + 26, panel->Width(), panel->Height());
    panel->Show();
    panel->BringToFront();
    return true;
}

} // namespace designkit
