// Fuzz target: a data dictionary file (.rmd) on arbitrary bytes, loaded and
// merged; a failed read leaves the dictionary as it was.
#include <cstdlib>

#include "FuzzSupport.h"
#include "report/model/RM_Report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStart();
    FuzzQuietDialogs();
    const std::string f = FuzzScratchFile(data, size, ".rmd");
    TRMDataDictionary d(nullptr);
    d.Variables.push_back({"馆名", "'图书馆'"});
    if (!d.LoadFromFile(f) && (d.Variables.size() != 1 || d.Variables[0].Name != "馆名")) std::abort();
    d.MergeFromFile(f);
    return 0;
}
