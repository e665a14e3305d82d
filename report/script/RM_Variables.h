// Ordered lists of named values: the report's run-time variables, the
// engine-wide variables and the script constants (clRed, mrOk, ...).
// Names match whatever their letter case; a list keeps insertion order
// unless it is switched to sorted, as the constants are.
#pragma once

#include <string>

#include "NamedValues.h"

// The shared list under the first engine's name.
class TRMVariables : public TNamedValues {};

// The constants scripts and expressions may name: colours, alignments,
// dialog results, font styles, frame sides, band alignments, pen styles,
// data ranges and message-box flags, and what report and picture objects
// add when they are made. Made on first use; sorted.
TRMVariables& RMGetConstants();

// Values the application sets for every report; a report's lookup reads
// them before its own variables.
TRMVariables& RMVariables();
