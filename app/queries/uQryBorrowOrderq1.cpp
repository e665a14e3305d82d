// The periodical twin; everything but the tables is uQryBorrowOrder1's.
#include "app/queries/uQryBorrowOrderq1.h"
