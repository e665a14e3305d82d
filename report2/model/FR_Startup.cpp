/*
 * Creates the second engine's process-wide objects on the first frStartup and frees them on the
 * matching last frShutdown, counting calls in starts so that nested pairs do no harm. Start-up
 * binds a new engine printer to the platform printer, then makes the function registry with the
 * standard library, the parser, the interpreter, the sorted script variables and the named
 * constants, points EngineEvaluate at the parser and installs the progress window. Shutdown
 * empties the progress hooks of OutputHooks, frees the objects in the reverse order and sets each
 * global back to nullptr.
 */
#include "report2/model/FR_Startup.h"

#include "Printers.h"
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Report.h"
#include "report2/preview/FR_Progress.h"
#include "report2/print/FR_Printer.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"
#include "report2/script/FR_Parser.h"

namespace {
// Calls of frStartup not yet matched by frShutdown; only the step from 0 to 1 and the step from 1
// back to 0 do any work.
int starts = 0;

// The names scripts can read as constants: every colour name with its value, then dialog results,
// font styles, frame sides, text and band alignments, pen styles and message-box flags as
// integers, then CRLF and Null.
void fillConstants(TNamedValues& c) {
    for (const TfrColorName& n : ColorNames()) c.SetVariable(n.Name, int(n.Value));
    const std::pair<const char*, int> ints[] = {
        {"mrNone", 0},        {"mrOk", 1},          {"mrCancel", 2},        {"mrYes", 6},
        {"mrNo", 7},          {"fsBold", 2},        {"fsItalic", 1},        {"fsUnderline", 4},
        {"fsStrikeOut", 8},   {"frftNone", 0},      {"frftRight", 1},       {"frftBottom", 2},
        {"frftLeft", 4},      {"frftTop", 8},       {"frtaLeft", 0},        {"frtaRight", 1},
        {"frtaCenter", 2},    {"frtaVertical", 4},  {"frtaMiddle", 8},      {"frtaDown", 16},
        {"baNone", 0},        {"baLeft", 1},        {"baRight", 2},         {"baCenter", 3},
        {"baWidth", 4},       {"baBottom", 5},      {"baTop", 6},           {"baRest", 7},
        {"psSolid", 0},       {"psDash", 1},        {"psDot", 2},           {"psDashDot", 3},
        {"psDashDotDot", 4},  {"psDouble", 5},      {"mb_Ok", 0},           {"mb_OkCancel", 1},
        {"mb_YesNo", 4},      {"mb_YesNoCancel", 3}, {"mb_IconError", 16},  {"mb_IconQuestion", 32},
        {"mb_IconInformation", 64}, {"mb_IconWarning", 48},
    };
    for (auto& [name, value] : ints) c.SetVariable(name, value);
    c.SetVariable("CRLF", std::string("\r\n"));
    c.SetVariable("Null", Null());
}
} // namespace

void frStartup() {
    // Post-increment: only the call that finds starts at 0 goes on; a second call sees 1, returns
    // and leaves starts at 2.
    if (starts++ > 0) return;
    EnginePrinter = new TfrPrinter;
    try {
        EnginePrinter->SetPrinter(Printer());
    } catch (const Exception&) {
        // No usable printer: the engine works on the virtual one.
    }
    InstalledFunctions = new TfrInstalledFunctions;
    RegisterFunctionLibrary("TfrStdFunctionLibrary", [] { return std::make_unique<TfrStdFunctionLibrary>(); });
    EngineParser = new TfrParser;
    EngineInterpreter = new TInterpretator;
    ScriptVariables = new TNamedValues;
    ScriptVariables->SetSorted(true);
    EngineConstants = new TNamedValues;
    EngineConstants->SetSorted(true);
    fillConstants(*EngineConstants);
    // The lambda reads EngineParser each time it is called, so it works only between start-up and
    // shutdown, which sets EngineEvaluate to nullptr.
    EngineEvaluate = [](const std::string& expression) { return EngineParser->Evaluate(expression); };
    frInstallProgressWindow();
}

void frShutdown() {
    // An unmatched call at 0 does nothing; otherwise only the call that brings the count back to 0
    // frees anything, so two starts need two shutdowns.
    if (starts == 0 || --starts > 0) return;
    // The progress hooks are emptied before the progress window itself is freed.
    TfrOutputHooks& hooks = OutputHooks();
    hooks.RunWithProgress = nullptr;
    hooks.ProgressLine = hooks.ProgressNote = nullptr;
    hooks.CloseProgress = nullptr;
    frFreeProgressWindow();
    EngineEvaluate = nullptr;
    delete EngineConstants;
    EngineConstants = nullptr;
    delete ScriptVariables;
    ScriptVariables = nullptr;
    delete EngineInterpreter;
    EngineInterpreter = nullptr;
    delete EngineParser;
    EngineParser = nullptr;
    // The standard library leaves the registry before InstalledFunctions is deleted, the reverse
    // of start-up, where the registry existed before the library was registered.
    UnregisterFunctionLibrary("TfrStdFunctionLibrary");
    delete InstalledFunctions;
    InstalledFunctions = nullptr;
    delete EnginePrinter;
    EnginePrinter = nullptr;
}
