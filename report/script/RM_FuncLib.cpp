/*
 * Holds the function-library base, the standard library, the library registry and the call
 * splitters. A call by name reaches RMCallFunctionLibraries, which asks each registered library's
 * OnFunction in turn. OnFunction finds the name in FunctionNames without regard to letter case and
 * passes its index to DoFunction. The registry is a function-local list that creates the standard
 * library on first use, so that library is always first. The splitters walk memo brackets or a
 * compiled script's lines and collect the source text of calls to MatchFuncs, following variables
 * into their values. The recursion depth and the set of already-expanded names limit how far this
 * goes.
 */
#include "report/script/RM_FuncLib.h"

#include <algorithm>
#include <cmath>

#include "SysUtils.h"
#include "report/model/RM_Utils.h"
#include "report/script/RM_Interp.h"

const std::vector<std::string>& RMCategoryNames() {
    // Kept in the order of TRMFunctionCategory, since catalogue entries index this list by number.
    static const std::vector<std::string> names = {"统计", "日期/时间", "字符串", "其它", "数学", "逻辑", "解释器"};
    return names;
}

// ---------------------------------------------------------------- the library base

bool TRMFunctionLibrary::OnFunction(const TRMFuncCall& call, Variant& result) {
    // A linear scan in which the first matching name wins.
    for (size_t i = 0; i < FunctionNames.size(); ++i)
        if (SameText(FunctionNames[i], call.Name)) {
            DoFunction(int(i), call, result);
            return true;
        }
    return false;
}

// Empties only the descriptions; FunctionNames stays as it is.
void TRMFunctionLibrary::Clear() { FunctionDescs.clear(); }

void TRMFunctionLibrary::AddFunctionDesc(const std::string& name, const std::string& category,
                                         const std::string& letters, const std::string& description) {
    // The argument order differs from the struct's field order: letters are stored in FuncPara and
    // description in Description.
    FunctionDescs.push_back({name, category, description, letters});
}

// ---------------------------------------------------------------- the standard library

namespace {

// Each value is an index into kStdNames, because DoFunction casts the index it receives to this
// enum. The two lists must stay in the same order.
enum StdFunction {
    sfAvg,
    sfCount,
    sfMax,
    sfMin,
    sfSum,
    sfStrToFloat,
    sfParamStr,
    sfExtractFilePath,
    sfStringOfChar,
    sfMonthToEnglishShort,
    sfMonthToEnglishLong,
    sfSinglNumToBig,
    sfSmallToBig,
    sfCurrToBigNum,
    sfRMRound,
    sfStrToInt,
    sfAbs,
    sfGetControlPropValue,
};

// Mixed-case entries still match, because OnFunction compares with SameText.
const char* const kStdNames[] = {"AVG",
                                 "COUNT",
                                 "MAX",
                                 "MIN",
                                 "SUM",
                                 "STRTOFLOAT",
                                 "PARAMSTR",
                                 "EXTRACTFILEPATH",
                                 "StringOfChar",
                                 "MonthToEnglishShort",
                                 "MonthToEnglishLong",
                                 "SinglNumToBig",
                                 "SmallToBig",
                                 "CurrToBigNum",
                                 "RMRound",
                                 "STRTOINT",
                                 "ABS",
                                 "GETCONTROLPROPVALUE"};

// The expression builder's catalogue: every function and name an
// expression may use, not only this library's.
struct CatalogueEntry {
    const char* Name;
    int Category;
    const char* Letters;
    const char* Description;
};
const CatalogueEntry kCatalogue[] = {
#include "report/script/RM_FuncCatalogue.inc"
};

} // namespace

TRMStdFunctionLibrary::TRMStdFunctionLibrary() {
    FunctionNames.assign(std::begin(kStdNames), std::end(kStdNames));
    const auto& cats = RMCategoryNames();
    // Category is used as an index into RMCategoryNames, so every catalogue entry must use a value
    // from 0 to 6.
    for (const auto& e : kCatalogue) AddFunctionDesc(e.Name, cats[size_t(e.Category)], e.Letters, e.Description);
}

void TRMStdFunctionLibrary::DoFunction(int index, const TRMFuncCall& c, Variant& r) {
    // Arguments are evaluated on demand: every call of s or d evaluates that argument's text
    // again.
    auto s = [&](size_t i) { return VarToStr(c.Arg(i)); };
    auto d = [&](size_t i) { return RMToNumber(c.Arg(i)); };
    // What a function gives when it produces nothing else.
    r = std::string("0");
    switch (StdFunction(index)) {
    case sfAvg:
    case sfCount:
    case sfMax:
    case sfMin:
    // The totals fall through with the "0" set above.
    case sfSum: break;
    case sfStrToFloat: r = RMStrToFloat(s(0)); break;
    case sfParamStr: r = RMParamStr(int(d(0))); break;
    case sfExtractFilePath: r = RMExtractFilePath(s(0)); break;
    case sfStringOfChar: {
        // The first whole character: a Chinese one is never cut in half.
        std::string ch = s(0);
        // Keeps the lead byte's UTF-8 length, capped at the text's size: "中文" keeps its first 3
        // bytes.
        if (!ch.empty()) ch = ch.substr(0, std::min(ch.size(), RMUtf8CharLen(uint8_t(ch[0]))));
        const double n = d(1);
        // An empty character, NaN or any count below 1 gives 0. Otherwise the count is capped at
        // 1e18 and floored, so 2.7 repeats twice. RMCheckTextSize raises before reserve when the
        // total bytes would pass the text ceiling.
        const double count = ch.empty() || std::isnan(n) || n < 1 ? 0 : std::floor(std::min(n, 1e18));
        RMCheckTextSize(count * double(ch.size()));
        std::string o;
        o.reserve(size_t(count) * ch.size());
        for (size_t i = 0; i < size_t(count); ++i) o += ch;
        r = o;
        break;
    }
    case sfMonthToEnglishShort:
    case sfMonthToEnglishLong: {
        static const char* lg[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
        // The month is truncated to an int, so 3.9 gives "March" or "Mar". Anything outside 1 to
        // 12 gives empty text.
        int m = int(d(0));
        if (m < 1 || m > 12)
            r = std::string();
        else
            r = index == sfMonthToEnglishLong ? std::string(lg[m - 1]) : std::string(lg[m - 1]).substr(0, 3);
        break;
    }
    case sfSinglNumToBig: r = RMSinglNumToBig(d(0), int(d(1))); break;
    case sfSmallToBig: r = RMSmallToBig(s(0)); break;
    case sfCurrToBigNum: r = RMCurrToBigNum(d(0)); break;
    // RMRound takes the second argument first.
    case sfRMRound: r = RMRound(int(d(1)), d(0)); break;
    case sfStrToInt: {
        std::string t = Trim(s(0));
        // Blank text gives 0 instead of a conversion error.
        r = t.empty() ? 0 : StrToInt(t);
        break;
    }
    case sfAbs: {
        Variant v = c.Arg(0);
        double a = std::fabs(RMToNumber(v));
        // A whole number stays whole.
        if (VarIsOrdinal(v) && VarType(v) != varBoolean && a < 2e9)
            r = int(a);
        else
            r = a;
        break;
    }
    case sfGetControlPropValue:
        r = RMGetPropValue(c.Parser ? c.Parser->Owner : nullptr, Trim(s(0)), Trim(s(1)));
        break;
    }
}

// ---------------------------------------------------------------- the registry

namespace {
std::vector<std::unique_ptr<TRMFunctionLibrary>>& libraries() {
    static std::vector<std::unique_ptr<TRMFunctionLibrary>> list;
    // The engine's start: its own library is there before anything asks.
    static bool started = [] {
        list.push_back(std::make_unique<TRMStdFunctionLibrary>());
        return true;
    }();
    (void)started;
    return list;
}
} // namespace

void RMRegisterFunctionLibrary(std::unique_ptr<TRMFunctionLibrary> library) {
    if (!library) return;
    auto& list = libraries();
    for (auto& l : list)
        if (l->ClassName() == library->ClassName()) return;
    list.push_back(std::move(library));
}

void RMUnRegisterFunctionLibrary(const std::string& className) {
    auto& list = libraries();
    for (auto it = list.begin(); it != list.end(); ++it)
        if ((*it)->ClassName() == className) {
            // Frees the library, so any pointer previously returned by RMGetFunctionLibrary for it
            // is left dangling.
            list.erase(it);
            return;
        }
}

int RMGetFunctionLibraryCount() { return int(libraries().size()); }

TRMFunctionLibrary* RMGetFunctionLibrary(int index) {
    auto& list = libraries();
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

bool RMCallFunctionLibraries(const TRMFuncCall& call, Variant& result) {
    for (auto& l : libraries())
        if (l->OnFunction(call, result)) return true;
    return false;
}

// ---------------------------------------------------------------- splitters

bool TRMFunctionSplitter::matches(const std::string& name) const {
    return std::any_of(MatchFuncs.begin(), MatchFuncs.end(), [&](const std::string& f) { return SameText(f, name); });
}

void TRMFunctionSplitter::Split(const std::string& expr) {
    std::string s = Trim(expr);
    // A text that starts with a quote is a literal and is not searched.
    if (s.empty() || s[0] == '\'') return;
    // Nesting beyond 64 levels stops quietly instead of raising.
    if (depth_ >= 64) return;
    // expanded_ is reset only by the outermost call. A variable expanded anywhere in one
    // expression is skipped for the rest of that expression.
    if (depth_ == 0) expanded_.clear();
    ++depth_;
    // Restores depth_ on every exit, including a throw from GetParameters.
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};
    // A variable met again in the expression, inside its own value or
    // beside it, is not expanded again: its calls were found the first
    // time. A chain whose every link names the one before twice was
    // searched twice as often at each link.
    auto expand = [&](const std::string& name) {
        if (!Variables) return false;
        std::string key = UpperCase(Trim(name));
        const Variant* v = Variables->Find(key);
        if (!v) return false;
        // A repeat counts as handled but is not searched again.
        if (!expanded_.insert(key).second) return true;
        Split(VarToStr(*v));
        return true;
    };
    size_t i = 0;
    while (i < s.size()) {
        size_t k = i;
        if (s[i] == '[') {
            size_t open, close;
            std::string inner = RMGetBracketedVariable(s, k, open, close);
            // Bracket text is either a variable, whose value is searched, or an expression, which
            // is searched in place.
            if (!expand(inner)) Split(inner);
        } else {
            std::string id = TRMParser::GetIdentifier(s, k);
            if (id.empty() && k < s.size() && s[k] == '[') {
                // Blanks before a bracket: the bracket is searched too.
                i = k;
                continue;
            }
            if (k < s.size() && s[k] == '(') {
                ++k;
                std::vector<std::string> args = TRMParser::GetParameters(s, k);
                // Arguments are searched before the call is recorded, so nested calls land in
                // SplitTo ahead of their outer call.
                for (size_t a = 0; a < args.size() && a < 3; ++a) Split(args[a]);
                // Records the text from the name through the closing parenthesis: "1+SUM([A])"
                // adds "SUM([A])".
                if (!id.empty() && matches(id)) SplitTo.push_back(s.substr(i, k - i));
            } else if (expand(id)) {
            } else if (k < s.size() && std::string_view("\r *+-/<=>").find(s[k]) != std::string_view::npos) {
                ++k;
            } else if (id.empty()) {
                // An empty identifier followed by anything else ends the search, and the rest of
                // the text is not examined.
                break;
            }
        }
        i = k;
    }
}

TAggregateFunctionsSplitter::TAggregateFunctionsSplitter(std::vector<std::string>& splitTo,
                                                         const TRMVariables* variables)
    : TRMFunctionSplitter({"AVG", "COUNT", "MAX", "MIN", "SUM"}, splitTo, variables) {}

void TAggregateFunctionsSplitter::SplitMemo(const TRMLines& memo) {
    for (const std::string& line : memo) {
        size_t i = 0;
        while ((i = line.find('[', i)) != std::string::npos) {
            size_t open, close;
            RMGetBracketedVariable(line, i, open, close);
            // Passes the brackets along as well, so Split takes its bracket branch. An unclosed
            // bracket runs to the end of the line.
            Split(line.substr(open, (close == std::string::npos ? line.size() : close + 1) - open));
        }
    }
}

void TAggregateFunctionsSplitter::SplitScript(const TRMLines& script) {
    if (script.empty()) return;
    TRMInterpreter interp;
    TRMCode code;
    // Any compile error means nothing is collected.
    if (!interp.CompileScript(script, code).empty()) return;
    for (const TRMCodeLine& l : code)
        if (l.Kind != TRMCodeLine::Jump) Split(l.Expr);
}
