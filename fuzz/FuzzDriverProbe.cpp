// Not a reader's target: the driver's own check. The input "overflow"
// adds past the largest int, which only the undefined-behaviour sanitizer
// sees; every other input does nothing.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size != 8 || std::memcmp(data, "overflow", 8) != 0) return 0;
    volatile int largest = INT_MAX;
    const int past = largest + int(size);
    return past < 0;
}
