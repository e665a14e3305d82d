// The abstract dialog; see uBookMemo1.h.
#include "app/catalogue/uBookMemo1.h"

#include <memory>

// Each double-click builds a fresh dialog on the box, and the unique_ptr frees it once EditBox
// returns.
TFrmBookMemo1::TFrmBookMemo1(TComponent* AOwner) : TFrmMemoDialog(AOwner) {
    SetName("FrmBookMemo1");
    SetCaption("图书摘要");
}

void EditBookAbstract(TComponent* owner, TDBMemo* box) {
    // The unique_ptr frees the dialog when EditBox returns, whether it ended in OK or Cancel.
    std::unique_ptr<TFrmBookMemo1> dialog(new TFrmBookMemo1(owner));
    dialog->EditBox(box);
}
