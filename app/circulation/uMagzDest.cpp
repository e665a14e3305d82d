// The periodical reservation list lives in uBookDest.cpp: one window, two
// sets of tables.
#include "app/circulation/uMagzDest.h"
