// The global allocation functions of every program, with the sanitizers
// or without.
//
// The allocator the programs link replaces malloc and also `operator new`,
// and its `operator new` ends the program when memory runs out instead of
// throwing std::bad_alloc: it never sees the handler std::set_new_handler
// installs. The address sanitizer's does the same. A report build that
// reaches the end of memory must instead give its pages back and say so in
// a box, which it can only do if `new` throws.
// These definitions, linked into the executable, take the place of the
// allocator's: they ask malloc (which is still the allocator's, and returns
// null when it cannot serve) and follow the standard's loop of new-handler
// and bad_alloc. Every delete gives back to free, matching.

#include <cstdlib>
#include <new>

namespace {

void* AllocateOrThrow(std::size_t bytes)
{
    if (bytes == 0) bytes = 1;
    for (;;) {
        if (void* p = std::malloc(bytes)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateAlignedOrThrow(std::size_t bytes, std::align_val_t alignment)
{
    std::size_t align = static_cast<std::size_t>(alignment);
    if (align < sizeof(void*)) align = sizeof(void*);
    if (bytes == 0) bytes = 1;
    for (;;) {
        void* p = nullptr;
        if (posix_memalign(&p, align, bytes) == 0) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

} // namespace

void* operator new(std::size_t bytes) { return AllocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return AllocateOrThrow(bytes); }

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept
{
    try { return AllocateOrThrow(bytes); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept
{
    try { return AllocateOrThrow(bytes); } catch (...) { return nullptr; }
}

void* operator new(std::size_t bytes, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment)
{
    return AllocateAlignedOrThrow(bytes, alignment);
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return AllocateAlignedOrThrow(bytes, alignment); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try { return AllocateAlignedOrThrow(bytes, alignment); } catch (...) { return nullptr; }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
