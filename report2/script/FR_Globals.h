// The second engine's process-wide script objects: the shared parser and
// interpreter, the script variables, the named constants and the function
// descriptions. They exist between frStartup and frShutdown (and are
// nullptr outside), on the user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "NamedValues.h"

class TfrParser;
class TfrInterpretator;
class TfrInstalledFunctions;

extern TfrParser* EngineParser;
extern TfrInterpretator* EngineInterpreter;
extern TNamedValues* ScriptVariables;
extern TNamedValues* EngineConstants;
extern TfrInstalledFunctions* InstalledFunctions;

// The 42 colour names and their values (red in the low byte; system
// colours as 0x80000000 + index).
struct TfrColorName {
    const char* Name;
    unsigned Value;
};
const std::vector<TfrColorName>& ColorNames();
// Band type names by band type.
const std::vector<std::string>& BandTypeNames();
