// The periodical fine window; everything but the tables is uReaderfine's.
#include "app/circulation/uReaderfine1.h"
