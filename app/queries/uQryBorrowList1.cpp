// The periodical twin; everything but the tables is uQryBorrowList's.
#include "app/queries/uQryBorrowList1.h"
