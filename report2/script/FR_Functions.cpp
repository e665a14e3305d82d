/*
 * Function libraries and the standard library the report engine calls, plus a splitter that finds
 * chosen calls in an expression. Each library keeps upper-case names in List; OnFunction matches a
 * name without regard to case and passes its List index to DoFunction. Libraries live in one
 * process-wide list with at most one per class name, and their descriptions go into
 * InstalledFunctions, which the designer lists by category. The standard functions evaluate their
 * text arguments through EngineParser. The aggregates instead keep their argument texts as keys:
 * they register an accumulator on a data band while a page prepares and read it back while the
 * page runs.
 */
#include "report2/script/FR_Functions.h"

#include "report2/build/FR_Band.h"
#include "report2/model/FR_Report.h"

#include <algorithm>

#include "Application.h"
#include "Dialogs.h"
#include "ExpressionFaults.h"
#include "Gbk.h"
#include "Mask.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"

// ------------------------------------------------------------- libraries

bool TfrFunctionLibrary::OnFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3,
                                    Variant& value) {
    // The first name that matches wins, and its position in List is the index DoFunction switches
    // on, so List and the library's function numbering must stay in the same order.
    for (size_t i = 0; i < List.size(); ++i)
        if (SameText(List[i], name)) {
            DoFunction(int(i), p1, p2, p3, value);
            return true;
        }
    return false;
}

void TfrFunctionLibrary::AddFunctionDesc(const std::string& name, const std::string& category,
                                         const std::string& description) {
    // With no InstalledFunctions the description is dropped and the library still works.
    if (InstalledFunctions) InstalledFunctions->Add(this, name, category, description);
}

void TfrInstalledFunctions::Add(TfrFunctionLibrary* library, const std::string& name, const std::string& category,
                                const std::string& description) {
    // Names with an empty category are never listed. The duplicate test below is case-sensitive,
    // so the first library to add a name keeps its description.
    if (category.empty()) return;
    for (const TfrFunctionDesc& d : items_)
        if (d.Name == name) return;
    items_.push_back({library, name, category, description});
}

std::string TfrInstalledFunctions::DescriptionOf(const std::string& name) const {
    for (const TfrFunctionDesc& d : items_)
        if (SameText(d.Name, name)) return d.Description;
    return {};
}

std::vector<std::string> TfrInstalledFunctions::ListCategories() const {
    std::vector<std::string> out;
    for (const TfrFunctionDesc& d : items_)
        if (std::find(out.begin(), out.end(), d.Category) == out.end()) out.push_back(d.Category);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> TfrInstalledFunctions::ListFunctions(const std::string& category) const {
    // An empty category, or the fixed all-functions name, lists every function.
    const bool all = category.empty() || category == "所有函数";
    std::vector<std::string> out;
    for (const TfrFunctionDesc& d : items_)
        if (all || SameText(d.Category, category)) out.push_back(d.Name);
    std::sort(out.begin(), out.end());
    return out;
}

// Entries are matched by class name rather than by pointer, so descriptions added by any library
// of that class go. Entries with no library stay.
void TfrInstalledFunctions::RemoveLibrary(const TfrFunctionLibrary* library) {
    const std::string cls = library->ClassName();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const TfrFunctionDesc& d) { return d.Library && d.Library->ClassName() == cls; }),
                 items_.end());
}

// A function-local static is built on first use, so registration from other files' start-up code
// finds it ready. It owns each library.
std::vector<std::unique_ptr<TfrFunctionLibrary>>& FunctionLibraries() {
    static std::vector<std::unique_ptr<TfrFunctionLibrary>> list;
    return list;
}

// A class name already registered is ignored without calling make.
void RegisterFunctionLibrary(const std::string& className, const TfrFunctionLibraryFactory& make) {
    for (auto& l : FunctionLibraries())
        if (l->ClassName() == className) return;
    FunctionLibraries().push_back(make());
}

void UnregisterFunctionLibrary(const std::string& className) {
    auto& libs = FunctionLibraries();
    for (auto it = libs.begin(); it != libs.end(); ++it)
        if ((*it)->ClassName() == className) {
            // The descriptions go before erase, because erase destroys the library whose class
            // name RemoveLibrary reads.
            if (InstalledFunctions) InstalledFunctions->RemoveLibrary(it->get());
            libs.erase(it);
            return;
        }
}

// --------------------------------------------------------- standard library

namespace {

// Values 0 to 20 must match the order of List in the constructor: fnSum is 17 and List[17] is
// "SUM".
enum StdFunction {
    fnAvg, fnCount, fnDayOf, fnFormatDateTime, fnFormatFloat, fnFormatText, fnInput, fnLength, fnLowerCase, fnMax,
    fnMaxNum, fnMessageBox, fnMin, fnMinNum, fnMonthOf, fnNameCase, fnPos, fnSum, fnTrim, fnUpperCase, fnYearOf
};

struct Desc {
    const char* Name;
    const char* Category;
    const char* Text;
};

const char* const kAggregate = "求整";
const char* const kDateTime = "日期/时间";
const char* const kText = "字符串";
const char* const kOther = "其它";
const char* const kMath = "数学";
const char* const kLogic = "逻辑";
const char* const kInterpreter = "解释器";

// Each text is syntax, '/', explanation. The table also names operators, constants and interpreter
// words. Only the names in List are computed by DoFunction; the rest are only described here.
const Desc kDescriptions[] = {
    {"AVG", kAggregate, "AVG(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>的平均值. 若使用[1]参数,则计算包括非可见行."},
    {"COUNT", kAggregate, "COUNT(<BandName>)/返回给定<BandName>上的数据行数. "},
    {"DAYOF", kDateTime, "DAYOF(<Date>)/返回<Date>的日."},
    {"FORMATDATETIME", kText, "FORMATDATETIME(<Fmt>, <DateTime>)/按<Fmt>格式返回<DateTime>的文字."},
    {"FORMATFLOAT", kText, "FORMATFLOAT(<Fmt>, <Numeric>)/按<Fmt>格式返回<Numeric>的文字."},
    {"FORMATTEXT", kText, "FORMATTEXT(<Mask>, <String>)/按<Mask>掩码返回<String>."},
    {"INPUT", kOther, "INPUT(<Caption> [,Default])/显示输入框, 返回输入的文字."},
    {"LENGTH", kText, "LENGTH(<String>)/返回<String>的长度."},
    {"LOWERCASE", kText, "LOWERCASE(<String>)/返回<String>的小写."},
    {"MAX", kAggregate, "MAX(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>的最大值. 若使用[1]参数,则计算包括非可见行."},
    {"MIN", kAggregate, "MIN(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>的最小值. 若使用[1]参数,则计算包括非可见行."},
    {"MONTHOF", kDateTime, "MONTHOF(<Date>)/返回<Date>的月."},
    {"NAMECASE", kText, "NAMECASE(<String>)/返回首字母大写的<String>."},
    {"STRTODATE", kDateTime, "STRTODATE(<String>)/把<String>转换为日期."},
    {"STRTOTIME", kDateTime, "STRTOTIME(<String>)/把<String>转换为时间."},
    {"SUM", kAggregate, "SUM(<Expression> [,BandName [,1]])/计算[BandName]上<Expression>的和. 若使用[1]参数,则计算包括非可见行."},
    {"TRIM", kText, "TRIM(<String>)/去掉<String>首尾的空格."},
    {"UPPERCASE", kText, "UPPERCASE(<String>)/返回<String>的大写."},
    {"YEAROF", kDateTime, "YEAROF(<Date>)/返回<Date>的年."},
    {"MAXNUM", kMath, "MAXNUM(<Value1>, <Value2>)/返回两个值中较大的一个."},
    {"MINNUM", kMath, "MINNUM(<Value1>, <Value2>)/返回两个值中较小的一个."},
    {"POS", kText, "POS(<SubString>, <String>)/返回<SubString>在<String>中的位置."},
    {"MESSAGEBOX", kOther, "MESSAGEBOX(<Text>, <Title>, <Buttons>)/显示消息框, 返回按下的按钮."},
    {"IF", kOther, "IF(<Expression>, <Value1>, <Value2>)/<Expression>成立时返回<Value1>, 否则返回<Value2>."},
    {"COPY", kText, "COPY(<String>, <From>, <Count>)/返回<String>从<From>起<Count>个字节的部分."},
    {"MOD", kMath, "<Value1> MOD <Value2>/返回<Value1>除以<Value2>的余数."},
    {"STR", kText, "STR(<Value>)/把<Value>转换为文字."},
    {"NOT", kLogic, "NOT <Value>/逻辑非."},
    {"AND", kLogic, "<Value1> AND <Value2>/逻辑与."},
    {"OR", kLogic, "<Value1> OR <Value2>/逻辑或."},
    {"ROUND", kMath, "ROUND(<Value>)/四舍五入为整数."},
    {"FRAC", kMath, "FRAC(<Value>)/返回<Value>的小数部分."},
    {"INT", kMath, "INT(<Value>)/返回<Value>的整数部分."},
    {"TRUE", kLogic, "TRUE/真."},
    {"FALSE", kLogic, "FALSE/假."},
    {"PAGE#", kOther, "PAGE#/当前页号."},
    {"LINE#", kOther, "LINE#/当前行号."},
    {"LINETHROUGH#", kOther, "LINETHROUGH#/全部数据的行号."},
    {"COLUMN#", kOther, "COLUMN#/当前栏号."},
    {"TOTALPAGES", kOther, "TOTALPAGES/总页数."},
    {"DATE", kDateTime, "DATE/报表生成的日期."},
    {"TIME", kDateTime, "TIME/报表生成的时间."},
    {"MROK", kInterpreter, "MROK/对话框的确认结果."},
    {"MRCANCEL", kInterpreter, "MRCANCEL/对话框的取消结果."},
    {"CURY", kInterpreter, "CURY/页上当前的纵向位置."},
    {"FREESPACE", kInterpreter, "FREESPACE/页上剩下的高度."},
    {"FINALPASS", kInterpreter, "FINALPASS/是否最后一遍处理."},
    {"PAGEHEIGHT", kInterpreter, "PAGEHEIGHT/页的高度."},
    {"PAGEWIDTH", kInterpreter, "PAGEWIDTH/页的宽度."},
    {"PROGRESS", kInterpreter, "PROGRESS/显示在进度窗口中的文字."},
    {"MODALRESULT", kInterpreter, "MODALRESULT/对话框的结果."},
    {"STOPREPORT", kInterpreter, "STOPREPORT/停止生成报表."},
    {"NEWPAGE", kInterpreter, "NEWPAGE/开始新的一页."},
    {"NEWCOLUMN", kInterpreter, "NEWCOLUMN/开始新的一栏."},
    {"SHOWBAND", kInterpreter, "SHOWBAND(<BandName>)/立即显示<BandName>."},
    {"INC", kInterpreter, "INC(<Value>)/把<Value>加1."},
    {"DEC", kInterpreter, "DEC(<Value>)/把<Value>减1."},
};

// Arguments arrive as expression text and are evaluated only when a function needs their value;
// EngineParser must exist.
Variant ev(const Variant& argument) {
    RT_ASSERT(EngineParser != nullptr);
    return EngineParser->Evaluate(VarToStr(argument));
}

std::string text(const Variant& argument) { return VarToStr(ev(argument)); }

// The 1-based GBK byte position of sub in s, found only at character
// starts; 0 when absent.
int gbkPos(const std::string& sub, const std::string& s) {
    const std::string g = Utf8ToGbk(s), n = Utf8ToGbk(sub);
    if (n.empty()) return 0;
    // Steps a whole GBK character at a time, so a match never starts on a character's second byte.
    // For s "a中b" (GBK bytes 1, 2, 1) and sub "b", i goes 0, 1, 3 and returns 4. An empty sub
    // gives 0.
    for (size_t i = 0; i + n.size() <= g.size();) {
        if (g.compare(i, n.size(), n) == 0) return int(i) + 1;
        i += size_t(GbkCharBytes(g, i));
    }
    return 0;
}

// The two phases of an aggregate: while a page prepares (QuietNames with a
// data band in AggregateSourceBand) the call registers its accumulator on
// that band; while the page runs it reads the accumulator back. Outside a
// build there is none and the value stays "0".
void aggregate(int fn, const std::string& a1, const std::string& a2, const std::string& a3, Variant& value) {
    // With no band the caller's "0" stays.
    if (!CurrentBand) return;
    const char code = fn == fnSum ? agSum : fn == fnMin ? agMin : fn == fnMax ? agMax : fn == fnAvg ? agAvg : agCount;
    // COUNT names its band first, the others second; the include-invisible flag follows the band
    // name.
    std::string bandName = fn == fnCount ? a1 : a2;
    const std::string flag = fn == fnCount ? a2 : a3;
    auto keyOf = [&](const std::string& showing) {
        std::string prefix;
        // The key is band, code, expression text and flag, each ended by '\1'. On a band holding
        // cross objects, other than the cross footer, it starts with "0\1". For example,
        // SUM([X],Data1) on Footer1 gives "Footer1\1<code>\1[X]\1\1".
        if (CurrentBand->BandType != btCrossFooter && CurrentBand->HasCrossObjects()) prefix = std::string("0") + '\1';
        return prefix + showing + '\1' + std::string(1, code) + '\1' + a1 + '\1' + flag + '\1';
    };
    // A total of a band the page lacks (a name that did not follow a
    // rename, say) would print as if it had counted nothing.
    TfrPage* page = CurrentBand->Page ? CurrentBand->Page : CurrentPage;
    // Checked in both phases: the name must be that of a master, detail, subdetail or cross data
    // band on the page, compared without regard to case, or the build stops with a fault.
    if (const std::string named = Trim(bandName); !named.empty() && page) {
        bool stands = false;
        for (int t : {btMasterData, btDetailData, btSubDetailData, btCrossData})
            for (TfrBand* b = page->Bands[t]; b && !stands; b = b->Next)
                stands = b->View && SameText(b->View->Name, named);
        if (!stands) throw EParserError("表达式错误: 没有名为“" + named + "”的数据带区");
    }
    if (QuietNames && AggregateSourceBand) {
        // With no band named, the footer's type picks the data band whose totals it shows. A
        // master footer, group footer, page footer or report summary totals master data. Any other
        // band registers nothing.
        if (Trim(bandName).empty()) {
            int dataType = -1;
            switch (CurrentBand->BandType) {
            case btReportSummary:
            case btPageFooter:
            case btMasterFooter:
            case btGroupFooter: dataType = btMasterData; break;
            case btDetailFooter: dataType = btDetailData; break;
            case btSubDetailFooter: dataType = btSubDetailData; break;
            case btCrossFooter: dataType = btCrossData; break;
            default: return;
            }
            if (AggregateSourceBand->BandType != dataType) return;
            bandName = AggregateSourceBand->Name;
        }
        // Only the data band preparing now takes the accumulator, so each source registers just
        // the totals it feeds. The value registered is an empty Variant.
        if (!SameText(Trim(bandName), AggregateSourceBand->Name)) return;
        AggregateSourceBand->SetAggregate(keyOf(CurrentBand->Name), Variant());
        CurrentBand->AggregateSource = AggregateSourceBand;
        return;
    }
    if (CurrentBand->BandType == btCrossData) {
        // A column of a cross-tab reads the copy of its column that the
        // band it prints in registered on that band's source.
        TfrBand* showing = CurrentBand->AggregateSource;
        // The key starts with the page's cross column number. In column 3 it is "3\1", the showing
        // band's name, then code, expression and flag.
        if (showing && showing->AggregateSource && CurrentPage)
            value = showing->AggregateSource->GetAggregate(IntToStr(CurrentPage->CrossColumnNumber) + '\1' +
                                                           showing->Name + '\1' + std::string(1, code) + '\1' + a1 +
                                                           '\1' + flag + '\1');
        return;
    }
    if (CurrentBand->AggregateSource) value = CurrentBand->AggregateSource->GetAggregate(keyOf(CurrentBand->Name));
}

} // namespace

TfrStdFunctionLibrary::TfrStdFunctionLibrary() {
    // Same order as StdFunction; 21 entries.
    List = {"AVG",      "COUNT", "DAYOF",    "FORMATDATETIME", "FORMATFLOAT", "FORMATTEXT", "INPUT",
            "LENGTH",   "LOWERCASE", "MAX",  "MAXNUM",         "MESSAGEBOX",  "MIN",        "MINNUM",
            "MONTHOF",  "NAMECASE",  "POS",  "SUM",            "TRIM",        "UPPERCASE",  "YEAROF"};
    for (const Desc& d : kDescriptions) AddFunctionDesc(d.Name, d.Category, d.Text);
}

void TfrStdFunctionLibrary::DoFunction(int index, const Variant& p1, const Variant& p2, const Variant& p3,
                                       Variant& value) {
    // Every function starts at "0", so a case that sets nothing, or an aggregate outside a build,
    // returns "0".
    value = std::string("0");
    Word y = 0, m = 0, d = 0;
    switch (StdFunction(index)) {
    case fnDayOf:
    case fnMonthOf:
    case fnYearOf:
        DecodeDate(VarToDateTime(ev(p1)), y, m, d);
        value = int(index == fnDayOf ? d : index == fnMonthOf ? m : y);
        break;
    case fnFormatDateTime: value = FormatDateTime(text(p1), VarToDateTime(ev(p2))); break;
    case fnFormatFloat: value = FormatFloat(text(p1), ev(p2).AsDouble()); break;
    case fnFormatText: value = FormatMaskText(text(p1) + ";0; ", text(p2)); break;
    case fnInput: {
        std::string answer = text(p2);
        const std::string fallback = answer;
        // Cancel returns the default text, not what was typed.
        if (!InputQuery("", text(p1), answer)) answer = fallback;
        value = answer;
        break;
    }
    // Counts GBK bytes: "中a" has length 3.
    case fnLength: value = GbkByteLength(text(p1)); break;
    case fnLowerCase: value = AnsiLowerCase(text(p1)); break;
    case fnUpperCase: value = AnsiUpperCase(text(p1)); break;
    case fnTrim: value = Trim(text(p1)); break;
    case fnNameCase: {
        const std::string lower = AnsiLowerCase(text(p1));
        size_t first = 0;
        // Utf8Next moves first past the whole first UTF-8 character, so a multibyte first letter
        // is upper-cased entire.
        if (!lower.empty()) Utf8Next(lower, first);
        value = AnsiUpperCase(lower.substr(0, first)) + lower.substr(first);
        break;
    }
    case fnPos: value = gbkPos(text(p1), text(p2)); break;
    case fnMaxNum:
    case fnMinNum: {
        const Variant a = ev(p1), b = ev(p2);
        // On a tie both return the second value.
        const int c = VarCompareValue(a, b);
        value = (index == fnMaxNum ? c > 0 : c < 0) ? a : b;
        break;
    }
    case fnMessageBox:
        value = Application->MessageBox(text(p1), text(p2), unsigned(ev(p3).AsInteger()));
        break;
    case fnSum:
    case fnAvg:
    case fnMin:
    case fnMax:
    // Aggregates take the raw argument texts, not values, because the texts form the accumulator
    // key.
    case fnCount: aggregate(StdFunction(index), VarToStr(p1), VarToStr(p2), VarToStr(p3), value); break;
    }
}

// ------------------------------------------------------------------ splitter

namespace {
// As deep as the reader of every expression lets one nest: past it the
// text is no expression a build computes.
constexpr int kDeepestSplit = 256;
} // namespace

// True when name is a variable: searched now, or earlier in this use.
bool TfrFunctionSplitter::searchVariable(const std::string& name) {
    // With no variables every name counts as no variable.
    const Variant* value = variables_ ? variables_->Find(name) : nullptr;
    if (!value) return false;
    // Searched once a use: a chain whose every link names the one before
    // four times was searched four times as often at each link, and spun
    // past every ceiling at twenty links.
    if (!searched_.insert(UpperCase(name)).second) return true;
    // Each variable searched checks for an interrupted build, so a long chain can be stopped.
    if (BuildInterrupted()) throw EParserError("报表生成已停止.");
    // The variable's own text is split as well, so calls hidden inside variables are found.
    Split(VarToStr(*value));
    return true;
}

void TfrFunctionSplitter::Split(const std::string& source) {
    // The outermost call starts a new use: names searched in an earlier use are searched again.
    if (depth_ == 0) searched_.clear();
    // Stopped at 32 without a word, the search left the totals further in
    // uncounted.
    if (depth_ >= kDeepestSplit) throw EParserError(ExpressionFaults::NestedTooDeep());
    ++depth_;
    // Restores the depth on every exit, a throw included.
    ScopeExit leave([this] { --depth_; });
    const std::string s = Trim(source);
    // A text that starts with a quote is left unsearched.
    if (!s.empty() && s[0] == '\'') return;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '[') {
            std::string inner = ReadBracketed(s, i);
            ++i;
            // A bracket holding a variable's name searches that variable's text; anything else is
            // split as an expression.
            if (!searchVariable(inner)) Split(inner);
            continue;
        }
        std::string w = ReadWord(s, i);
        if (i < s.size() && s[i] == '(' && !w.empty()) {
            const size_t start = i - w.size();
            std::string a1, a2, a3;
            ReadArguments(s, i, a1, a2, a3);
            Split(a1);
            Split(a2);
            Split(a3);
            // Arguments are split first, so in "SUM(SUM([A]))" the inner call enters out_ before
            // the outer. Each match records the whole call text, arguments included.
            for (const std::string& n : names_)
                if (SameText(n, w)) out_.push_back(s.substr(start, i - start));
            continue;
        }
        if (!w.empty()) {
            searchVariable(w);
            continue;
        }
        if (i < s.size() && s[i] == '[') continue;
        // Spaces, line ends and these operators are skipped. Any other character ends the scan,
        // and the rest of the text is not searched.
        if (i < s.size() && std::string("\r *+-/<=>").find(s[i]) != std::string::npos) {
            ++i;
            continue;
        }
        // Everything after the character that stopped the scan is left unsearched.
        break;
    }
}
