// What the tests that print reports share: the report engine's output
// folder, a tool's output (pdftotext reads the PDFs) and the folder's index,
// one line per printed file, rebuilt from the lines each test leaves.
#pragma once

#include "SysUtils.h"

#include <cstdio>
#include <fstream>
#include <string>

// build/test-output/<kind>/, made when missing.
inline std::string OutputFolder(const std::string& kind) {
    const std::string out = std::string(BUILD_DIR) + "/test-output/" + kind + "/";
    ForceDirectories(out + "index.d");
    return out;
}

// build/test-output/reports/, the first report engine's.
inline std::string ReportsFolder() { return OutputFolder("reports"); }

// What cmd writes to its standard output.
inline std::string CommandOutput(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (p) pclose(p);
    return out;
}

// Records file (in folder) in the folder's index, under the heading
// "file", second, "pages", "first page text". ctest runs the tests in
// processes of their own, in parallel: the index is rebuilt from the lines
// and replaced under a lock, so that no rebuild loses another's line or
// writes over another's half-written file.
inline void IndexOutput(const std::string& folder, const std::string& second, const std::string& file,
                        const std::string& secondValue, int pages, const std::string& firstText) {
    const std::string name = file.substr(0, file.rfind('.'));
    const std::string line = folder + "index.d/" + name + ".tsv";
    {
        std::ofstream part(line + ".part");
        part << file << '\t' << secondValue << '\t' << pages << '\t' << firstText << '\n';
    }
    std::rename((line + ".part").c_str(), line.c_str());
    CommandOutput("cd " + folder + " && flock index.lock sh -c \"(printf 'file\\t" + second +
                  "\\tpages\\tfirst page text\\n'; cat index.d/*.tsv) > index.tsv.tmp && mv index.tsv.tmp index.tsv\"");
}

// Records file, printed from templateFile, in the reports folder's index.
inline void IndexReport(const std::string& file, const std::string& templateFile, int pages,
                        const std::string& firstText) {
    IndexOutput(ReportsFolder(), "template", file, templateFile, pages, firstText);
}
