// The periodical twin; everything but the tables is uQryLent's.
#include "app/queries/uQryLent1.h"
