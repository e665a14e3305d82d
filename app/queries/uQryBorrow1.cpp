// The periodical loan query; everything but the tables is uQryBorrow's.
#include "app/queries/uQryBorrow1.h"
