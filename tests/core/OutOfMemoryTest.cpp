// A program that runs out of memory in `new` hears std::bad_alloc, so that
// whoever asked (a report build, a reader of a file) can let go and say so;
// it must not end at once without a word.

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/AddressSpaceLimit.h"

namespace {

constexpr size_t kRoom = size_t(256) << 20;
constexpr size_t kTooMuch = size_t(1) << 30;

TEST(OutOfMemoryTest, newThrowsBadAllocAndTheProgramGoesOn)
{
#ifdef ADDRESS_SPACE_LIMIT_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reports running out itself";
#else
    bool thrown = false;
    {
        AddressSpaceLimit limit(kRoom);
        try {
            std::unique_ptr<char[]> block(new char[kTooMuch]);
            block[0] = 1;
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    // Memory is still served once there is room again.
    std::string after(1000, 'x');
    EXPECT_EQ(after.size(), 1000u);
#endif
}

TEST(OutOfMemoryTest, aGrowingContainerThrowsBadAllocAtItsLimit)
{
#ifdef ADDRESS_SPACE_LIMIT_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reports running out itself";
#else
    bool thrown = false;
    size_t reached = 0;
    {
        AddressSpaceLimit limit(kRoom);
        std::vector<std::string> held;
        try {
            for (;;) {
                held.emplace_back(size_t(1) << 20, 'x');
                reached = held.size();
            }
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_GT(reached, 10u);
#endif
}

TEST(OutOfMemoryTest, nothrowNewGivesNullInstead)
{
#ifdef ADDRESS_SPACE_LIMIT_ASAN
    GTEST_SKIP() << "the sanitizer's allocator reports running out itself";
#else
    AddressSpaceLimit limit(kRoom);
    char* block = new (std::nothrow) char[kTooMuch];
    EXPECT_EQ(block, nullptr);
    delete[] block;
#endif
}

} // namespace
