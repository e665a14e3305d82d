// The inspector's row reached as a person does: a click on the first row's
// value, then the arrow keys down to it (rows further down lie below the
// inspector's edge).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestKit.h"
#include "report/designer/RM_Inspector.h"

inline void WalkToRow(TRMInspForm* insp, const std::string& row) {
    const int i = insp->IndexOfRow(row);
    ASSERT_GE(i, 0) << row;
    if (insp->CurrentRow() == 0)
        SendClick(insp->Edit);
    else
        SendClick(insp->RowPaint, insp->SplitPos() + 30, insp->RowHeight() / 2);
    ASSERT_EQ(insp->CurrentRow(), 0);
    for (int k = 0; k < i; ++k) SendKey(insp->Edit, VK_DOWN);
    ASSERT_EQ(insp->CurrentRow(), i);
}
