// Printouts that tests write as PDF files: their pages read back as text,
// and the index.tsv beside them (columns: file, what it shows, expected
// page count, a text on every page) that a person reads to find them.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

// The text of each page of a PDF (pdftotext, layout kept).
inline std::vector<std::string> PdfPageTexts(const std::string& pdf) {
    FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r");
    std::string text;
    char buf[4096];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    if (p) pclose(p);
    std::vector<std::string> pages;
    size_t from = 0;
    for (size_t ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1)
        pages.push_back(text.substr(from, ff - from));
    return pages;
}

// A word pdftotext places on a page, in points from the sheet's corner.
struct PdfWord {
    std::string Text;
    double XMin, YMin, XMax;
};

// The words of page 1 of a PDF, where pdftotext -bbox places them.
inline std::vector<PdfWord> FirstPageWords(const std::string& pdf) {
    std::string html;
    FILE* p = popen(("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -").c_str(), "r");
    char buf[4096];
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) html.append(buf, n);
    if (p) pclose(p);
    std::vector<PdfWord> out;
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[4], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3])});
    return out;
}

// Sets the line of file in dir's index.tsv. ctest runs the tests in
// processes of their own, in parallel: the index is read, updated and
// replaced under a lock, so that no line is lost.
inline void ListInPrintIndex(const std::string& dir, const std::string& file, const std::string& what, int pages,
                             const std::string& everyPage) {
    const std::string path = dir + "index.tsv";
    const int lock = open((path + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    std::map<std::string, std::string> lines;
    {
        std::ifstream in(path);
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l.rfind("file\t", 0) != 0) lines[l.substr(0, l.find('\t'))] = l;
    }
    lines[file] = file + '\t' + what + '\t' + std::to_string(pages) + '\t' + everyPage;
    {
        std::ofstream out(path + ".tmp", std::ios::trunc);
        out << "file\twhat it shows\tpages\ttext on every page\n";
        for (const auto& [name, line] : lines) out << line << '\n';
    }
    std::rename((path + ".tmp").c_str(), path.c_str());
    if (lock >= 0) close(lock);
}
