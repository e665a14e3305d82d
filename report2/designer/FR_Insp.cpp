#include "report2/designer/FR_Insp.h"

TfrInspForm::TfrInspForm(TComponent* owner) : TPanel(owner), designkit::TInspector(this, owner) {
    SetName("frInspForm");
    SetCaption("");
    SetBevelOuter(bvNone);
    SetWidth(200);
    Font()->SetName("宋体");
    Font()->SetSize(9);
    // Leaving for the page takes what was typed into a text row, as moving
    // to another row does; lists and editors take their choice at once.
    Edit->OnExit = [this](TObject*) { CommitOnLeave(); };
}
