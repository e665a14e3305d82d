// How many times a connection of this program has begun to wait for another
// program's write to end, opening the file or running a statement. A test
// holds the other program's commit until the wait has begun, so that what
// it checks is the wait itself, however late a busy machine begins it.
#pragma once

#include <cstdint>

int64_t WriterWaitsBegun();
