// The periodical twin; everything but the tables is uQryOperator's.
#include "app/queries/uQryOperator1.h"
