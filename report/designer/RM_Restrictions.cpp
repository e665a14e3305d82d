#include "report/designer/RM_Restrictions.h"

TRMRestrictionsForm::TRMRestrictionsForm()
    : TRestrictionsForm("RMRestrictionsForm", {"chkDontEditMemo", "chkDontEditScript", "chkDontEditContents",
                                               "chkDontModify", "chkDontSize", "chkDontMove", "chkDontDelete"}) {
    chkDontEditMemo = Boxes[0];
    chkDontEditScript = Boxes[1];
    chkDontEditContents = Boxes[2];
    chkDontModify = Boxes[3];
    chkDontSize = Boxes[4];
    chkDontMove = Boxes[5];
    chkDontDelete = Boxes[6];
}
