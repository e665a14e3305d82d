// The one database error the program tells apart from the rest: a row
// whose key (a primary key or a unique index) another row already holds.
// The default error box words it for the operator; its message stays the
// engine's own, for logs and for callers that show their own text.
#pragma once

#include "System.h"

class EKeyViolation : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};
