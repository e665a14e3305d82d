// The data dictionary editor over the first engine's report (the editor
// itself is the designers' shared one). It edits copies of the three
// lists; OK writes them back.
#pragma once

#include <string>
#include <vector>

#include "designkit/DictForm.h"
#include "report/model/RM_Dictionary.h"

class TRMReport;

using TRMDictForm = designkit::TDictFormOf<TRMReport>;
extern template class designkit::TDictFormOf<TRMReport>;

// The editor over the report's dictionary; true on OK, the dictionary then
// holds the edited lists.
bool RMEditDictionary(TRMReport* report);
// A dictionary file chosen in the open dialog read into the report's
// dictionary, in place of it or merged into it; true when one was read.
bool RMImportDictionary(TRMReport* report, bool merge);
// The report's dictionary written to a file chosen in the save dialog
// (proposed: the report's name), ".rmd" added.
void RMExportDictionary(TRMReport* report, const std::string& reportFile);
