// The work of the rewrite of an older file's call numbers, counted rather
// than timed: each copy that gave way was compared with every one that
// gave way before it, so that a file of 200,000 copies with 67,500 to
// renumber took 754 s to open. The work is counted in the blocks it takes
// from the heap: the test program's calls of malloc (operator new's
// included) go through a counter here, for the thread that makes them
// (the link wraps malloc: see CMakeLists.txt). A build whose operator new
// does not call malloc (the sanitizers') counts nothing and skips.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "SysUtils.h"
#include "app/catalogue/BookRules.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
thread_local long long allocations = 0;
} // namespace

extern "C" void* __real_malloc(std::size_t size);
extern "C" void* __wrap_malloc(std::size_t size) {
    ++allocations;
    return __real_malloc(size);
}

namespace {

class CallNumberUpgradeWork : public CatalogueFixture {
protected:
    // The allocations the rewrite makes on a catalogue of `titles` titles of
    // one copy each, every one stored as K2/01 while 甲书 holds K2/1: each
    // gives way and takes a number of its own.
    long long allocationsToRenumber(int titles) {
        TADOConnection c;
        c.SetConnectionString(ConnectionStringFor(dbFile_));
        c.Open();
        TTransaction rewrite(&c);
        c.Execute("delete from Bookinfo");
        c.Execute("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values ('K001','甲书','K2','1','K2/1')");
        char isbn[32];
        for (int i = 0; i < titles; ++i) {
            std::snprintf(isbn, sizeof isbn, "978-7-50-%06d-0", i);
            c.Execute("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) "
                      "values (?, ?, ?, 'K2', '01', 'K2/01')",
                      {"B" + std::to_string(i), "书" + std::to_string(i), std::string(isbn)});
        }
        std::vector<TRenumberedCopy> renumbered;
        const long long before = allocations;
        SpineFormStoredCallNumbers(&c, &renumbered);
        const long long made = allocations - before;
        EXPECT_EQ(renumbered.size(), size_t(titles));
        if (!renumbered.empty()) {
            EXPECT_EQ(renumbered.back().Given, "K2/" + std::to_string(titles + 1));
        }
        return made;
    }
};

TEST_F(CallNumberUpgradeWork, growsInStepWithTheCopiesRenumbered) {
    if (allocationsToRenumber(20) == 0) GTEST_SKIP() << "this build's operator new does not call malloc";
    const long long once = allocationsToRenumber(500), twice = allocationsToRenumber(1000);
    EXPECT_LT(double(twice), 2.4 * double(once)) << "500 copies: " << once << ", 1000 copies: " << twice;
}

} // namespace
