// The contents dialog; see uMagzMemo.h.
#include "app/catalogue/uMagzMemo.h"

TFrmMagzMemo::TFrmMagzMemo(TComponent* AOwner) : TFrmMemoDialog(AOwner) {
    SetName("FrmMagzMemo");
    SetCaption("期刊目录");
}
