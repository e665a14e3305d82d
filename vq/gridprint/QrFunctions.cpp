// The report functions. Each checks its argument kinds and gives an error
// result, never an exception, when they do not fit: a footer line with a
// wrong call prints nothing rather than stopping the run.
#include "QrFunctions.h"

#include <cmath>

#include "Gbk.h"
#include "SysUtils.h"

namespace vq::gridprint {

namespace {

using Args = std::vector<TQREvResult>;
using R = TQREvResult;

// Each test is false for an index past the end, so a short argument list fails the kind check
// instead of being read out of range.
bool IsText(const Args& a, std::size_t i) { return i < a.size() && a[i].Kind == resString; }
bool IsInt(const Args& a, std::size_t i) { return i < a.size() && a[i].Kind == resInt; }
bool IsNum(const Args& a, std::size_t i) { return i < a.size() && a[i].IsNumber(); }

// True only for exactly one text argument that parses as a date and time; each caller chooses what
// to give back when it is false.
bool ReadDateTime(const Args& a, TDateTime& dt) {
    return a.size() == 1 && IsText(a, 0) && TryStrToDateTime(a[0].StrResult, dt);
}

// Day numbers counted from 1900-01-01 (day 0), the form date arithmetic of
// the report functions was defined on.
int EncodeDaySerial(int day, int month, int year) {
    // January and February of 1900 are counted directly, because the formula below runs on years
    // that start in March; 1900-02-28 is 58, so 1900 gets no leap day and 1900-03-01 follows as
    // 59.
    if (year == 1900 && month == 1) return day - 1;
    if (year == 1900 && month == 2) return day + 30;
    // From March on, months count 153 days per five and years 1461 days per four, plus 58 for
    // January and February of 1900. Traced: 2000-01-01 gives 1 + 306 + 36159 + 58 = 36524.
    const int f = month <= 2 ? 1 : 0;
    return day + ((month + 12 * f - 3) * 153 + 2) / 5 + ((year - f - 1900) * 1461) / 4 + 58;
}

// Inverse of EncodeDaySerial: up to 30 is January 1900, up to 58 February 1900, later serials
// split into four-year blocks and March-based months. Traced: 59 gives q = 3, t = 2, m = 0, so
// 1900-03-01.
void DecodeDaySerial(int s, int& day, int& month, int& year) {
    if (s <= 30) {
        year = 1900, month = 1, day = s + 1;
        return;
    }
    if (s <= 58) {
        year = 1900, month = 2, day = s - 30;
        return;
    }
    const int q = 4 * s - 233;
    year = 1900 + q / 1461;
    const int t = (q % 1461) / 4 * 5 + 2;
    const int m = t / 153;
    day = (t % 153) / 5 + 1;
    // m counts months from March, so 10 and 11 are January and February of the next calendar year.
    if (m > 9) {
        month = m - 9;
        ++year;
    } else {
        month = m + 3;
    }
}

// Integer division rounded toward minus infinity, where C++ rounds toward zero: FloorDiv(-1, 12)
// is -1, not 0, so going back one month from January lands in the previous year.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Months and years move the calendar date, then the days are added to the serial. The day of the
// month is kept as is, so it can run into the next month: 2001-01-31 plus one month encodes
// February 31 as 36951, which is 2001-03-03.
int ShiftDaySerial(int s, int days, int months, int years) {
    int d, m, y;
    DecodeDaySerial(s, d, m, y);
    const int k = m + months - 1;
    y += years + FloorDiv(k, 12);
    // Brought into 0..11 even for a negative k before the 1 is added: k = -1 gives month 12.
    m = ((k % 12) + 12) % 12 + 1;
    return EncodeDaySerial(d, m, y) + days;
}

// The 16-bit day number spans 1900-01-01 to 2079-06-06.
constexpr int kLastDaySerial = 65535;

R CalcDate(const Args& a) {
    TDateTime dt;
    if (a.size() != 4 || !IsText(a, 0) || !IsInt(a, 1) || !IsInt(a, 2) || !IsInt(a, 3) ||
        !TryStrToDate(a[0].StrResult, dt))
        return R::Error();
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    // Dates before 1900 or past kLastDaySerial have no day number, and a shifted result outside
    // 0..kLastDaySerial is refused too, so none of them wraps into a wrong date.
    if (y < 1900) return R::Error("日期超出范围");
    const int from = EncodeDaySerial(d, m, y);
    if (from > kLastDaySerial) return R::Error("日期超出范围");
    const int to = ShiftDaySerial(from, int(a[1].IntResult), int(a[2].IntResult), int(a[3].IntResult));
    if (to < 0 || to > kLastDaySerial) return R::Error("日期超出范围");
    int nd, nm, ny;
    DecodeDaySerial(to, nd, nm, ny);
    return R::Str(FormatDateTime(FormatSettings.ShortDateFormat, EncodeDate(Word(ny), Word(nm), Word(nd))));
}

R CalcTime(const Args& a) {
    TDateTime t;
    if (a.size() != 4 || !IsText(a, 0) || !IsInt(a, 1) || !IsInt(a, 2) || !IsInt(a, 3) ||
        !TryStrToTime(a[0].StrResult, t))
        return R::Error();
    Word h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    // Carried through minutes to hours however far the addition reaches.
    long long secs = a[3].IntResult + s;
    // Negative sums carry by floor division: -61 seconds carries -2 minutes and keeps 59 seconds
    // below, since -61 = -2 * 60 + 59.
    long long mins = a[2].IntResult + m + (secs >= 0 ? secs / 60 : -((59 - secs) / 60));
    secs = ((secs % 60) + 60) % 60;
    long long hours = a[1].IntResult + h + (mins >= 0 ? mins / 60 : -((59 - mins) / 60));
    mins = ((mins % 60) + 60) % 60;
    // Hours wrap around the day and whole days carried out are dropped, so 23:30 plus one hour
    // gives 00:30; milliseconds come through from the input.
    hours = ((hours % 24) + 24) % 24;
    return R::Str(FormatDateTime(FormatSettings.LongTimeFormat, EncodeTime(Word(hours), Word(mins), Word(secs), ms)));
}

// Fills argument 0, as AsText shows it, with filler until it is want columns wide; a text already
// that wide or wider comes back unchanged. allowFloat lets double and Currency through.
R Pad(const Args& a, bool left, const char* filler, bool allowFloat) {
    if (a.size() != 2 || !IsInt(a, 1)) return R::Error();
    const TQREvResultType k = a[0].Kind;
    if (k != resString && k != resInt && !(allowFloat && (k == resDouble || k == resCurrency))) return R::Error();
    std::string s = a[0].AsText();
    const int want = int(a[1].IntResult);
    // Lengths in columns of print: a Chinese character takes two, one
    // beyond GBK too, whatever its bytes.
    int len = DisplayColumns(s);
    // Example: one Chinese character and one letter make three columns, so a want of 5 adds two
    // fillers.
    std::string pad;
    for (; len < want; ++len) pad += filler;
    return R::Str(left ? pad + s : s + pad);
}

R StretchStr(const Args& a) {
    if (a.size() != 2 || !IsText(a, 0) || !IsInt(a, 1)) return R::Error();
    const std::string& s = a[0].StrResult;
    // A zero or negative count gives no gap, and the text returns unchanged apart from trailing
    // blanks.
    const std::string gap(a[1].IntResult > 0 ? std::size_t(a[1].IntResult) : 0, ' ');
    std::string out;
    // Blanks go between characters, never inside a two-byte one.
    std::size_t pos = 0;
    // Each step copies one whole UTF-8 character, as Utf8Next reads it, then the gap.
    while (pos < s.size()) {
        Utf8Append(out, Utf8Next(s, pos));
        out += gap;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return R::Str(out);
}

R InsertStr(const Args& a) {
    if (a.size() != 2 || !IsText(a, 0) || !IsText(a, 1)) return R::Error();
    // Replaced literally: data text never reaches a printf-style formatter.
    std::string s = a[0].StrResult;
    const std::string& with = a[1].StrResult;
    // The search resumes after the inserted text, so a %s inside the replacement is not expanded
    // again and the loop ends.
    for (std::size_t p = s.find("%s"); p != std::string::npos; p = s.find("%s", p + with.size()))
        s.replace(p, 2, with);
    return R::Str(s);
}

// An amount rounds on its own decimal digits, halves to even, and stays
// an amount.
R RoundMoney(Currency x, int n) {
    // Raw() holds four decimal places, so four or more digits leave the amount unchanged. Below
    // -14 the step 10^(4 - n) would overflow int64, and every amount gives zero.
    if (n >= 4) return R::Cur(x);
    if (n < -14) return R::Cur(Currency());
    std::int64_t step = 1;
    for (int i = n; i < 4; ++i) step *= 10;
    const std::int64_t raw = x.Raw();
    // Traced: raw 12345 (1.2345) with n = 2 gives step 100, q 123, r 45, so 1.23; raw 12350 has r
    // 50, exactly half, and q 123 is odd, so it goes up to 1.24. Negative amounts move q away from
    // zero.
    std::int64_t q = raw / step, r = raw % step;
    if (r < 0) r = -r;
    if (2 * r > step || (2 * r == step && q % 2 != 0)) q += raw < 0 ? -1 : 1;
    return R::Cur(Currency::FromRaw(q * step));
}

R Round(const Args& a) {
    // A Currency argument goes to RoundMoney and stays exact; otherwise the first argument must be
    // of kind resDouble, so an integer or text gives an error.
    if (a.size() == 2 && a[0].Kind == resCurrency && IsInt(a, 1)) return RoundMoney(a[0].CurResult, int(a[1].IntResult));
    if (a.size() != 2 || a[0].Kind != resDouble || !IsInt(a, 1)) return R::Error();
    const double x = a[0].DblResult;
    const int n = int(a[1].IntResult);
    // nearbyint rounds halves to even in the default rounding mode.
    if (n >= 0) {
        const double f = std::pow(10.0, n);
        return R::Dbl(std::nearbyint(x * f) / f);
    }
    // For negative places the value is divided, so 10^-n stays a whole number: round(126.12, -1)
    // is nearbyint(12.612) * 10 = 130.
    const double f = std::pow(10.0, -n);
    return R::Dbl(std::nearbyint(x / f) * f);
}

R Rmb(const Args& a) {
    if (a.size() != 1 || !a[0].IsNumber()) return R::Error("数据类型必须为整数或浮点数");
    // An amount is formatted from its exact Currency value; integers and doubles go through
    // AsDouble.
    if (a[0].Kind == resCurrency) return R::Str(FormatCurr("￥#,##0.00;￥-#,##0.00", a[0].CurResult));
    return R::Str(FormatFloat("￥#,##0.00;￥-#,##0.00", a[0].AsDouble()));
}

template <class F>
TQRFunctionFactory Fn(F f) {
    return MakeQrFunction(f);
}

}  // namespace

TGridPageState& GridPageState() {
    // One state for the whole program, made on first use; every page function reads this same
    // instance.
    static TGridPageState state;
    return state;
}

namespace {

// The capital form of a whole number of fen given as its digits.
std::string UpperFromFen(const std::string& s) {
    // Ten slots of a digit and its unit, from the 仟 of ten thousands of yuan down to 分; kUnits[0]
    // is never used.
    static const char* const kUnits[] = {"", "仟", "佰", "拾", "万", "仟", "佰", "拾", "元", "角", "分"};
    static const char* const kDigits[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    const int n = int(s.size());
    // More than ten digits do not fit the form and give an empty text.
    if (n > 10) return {};
    std::string out;
    // Each slot above the first digit is a blank and its unit, and the slot just before the first
    // digit holds ￥ and its unit. Traced for 123 fen: six blank slots 仟 to 佰, then ￥拾, then
    // 壹元贰角叁分, ten slots in all.
    for (int i = 1; i <= 9 - n; ++i) out += std::string(" ") + kUnits[i];
    // Ten digits fill every position: no room is left for the sign.
    if (n < 10) out += std::string("￥") + kUnits[10 - n];
    for (int k = 1; k <= n; ++k) out += std::string(kDigits[s[k - 1] - '0']) + kUnits[10 - n + k];
    return out;
}

}  // namespace

std::string RmbToUpperText(double amount) {
    if (amount <= 0) return {};
    // The amount is scaled to fen and printed with no decimals by FormatFloat, giving the digit
    // string UpperFromFen reads.
    return UpperFromFen(FormatFloat("0", amount * 100));
}

std::string RmbToUpperText(Currency amount) {
    if (amount <= Currency()) return {};
    // Whole fen, halves to even, from the exact amount.
    const std::int64_t raw = amount.Raw();
    // Raw holds ten-thousandths of a yuan, so dividing by 100 gives fen and the rest lies below
    // one fen. Traced: raw 12350 gives fen 123 and rest 50; 123 is odd, so it becomes 124.
    std::int64_t fen = raw / 100;
    const std::int64_t rest = raw % 100;
    if (rest > 50 || (rest == 50 && fen % 2 != 0)) ++fen;
    return UpperFromFen(std::to_string(fen));
}

void RegisterQryRptFunction(TQRFunctionLibrary& library, TQRFunctionFactory create, const std::string& name,
                            const std::string& description, const std::string& vendor, const std::string& argString) {
    // Add's result is dropped: a name already listed keeps its first registration and this entry
    // goes unused.
    library.Add({name, description, vendor, argString, std::move(create)});
}

void RegisterGridReportFunctions(TQRFunctionLibrary& lib) {
    // Each function here is listed under vendor QryRpt; args is the builder's group digit and
    // argument letters, passed on as the argument string.
    auto reg = [&lib](const char* name, const char* args, const char* desc, TQRFunctionFactory f) {
        RegisterQryRptFunction(lib, std::move(f), name, desc, "QryRpt", args);
    };
    // Wraps a callable with no arguments that returns an integer; a call with any argument gives
    // an error.
    auto noArgs = [](auto value) {
        return Fn([value](const Args& a) { return a.empty() ? R::Int(value()) : R::Error(); });
    };
    reg("PAGENUM", "3", "PageNum|取当前正确的页码(主要是拼页时使用)", noArgs([] {
            const TGridPageState& g = GridPageState();
            // In master mode with span pages, report pages are shared among the span pages: with
            // LastSpanPage 1 (two span pages), report page 3 gives (3 + 1) / 2 = 2.
            if (g.MasterMode)
                return g.LastSpanPage == 0 ? g.ReportPageNumber : (g.ReportPageNumber + 1) / (g.LastSpanPage + 1);
            // Otherwise the pages printed in the current span page serve as the number, with the
            // report's own page number when there are no span pages or none printed yet.
            return g.LastSpanPage == 0 || g.PagesInSpanPage == 0 ? g.ReportPageNumber : g.PagesInSpanPage;
        }));
    reg("PAGECOUNT", "3", "PageCount|总页数", noArgs([] {
            const TGridPageState& g = GridPageState();
            // Total pages shared among the span pages, at least 1: 7 pages with LastSpanPage 1
            // give 3, and a count of 0 still shows 1.
            const int n = g.LastSpanPage < 1 ? g.TotalPages : g.TotalPages / (g.LastSpanPage + 1);
            return n < 1 ? 1 : n;
        }));
    // CurrentSpanPage is 0-based, so the first span page shows as 1.
    reg("SPANPAGENUM", "3", "SpanPageNum|当前属于第几个拼页", noArgs([] { return GridPageState().CurrentSpanPage + 1; }));
    reg("SPANPAGECOUNT", "3", "SpanPageCount|共有多少个拼页", noArgs([] { return GridPageState().LastSpanPage + 1; }));

    reg("RMBDX", "3N", "RMBDx(<F>)|将整数或浮点数转换成人民币大写", Fn([](const Args& a) {
            // A Currency value keeps its exact fen; any other number goes through the double
            // overload, and a non-number gives an error.
            if (a.size() == 1 && a[0].Kind == resCurrency) return R::Str(RmbToUpperText(a[0].CurResult));
            return a.size() == 1 && a[0].IsNumber() ? R::Str(RmbToUpperText(a[0].AsDouble())) : R::Error();
        }));
    reg("RMB", "2N", "RMB(<F>)|将整数或浮点数转换为货币格式(￥#,##0.00)", Fn(Rmb));
    reg("LongDate", "1S", "LongDate(<F>)|格式化日期为: yyyy年mm月dd日", Fn([](const Args& a) {
            TDateTime dt;
            // Without a readable date the result is the 年 月 日 frame with blanks where the digits
            // would be.
            if (!ReadDateTime(a, dt)) return R::Str("    年  月  日");
            return R::Str(FormatDateTime("yyyy\"年\"mm\"月\"dd\"日\"", dt));
        }));
    reg("LongDate1", "1S", "LongDate1(<F>)|格式化日期为: yyyy-mm-dd", Fn([](const Args& a) {
            TDateTime dt;
            // Ten blanks, the width of yyyy-mm-dd.
            if (!ReadDateTime(a, dt)) return R::Str(std::string(10, ' '));
            return R::Str(FormatDateTime("yyyy\"-\"mm\"-\"dd", dt));
        }));
    reg("CURRENCY", "7", "CURRENCY|取当前缺省货币符号",
        Fn([](const Args&) { return R::Str(FormatSettings.CurrencyString); }));
    reg("STRTOINT", "7S", "STRTOINT(<X>)|将字符串转换成整数", Fn([](const Args& a) {
            int64_t v;
            return a.size() == 1 && IsText(a, 0) && TryStrToInt64(a[0].StrResult, v) ? R::Int(v) : R::Error();
        }));
    reg("STRTONUM", "7S", "STRTONUM(<X>)|将字符串转换成数字", Fn([](const Args& a) {
            if (a.size() != 1 || !IsText(a, 0)) return R::Error();
            // An empty text counts as 0 rather than an error; other unparsable text is an error.
            if (a[0].StrResult.empty()) return R::Dbl(0);
            double v;
            return TryStrToFloat(a[0].StrResult, v) ? R::Dbl(v) : R::Error();
        }));
    reg("DATEDIFF", "1SS", "DATEDIFF(<D1>,<D2>)|计算日期< D1 >与< D2 >之间的差值", Fn([](const Args& a) {
            TDateTime d1, d2;
            if (a.size() != 2 || !IsText(a, 0) || !IsText(a, 1) || !TryStrToDate(a[0].StrResult, d1) ||
                !TryStrToDate(a[1].StrResult, d2))
                return R::Error();
            // The difference of the two TDateTime values in days, positive when D2 is later.
            return R::Dbl(d2.Val - d1.Val);
        }));
    reg("FORMATDATETIME", "1SS", "FORMATDATETIME(<D>,<F>)|用格式<F>格式化日期与时间<D>", Fn([](const Args& a) {
            TDateTime dt;
            if (a.size() != 2 || !IsText(a, 0) || !IsText(a, 1) || !TryStrToDateTime(a[0].StrResult, dt))
                return R::Error();
            // The format text comes from the expression itself and is passed straight to
            // FormatDateTime.
            return R::Str(FormatDateTime(a[1].StrResult, dt));
        }));
    reg("CALCDATE", "1SNNN", "CALCDATE( DT, D, M, Y )|日期<DT>加上< D >日,< M >月,< Y >年", Fn(CalcDate));
    auto datePart = [](int which) {
        return Fn([which](const Args& a) {
            TDateTime dt;
            if (!ReadDateTime(a, dt)) return R::Error();
            Word y, m, d;
            DecodeDate(dt, y, m, d);
            // which picks the part: 0 day, 1 month, 2 year.
            return R::Int(which == 0 ? d : which == 1 ? m : y);
        });
    };
    reg("EXTRACTDAY", "1S", "EXTRACTDAY(<DATE>)|取日期<DATE>的日(Day)", datePart(0));
    reg("EXTRACTMONTH", "1S", "EXTRACTMONTH(<DATE>)|取日期<DATE>的月份", datePart(1));
    reg("EXTRACTYEAR", "1S", "EXTRACTYEAR(<DATE>)|取日期<DATE>的年份", datePart(2));
    reg("DAYOFWEEK", "1S", "DAYOFWEEK(<DATE>)|日期<DATE>是星期几(1..7)", Fn([](const Args& a) {
            TDateTime dt;
            return ReadDateTime(a, dt) ? R::Int(DayOfWeek(dt)) : R::Error();
        }));
    reg("DAYSTRING", "1N", "DAYSTRING(<D>)|取数字<D>(0..6)的星期名", Fn([](const Args& a) {
            // Accepts 1..7 and indexes LongDayNames from 0.
            if (a.size() != 1 || !IsInt(a, 0) || a[0].IntResult < 1 || a[0].IntResult > 7) return R::Error();
            return R::Str(FormatSettings.LongDayNames[a[0].IntResult - 1]);
        }));
    reg("MONTHSTRING", "1N", "MONTHSTRING(<M>)|取数字<M>(1..12)的月份名", Fn([](const Args& a) {
            if (a.size() != 1 || !IsInt(a, 0) || a[0].IntResult < 1 || a[0].IntResult > 12) return R::Error();
            return R::Str(FormatSettings.LongMonthNames[a[0].IntResult - 1]);
        }));
    reg("CALCTIME", "1SNNN", "CALCTIME( T, H, M, S )|时间< T > 增加 H 小时, M 分钟 , S 秒", Fn(CalcTime));
    reg("TRIM", "7S", "TRIM(<S>)|去除字符串< S >的前后空格", Fn([](const Args& a) {
            if (a.size() != 1 || !IsText(a, 0)) return R::Error();
            const std::string& s = a[0].StrResult;
            // Only space characters are trimmed, not tabs; an all-blank text gives an empty
            // result.
            const std::size_t b = s.find_first_not_of(' ');
            if (b == std::string::npos) return R::Str("");
            return R::Str(s.substr(b, s.find_last_not_of(' ') - b + 1));
        }));
    reg("STRLEN", "7S", "STRLEN(<S>)|返回< S >的字符长度", Fn([](const Args& a) {
            return a.size() == 1 && IsText(a, 0) ? R::Int(GbkByteLength(a[0].StrResult)) : R::Error();
        }));
    reg("STRETCHSTR", "7SN", "STRETCHSTR(<S>,<L>)|在字符串< S >的每个字符之间添加< L >个空格", Fn(StretchStr));
    reg("CHR", "7N", "CHR(<I>)|将ASCII码转换成字符", Fn([](const Args& a) {
            if (a.size() != 1 || !IsInt(a, 0)) return R::Error();
            // A byte above 127 is half of a two-byte character: no text alone.
            const int code = int(a[0].IntResult & 0xFF);
            return code < 128 ? R::Str(std::string(1, char(code))) : R::Error();
        }));
    reg("ABS", "2N", "ABS(<I>)|返回< I >的绝对值", Fn([](const Args& a) {
            if (IsInt(a, 0) && a.size() == 1) return R::Int(a[0].IntResult < 0 ? -a[0].IntResult : a[0].IntResult);
            if (a.size() == 1 && a[0].Kind == resCurrency)
                return R::Cur(a[0].CurResult < Currency() ? -a[0].CurResult : a[0].CurResult);
            if (IsNum(a, 0) && a.size() == 1) return R::Dbl(std::fabs(a[0].DblResult));
            return R::Error();
        }));
    reg("PADLEFT", "7SN", "PADLEFT(<S>,<Len>)|在字符串< S >前添加空格,直至长度为< Len >",
        Fn([](const Args& a) { return Pad(a, true, " ", true); }));
    reg("PADRIGHT", "7SN", "PADRIGHT(<S>,<Len>)|在字符串< S >后添加空格,直至长度为< Len >",
        Fn([](const Args& a) { return Pad(a, false, " ", true); }));
    // allowFloat is false here, so a double or amount gives an error and only texts and integers
    // are zero-filled.
    reg("PADLEFTZERO", "7SN", "PADLEFTZERO(<S>,<Len>)|在字符串< S >后添加\"0\",直至长度为< Len >",
        Fn([](const Args& a) { return Pad(a, true, "0", false); }));
    reg("INSERTSTR", "7SS", "INSERTSTR(<Source>,<Insert>)|在字符串<Source>包含\"%s\"的地方，用<Insert>代替", Fn(InsertStr));
    reg("ROUND", "7NN",
        "ROUND(<浮点数>,<第几位取整>)|<浮点数>按<第几位取整>取整，round(126.12,1) ==> 126.1 ; round(126.12,-1) ==> 130 ",
        Fn(Round));
}

}  // namespace vq::gridprint
