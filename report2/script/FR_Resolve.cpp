// How names, calls and assignments of expressions and scripts reach the
// report being built. Kept apart from the parser and the interpreter, which
// know nothing of reports.
#include <algorithm>

#include "Application.h"
#include "Forms.h"
#include "ExpressionFaults.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_TextLayout.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Functions.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Interp.h"

namespace {
// Names being resolved as expressions, innermost last. A name met again
// is a name that cannot be resolved; a chain deeper than this nests past
// what an expression may, whatever its names (it was told as 符号没定义 of
// the name it reached, a variable the dictionary has).
std::vector<std::string> resolving;
constexpr size_t kMaxResolveDepth = 32;

struct Resolving {
    explicit Resolving(const std::string& n) { resolving.push_back(n); }
    ~Resolving() { resolving.pop_back(); }
};

// Raises the fault of resolving name further, if any; quiet names end the
// resolving with no word (true).
bool cannotResolve(const std::string& name, const std::string& key) {
    const bool again = std::find(resolving.begin(), resolving.end(), key) != resolving.end();
    if (!again && resolving.size() < kMaxResolveDepth) return false;
    if (QuietNames) return true;
    if (again) throw EParserError("符号没定义 \"" + name + "\"");
    throw EParserError(ExpressionFaults::NestedTooDeep());
}

std::string text(const Variant& v) { return VarToStr(v); }

// A name that is one word and nothing else: read again as an expression it
// could only ask for itself.
bool oneWord(const std::string& name) {
    size_t at = 0;
    const std::string word = ReadWord(name, at);
    if (word.empty() || Trim(name.substr(at)) != "") return false;
    const char c = word[0];
    const std::string upper = UpperCase(word);
    return !(isdigit(uint8_t(c)) || c == ',' || c == '.' || c == '\'' || upper == "TRUE" || upper == "FALSE");
}
} // namespace

void TfrReport::GetVariableValue(const std::string& name, Variant& value) {
    value = Variant();
    if (OnGetValue) OnGetValue(name, value);
    if (!value.IsEmpty()) return;
    value = 0;
    if (Dictionary.IsVariable(name)) {
        // A dictionary variable's expression may name other variables; a
        // chain that comes back to a name already being resolved ends.
        const bool expression = Dictionary.Variables.IndexOf(name) >= 0;
        if (expression && cannotResolve(name, UpperCase(name))) return;
        Resolving guard(UpperCase(name));
        const Variant v = Dictionary.GetValue(name);
        value = v.IsNull() ? Variant(0) : v;
        return;
    }
    if (name == "VALUE") value = CurrentValue;
    else if (name == "PAGE#") value = PageIndex + 1;
    else if (name == "DATE") value = BuildDate;
    else if (name == "TIME") value = BuildTime;
    else if (name == "TOTALPAGES") value = TotalPages;
    else if (name == "CALCWIDTH") {
        auto* memo = dynamic_cast<TfrMemoView*>(CurrentView);
        value = memo ? memo->CalcWidth(memo->Memo, frMeasureCanvas()) : CurrentView ? CurrentView->Width : 0;
    }
    else if (ScriptVariables && ScriptVariables->IndexOf(name) >= 0) value = ScriptVariables->GetVariable(name);
    else if (name == "LINE#" || name == "LINETHROUGH#") {
        // A band without its own data source counts with the first band
        // of its chain.
        TfrBand* b = CurrentBand;
        while (b && !b->DataSet && b->Prev) b = b->Prev;
        value = b ? (name == "LINE#" ? b->LineNumber : b->LineThroughNumber) : 0;
    } else if (name == "COLUMN#") value = CurrentPage ? CurrentPage->CrossColumnNumber : 0;
    else if (name == "CURRENT#") value = CurrentPage ? CurrentPage->CurrentNumber : 0;
    else if (name == "FINALPASS") value = FinalPass;
    else if (name == "CURY") value = CurrentPage ? CurrentPage->CurY : 0;
    else if (name == "FREESPACE") value = CurrentPage ? CurrentPage->BottomY - CurrentPage->CurY : 0;
    else if (name == "PAGEHEIGHT") value = CurrentPage ? CurrentPage->BottomY : 0;
    else if (name == "PAGEWIDTH") value = CurrentPage && CurrentPage->Prepared ? CurrentPage->RightLimit() : 0;
    else {
        const TfrObjectProperty op = ResolveObjectProperty(name);
        if (op.Object && op.Object->PropRecByName(op.Property)) {
            value = op.Object->GetProperty(op.Property);
            return;
        }
        // One the object does not have was no variable either.
        if (op.Object && name.find('.') != std::string::npos && oneWord(name) &&
            !(EngineConstants && EngineConstants->IndexOf(name) >= 0)) {
            if (QuietNames) return;
            throw EUnknownProperty(Trim(name));
        }
        if (EngineConstants && EngineConstants->IndexOf(name) >= 0) {
            value = EngineConstants->GetVariable(name);
            return;
        }
        // A name nothing knows prints as nothing no longer: the design
        // names what is not there.
        if (oneWord(name)) {
            // Bracketed, a name keeps the case it was written in, and the
            // engine's own names are in capitals: "[Page#]" is PAGE#, as the
            // same word is bare inside an expression.
            const std::string upper = UpperCase(Trim(name));
            if (upper != name) {
                try {
                    GetVariableValue(upper, value);
                    return;
                } catch (const EUnknownName&) {
                }
            }
            if (QuietNames) return;
            throw EUnknownName(Trim(name));
        }
        // The name may be an expression written in brackets ([2*3]).
        if (cannotResolve(name, name)) return;
        Resolving guard(name);
        value = EngineParser->Evaluate(name);
    }
}

void TfrReport::DoFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                           Variant& value) {
    value = std::string("0");
    // A function may make a text far longer than its arguments (a date
    // format of a few letters a date each): what it made counts against
    // the ceiling like any other text.
    auto bounded = [&value] {
        if (VarIsStr(value)) CheckTextSize(double(value.AsString().size()));
    };
    for (auto& lib : FunctionLibraries())
        if (lib->OnFunction(name, p1, p2, p3, value)) return bounded();
    const bool served = DoInternalFunction(name, p1, p2, p3, value);
    // The program's handler may serve any name; without one, a call that
    // nothing served is a mistake in the report, not a "0" to print.
    if (OnUserFunction)
        OnUserFunction(name, p1, p2, p3, value);
    else if (!served)
        throw EUnknownFunction(name);
    bounded();
}

bool TfrReport::DoInternalFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                   Variant& value) {
    if (name == "STOPREPORT") {
        if (CurrentReport) CurrentReport->Terminated = true;
        return true;
    }
    if (name == "NEWPAGE" || name == "NEWCOLUMN") {
        if (CurrentBand) ++(name == "NEWPAGE" ? CurrentBand->NewPageRequests : CurrentBand->NewColumnRequests);
        return true;
    }
    if (name == "SHOWBAND") {
        if (CurrentPage && CurrentPage->Prepared) CurrentPage->ShowBandByName(Trim(text(p1)));
        return true;
    }
    if (name == "INC" || name == "DEC") {
        const std::string var = Trim(text(p1));
        Variant v;
        if (EngineParser->OnGetValue) EngineParser->OnGetValue(var, v);
        const long long step = name == "INC" ? 1 : -1;
        EngineInterpreter->SetValue(var, Variant((long long)(v.AsInt64() + step)));
        return true;
    }
    if (name == "SETARRAY" || name == "GETARRAY") {
        const std::string array = Trim(text(p1));
        const Variant index = EngineParser->Evaluate(text(p2));
        if (array.find('.') != std::string::npos) {
            const TfrObjectProperty op = ResolveObjectProperty(array);
            if (op.Object) {
                if (name == "SETARRAY")
                    op.Object->CallMethod("SETINDEXPROPERTY", UpperCase(op.Property), index,
                                          EngineParser->Evaluate(text(p3)));
                else
                    value = op.Object->CallMethod("GETINDEXPROPERTY", UpperCase(op.Property), index, Null());
            }
            return true;
        }
        const std::string key =
            "Arr_" + array + "_" + (VarIsStr(index) ? index.AsString() : IntToStr(index.AsInteger()));
        if (name == "SETARRAY") {
            const Variant kept = EngineParser->Evaluate(text(p3));
            CountKeptText(double(kept.TextSize()));
            ScriptVariables->SetVariable(key, kept);
        } else
            value = ScriptVariables->GetVariable(key);
        return true;
    }
    // A bare name is a method of the object whose script runs, and only
    // the views' own methods are: any other bare name would be taken for
    // one and do nothing.
    static const char* const kOwnMethods[] = {"HIDE", "SHOW", "NEXT", "PRIOR", "FIRST", "LOADFROMFILE"};
    if (name.find('.') == std::string::npos &&
        std::none_of(std::begin(kOwnMethods), std::end(kOwnMethods), [&](const char* m) { return name == m; }))
        return false;
    const TfrObjectProperty op = ResolveObjectProperty(name);
    if (!op.Object) return false;
    // A method the object does not have did nothing and printed "0". The
    // object is named as the call names it: a page has no name of its own.
    const std::string method = UpperCase(op.Property);
    if (!op.Object->KnowsMethod(method)) throw EUnknownMethod(name.substr(0, name.find('.')), op.Property);
    Variant r = op.Object->CallMethod(method, p1, p2, p3);
    if (!r.IsNull()) value = r;
    return true;
}

// ------------------------------------------------------------ TInterpretator

void TInterpretator::GetValue(const std::string& name, Variant& value) {
    if (EngineParser && EngineParser->OnGetValue) EngineParser->OnGetValue(name, value);
}

void TInterpretator::DoFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                Variant& value) {
    if (EngineParser && EngineParser->OnFunction) EngineParser->OnFunction(name, p1, p2, p3, value);
}

void TInterpretator::SetValue(const std::string& name, const Variant& value) {
    // Wherever it goes, a text kept counts against the build's total.
    CountKeptText(double(value.TextSize()));
    if (ScriptVariables->IndexOf(name) >= 0) {
        ScriptVariables->SetVariable(name, value);
        return;
    }
    if (CurrentReport && CurrentReport->Dictionary.Variables.IndexOf(name) >= 0) {
        CurrentReport->Dictionary.Variables.SetVariable(name, value);
        return;
    }
    const std::string upper = UpperCase(name);
    // A number below 0 puts a size or the next band's place above the page,
    // where nothing prints.
    auto refuseNegative = [&] {
        if (!VarIsClear(value) && !VarIsStr(value) && value.AsDouble() < 0)
            throw EParserError(ExpressionFaults::Negative(name, VarToStr(value)));
    };
    if (upper == "CURY") {
        refuseNegative();
        if (CurrentPage) CurrentPage->CurY = frHeldPixels(value);
        if (CurrentBand) CurrentBand->KeepCurY = true;
        return;
    }
    if (upper == "PROGRESS") {
        if (OutputHooks().ProgressNote) OutputHooks().ProgressNote(VarToStr(value));
        Application->ProcessMessages();
        return;
    }
    if (upper == "MODALRESULT") {
        ScriptModalResult = VarIsClear(value) ? 0 : value.AsInteger();
        if (RunningDialog && RunningDialog->Modal()) RunningDialog->SetModalResult(ScriptModalResult);
        return;
    }
    const TfrObjectProperty op = ResolveObjectProperty(name);
    if (const TfrPropRec* rec = op.Object ? op.Object->PropRecByName(op.Property) : nullptr) {
        // A place or size a script computes may be anything a number holds;
        // the designer keeps what a person types to its own, wider rule.
        const std::string n = UpperCase(op.Property);
        if ((n == "WIDTH" || n == "HEIGHT") && dynamic_cast<TfrView*>(op.Object)) refuseNegative();
        const bool pixels = ((rec->PropType & propUnits) && !(rec->PropType & propFloat)) || n == "GAPX" ||
                            n == "GAPY" || n == "LINESPACING" || n == "CHARSPACING";
        op.Object->SetProperty(op.Property, pixels ? Variant(frHeldPixels(value)) : value);
        return;
    }
    // A name that starts with an object's must go on with one of its
    // properties: any other became a script variable and set nothing.
    if (op.Object && name.find('.') != std::string::npos) throw EUnknownProperty(name);
    ScriptVariables->SetVariable(name, value);
}

bool TInterpretator::Terminated() { return BuildInterrupted(); }
