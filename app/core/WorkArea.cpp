// The main window's work area; see WorkArea.h.
#include "app/core/WorkArea.h"

#include "Forms.h"

// Returns an empty rectangle when there is no main form or the main form is not a
// multiple-document frame; SizeToWorkArea then sees a width of 0 and leaves the form's size alone.
TRect MainWorkArea() {
    TCustomForm* main = Application->MainForm();
    if (!main || main->FormStyle() != fsMDIForm) return {};
    return WorkAreaOf(main);
}

TRect WorkAreaOf(TCustomForm* frame) {
    TRect r = frame->ClientRect();
    // Each visible child aligned to an edge takes its thickness off that side. For example, an
    // 800×600 client area with a visible 20-high bottom bar gives Bottom 580; client-aligned and
    // unaligned controls change nothing.
    for (int i = 0; i < frame->ControlCount(); ++i) {
        TControl* c = frame->Controls(i);
        if (!c->Visible()) continue;
        switch (c->Align()) {
        case alTop: r.Top += c->Height(); break;
        case alBottom: r.Bottom -= c->Height(); break;
        case alLeft: r.Left += c->Width(); break;
        case alRight: r.Right -= c->Width(); break;
        default: break;
        }
    }
    return r;
}

void SizeToWorkArea(TCustomForm* form) {
    const TRect area = MainWorkArea();
    // Also returns for the main form itself, which would otherwise be sized to its own inner area.
    if (area.Width() <= 0 || area.Height() <= 0 || form == Application->MainForm()) return;
    form->SetBounds(form->Left(), form->Top(), area.Width(), area.Height());
}
