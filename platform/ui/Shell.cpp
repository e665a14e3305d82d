// Desktop hand-off through QDesktopServices; help command lines are parsed,
// never executed as given.
#include "Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <filesystem>

#include "Application.h"
#include "SysUtils.h"
#include "Controls_p.h"

bool ShellExecuteOpen(const std::string& target) {
    Application.get();
    QString t = ToQt(target);
    // Anything with a scheme ("://") or a mailto: prefix is taken as an address; everything else
    // is a local path and becomes a file URL.
    QUrl url = t.contains("://") || t.startsWith("mailto:", Qt::CaseInsensitive) ? QUrl(t) : QUrl::fromLocalFile(t);
    return QDesktopServices::openUrl(url);
}

std::string HelpFilePath(const std::string& commandLine) {
    std::string s = commandLine;
    auto lower = [](std::string v) {
        for (char& c : v) c = char(std::tolower((unsigned char)c));
        return v;
    };
    // The search ignores case, and only the text after "hh.exe" is kept; e.g. "C:\Win\HH.exe"
    // help.chm::/a.htm leaves help.chm::/a.htm once the quotes and spaces around it are trimmed.
    size_t exe = lower(s).find("hh.exe");
    if (exe == std::string::npos) return {};
    s = s.substr(exe + 6);
    while (!s.empty() && (s.front() == ' ' || s.front() == '"')) s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '"')) s.pop_back();
    std::string file = s;
    // The file is what comes before "::", with backslashes turned into slashes, so
    // help.chm::/a.htm gives help.chm.
    if (size_t sep = s.find("::"); sep != std::string::npos) file = s.substr(0, sep);
    for (char& c : file)
        if (c == '\\') c = '/';
    if (file.empty()) return {};
    // The help ships with the program: a bare name is looked for beside
    // it, whatever folder the program was started from.
    namespace fs = std::filesystem;
    fs::path f(file);
    // lexically_normal removes "." and ".." parts without touching the disk.
    return f.is_absolute() ? f.string() : (fs::path(ExeDir()) / f).lexically_normal().string();
}

std::string HelpTarget(const std::string& commandLine) {
    const std::string file = HelpFilePath(commandLine);
    if (file.empty()) return {};
    std::string topic;
    // The topic is taken from the whole command line after its first "::". Trailing quotes and
    // spaces and leading slashes are removed, so "/a.htm" becomes "a.htm".
    if (size_t sep = commandLine.find("::"); sep != std::string::npos) topic = commandLine.substr(sep + 2);
    while (!topic.empty() && (topic.back() == ' ' || topic.back() == '"')) topic.pop_back();
    for (char& c : topic)
        if (c == '\\') c = '/';
    while (!topic.empty() && topic.front() == '/') topic.erase(topic.begin());
    namespace fs = std::filesystem;
    fs::path f(file);
    if (!topic.empty()) {
        fs::path stemDir = f.parent_path() / f.stem();
        // The first candidate that exists wins; without one, the help file itself is the fallback.
        for (const fs::path& cand : {stemDir / topic, f.parent_path() / topic})
            if (fs::exists(cand)) return cand.string();
    }
    return fs::exists(f) ? f.string() : std::string();
}

bool WinExecHelp(const std::string& commandLine) {
    std::string target = HelpTarget(commandLine);
    // An empty target, from a refused command line or a file that is absent, opens nothing.
    return !target.empty() && ShellExecuteOpen(target);
}
