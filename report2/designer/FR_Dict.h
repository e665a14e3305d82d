// The data dictionary editor over the second engine's report: the
// designers' shared editor, given this engine's lists, system variables
// and expression builder, with the plain-text list editor.
#pragma once

#include "designkit/DictForm.h"

class TfrReport;

using TfrDictForm = designkit::TDictFormOf<TfrReport>;
extern template class designkit::TDictFormOf<TfrReport>;

// The editor over the report's dictionary (the report becomes the current
// one); true on OK, the dictionary then holding the edited lists.
bool frEditDictionary(TfrReport* report);
