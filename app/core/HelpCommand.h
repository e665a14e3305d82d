// The help commands of the windows (F1, the help buttons, 帮助主题): the
// help file ships beside the program, and where it is missing the person
// is told so instead of nothing happening.
#pragma once

#include <string>

// Opens what a help command line ("HH.exe <file>::<topic>") names, the file
// being the one beside the program; where it does not exist, says so in
// one box: "帮助文件不存在：" and the file's full path.
void OpenHelp(const std::string& commandLine);
