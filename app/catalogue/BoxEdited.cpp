// The mark of a box the person changed; see BoxEdited.h.
#include "app/catalogue/BoxEdited.h"

#include "DB.h"
#include "DBCtrls.h"

void TBoxEdited::Watch(TDBEdit* box) {
    box->OnChange = [this, box](TObject*) {
        TField* field = box->Field();
        if (field && box->Text() != field->AsString()) edited_ = true;
    };
}
