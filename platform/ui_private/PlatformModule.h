// The platform's modules: code whose libraries are heavy to load and that
// most runs never use (printing through Qt's print support and CUPS, charts
// through Qt Charts) is built into shared modules that sit beside the
// program and are opened the first time they are asked for, so a start of
// the program maps none of those libraries. Each module exports one C
// function that returns its backend, an object living until the process
// ends (modules are never closed).
#pragma once

#include <string>

// The module files, as they sit in the program's folder.
constexpr const char* kPrintModuleFile = "quillory-print.so";
constexpr const char* kChartModuleFile = "quillory-chart.so";
// The function each module exports: `void* <entry>()` gives its backend.
constexpr const char* kModuleEntry = "QuilloryModuleBackend";

// Opens `file` and returns what its entry gives. A module is looked for in
// the executable's folder, then, for a program built inside the build (a
// test), in the build's program folder, always by its whole path. nullptr, with the loader's reason in `why`, when it
// cannot be opened or has no entry.
void* OpenPlatformModule(const char* file, std::string& why);
// The whole path OpenPlatformModule opens for `file`.
std::string PlatformModulePath(const char* file);

// For tests: look for modules in `folder` alone ("" goes back to the
// ordinary search), and forget which backends were opened or refused, so
// the next request opens again.
void SetPlatformModuleFolder(const std::string& folder);
// The number of SetPlatformModuleFolder calls so far: a backend's holder
// keeps the generation it was opened in and opens again when it changed.
int PlatformModuleGeneration();
