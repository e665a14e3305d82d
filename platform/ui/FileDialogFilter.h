// Which of a file dialog's filters the person left it on, handed between
// the file dialogs and the seam without widening the seam's call: the
// dialog sets the filter it opens on, the seam leaves the one chosen.
#pragma once

#include <string>

// 1-based, as the file dialogs count their filters.
void SetFileDialogFilterIndex(int index);
int FileDialogFilterIndex();
// The filter (1-based) of "Name (*.a)|*.a|..." whose pattern takes the
// file's extension; 0 when none does.
int FilterIndexOfFile(const std::string& filter, const std::string& fileName);
