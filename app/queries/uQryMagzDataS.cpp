// The periodical twin; everything but the tables is uQryBookDataS's.
#include "app/queries/uQryMagzDataS.h"
