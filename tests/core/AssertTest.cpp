// RT_ASSERT is compiled into the tree the tests run: a held invariant lets
// the program go on without a word; a broken one stops it at the point of
// the fault with SIGABRT, naming the condition, the file and the line.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "System.h"

namespace {

TEST(RtAssertDeathTest, heldInvariantGoesOnQuietlyAndABrokenOneAbortsNamingConditionAndPlace) {
#ifndef RT_ASSERTS_ON
    GTEST_SKIP() << "built without invariant checks";
#endif
    const int cursor = 3, count = 2;
    // The child's whole stderr is matched: nothing may come before the
    // marker, so the held invariant said nothing and the run went past it.
    EXPECT_EXIT(
        {
            RT_ASSERT(count < cursor);
            std::fputs("past the held invariant\n", stderr);
            RT_ASSERT(cursor < count);
            std::fputs("past the broken invariant\n", stderr);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT),
        "^past the held invariant\n[^\n]*AssertTest\\.cpp:[0-9]+: invariant broken: cursor < count\n$");
}

} // namespace
