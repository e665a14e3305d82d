// The periodical twin; everything but the tables is uQryBorrowOrder's.
#include "app/queries/uQryBorrowOrderq.h"
