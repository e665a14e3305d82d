// The synopsis dialog; see uBookMemo.h.
#include "app/catalogue/uBookMemo.h"

#include <memory>

// Each double-click builds a fresh dialog on the box, and the unique_ptr frees it once EditBox
// returns.
TFrmBookMemo::TFrmBookMemo(TComponent* AOwner) : TFrmMemoDialog(AOwner) {
    SetName("FrmBookMemo");
    SetCaption("图书简介");
}

void EditBookSynopsis(TComponent* owner, TDBMemo* box) {
    // The unique_ptr frees the dialog when EditBox returns, whether it ended in OK or Cancel.
    std::unique_ptr<TFrmBookMemo> dialog(new TFrmBookMemo(owner));
    dialog->EditBox(box);
}
