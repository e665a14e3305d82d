// What the designer checks of an object's text before it takes it: each
// [expression] as a build reads it, so that a fault is met while the
// person is still at the text, not at the next preview. Nothing is
// evaluated: the syntax the parser compiles, and each call against what the
// report, its libraries and its program serve.
#pragma once

#include <string>

#include "report2/script/FR_Interp.h"

class TfrReport;

// Whether a call of the function (its upper-cased name) is served when the
// report builds: the evaluator's, the standard library's and the report's
// own, the registered libraries', a method of an object of the report
// ("Memo1.Hide"); any name while the program serves functions itself.
// report may be null.
bool frKnowsFunction(TfrReport* report, const std::string& upperName);

// "" or what is wrong with a name of an expression: a property that the
// object the name starts with does not have ("BadMemo.NoSuchProp"), as a
// build finds it. report may be null.
std::string frNameFault(TfrReport* report, const std::string& name);

// "" or the first fault of the text: "第 l 行第 c 列: " and the engine's
// words, the expression after them in brackets. The place is that of the
// call nothing serves or the name, or of the expression's start (a
// " #format" is no part of it, as a build reads it). A "[" that never
// closes is a fault, as it is to a build.
std::string frCheckText(TfrReport* report, const TfrLines& text);
// The line and column a message of frCheckText starts with; false when it
// starts otherwise.
bool frReadPlace(const std::string& message, int& line, int& column);
