// The help commands; see HelpCommand.h.
#include "app/core/HelpCommand.h"

#include "Shell.h"
#include "app/core/uGlobal.h"

// An empty HelpTarget means the file is missing. Then only the box appears and nothing is run.
void OpenHelp(const std::string& commandLine) {
    if (HelpTarget(commandLine).empty()) {
        ShowInfoBox("帮助文件不存在：" + HelpFilePath(commandLine));
        return;
    }
    WinExecHelp(commandLine);
}
