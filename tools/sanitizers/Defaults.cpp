// Linked into every program of a sanitizer build (SANITIZE=...): the
// sanitizers read these before their environment variables, so a test run
// needs no options, and ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still
// override any of them for one run.
//
// Undefined behaviour halts the program as an address fault does: a report
// that only printed would leave the test green.

#ifndef SANITIZER_SUPPRESSIONS
#error "SANITIZER_SUPPRESSIONS names the folder of the suppression files"
#endif

extern "C" {

// An allocation the memory cannot serve returns null, from which the
// program's operator new (tools/allocator/OperatorNew.cpp) throws
// std::bad_alloc, as it does outside the sanitizers: the sanitizer's own
// report ended the program where the program says it is out of memory.
__attribute__((used, visibility("default"))) const char* __asan_default_options()
{
  return "suppressions=" SANITIZER_SUPPRESSIONS "/asan.supp:allocator_may_return_null=1";
}

__attribute__((used, visibility("default"))) const char* __lsan_default_options()
{
  return "suppressions=" SANITIZER_SUPPRESSIONS "/lsan.supp:print_suppressions=0";
}

__attribute__((used, visibility("default"))) const char* __ubsan_default_options()
{
  return "halt_on_error=1:print_stacktrace=1:suppressions=" SANITIZER_SUPPRESSIONS "/ubsan.supp";
}

}
