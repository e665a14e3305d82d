// Opens the platform's modules from a program that stands outside the
// program folder and carries no run path, as a program whose run path the
// loader does not use (a sanitizer's interceptor calling it): each module
// must still open. Exits 0 when both open, else names the one that did not.
#include <cstdio>
#include <string>

#include "PlatformModule.h"

int main() {
    int failed = 0;
    for (const char* file : {kPrintModuleFile, kChartModuleFile}) {
        std::string why;
        if (!OpenPlatformModule(file, why)) {
            std::fprintf(stderr, "%s: %s\n", file, why.c_str());
            failed = 1;
        }
    }
    return failed;
}
