/*
 * Builds the restrictions dialog from the seven check-box names, then hands the addresses of the
 * seven box fields, in that same order, to TakeBoxes.
 */
#include "report/designer/RM_Restrictions.h"

TRMRestrictionsForm::TRMRestrictionsForm()
    : TRestrictionsForm("RMRestrictionsForm", {"chkDontEditMemo", "chkDontEditScript", "chkDontEditContents",
                                               "chkDontModify", "chkDontSize", "chkDontMove", "chkDontDelete"}) {
    TakeBoxes({&chkDontEditMemo, &chkDontEditScript, &chkDontEditContents, &chkDontModify, &chkDontSize, &chkDontMove,
               &chkDontDelete});
}
