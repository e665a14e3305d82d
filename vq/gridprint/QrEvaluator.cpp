// The grid report's expression evaluator: a recursive-descent parser into a
// small tree, evaluated on demand. Aggregates live in the tree and are fed
// by the master band (UpdateAggregates), never by evaluation itself, so a
// footer printed twice does not count its rows twice.
#include "QrEvaluator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "DB.h"
#include "SysUtils.h"

namespace vq::gridprint {

namespace {

// Returns an upper-cased copy, byte by byte. Non-ASCII bytes are left as they are, so
// case-insensitive matching only folds ASCII letters.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Cut on a UTF-8 character boundary, counting characters, not bytes.
std::string CutChars(std::string s, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (chars == maxChars) {
            s.resize(i);
            return s;
        }
        ++chars;
    }
    return s;
}

}  // namespace

TQREvResult TQREvResult::Int(std::int64_t v) {
    TQREvResult r;
    r.Kind = resInt;
    r.IntResult = v;
    return r;
}

TQREvResult TQREvResult::Dbl(double v) {
    TQREvResult r;
    r.Kind = resDouble;
    r.DblResult = v;
    return r;
}

TQREvResult TQREvResult::Cur(Currency v) {
    TQREvResult r;
    r.Kind = resCurrency;
    r.CurResult = v;
    return r;
}

// Only Int and Currency values can become Currency without rounding. Doubles return false, which
// sends the caller to floating-point arithmetic instead.
bool TQREvResult::ExactMoney(Currency& out) const {
    if (Kind == resCurrency) {
        out = CurResult;
        return true;
    }
    if (Kind == resInt) {
        out = Currency(static_cast<long long>(IntResult));
        return true;
    }
    return false;
}

TQREvResult TQREvResult::Str(std::string v) {
    TQREvResult r;
    r.Kind = resString;
    // Every string result is capped at kQrMaxStringChars characters, including results from
    // concatenation and field text. Error messages are not capped.
    r.StrResult = CutChars(std::move(v), kQrMaxStringChars);
    return r;
}

TQREvResult TQREvResult::Bool(bool v) {
    TQREvResult r;
    r.Kind = resBool;
    r.BooResult = v;
    return r;
}

// The message is kept in StrResult. AsText still returns empty for an error, so callers must read
// StrResult to show it.
TQREvResult TQREvResult::Error(std::string message) {
    TQREvResult r;
    r.Kind = resError;
    r.StrResult = std::move(message);
    return r;
}

double TQREvResult::AsDouble() const {
    if (Kind == resCurrency) return CurResult.ToDouble();
    return Kind == resInt ? static_cast<double>(IntResult) : DblResult;
}

std::string TQREvResult::AsText() const {
    switch (Kind) {
    case resInt:
        return std::to_string(IntResult);
    case resDouble: {
        char buf[64];
        // %.15g gives the shortest useful form, so 0.1 prints as "0.1" rather than with trailing
        // digits.
        std::snprintf(buf, sizeof buf, "%.15g", DblResult);
        return buf;
    }
    case resCurrency:
        return CurrToStr(CurResult);
    case resString:
        return StrResult;
    case resBool:
        return BooResult ? "True" : "False";
    case resError:
        break;
    }
    return {};
}

// Names are compared case-insensitively, so registering "sum2" after "SUM2" fails and returns
// false. The first entry stays in place.
bool TQRFunctionLibrary::Add(TQRFunctionEntry entry) {
    if (Find(entry.Name)) return false;
    entries_.push_back(std::move(entry));
    return true;
}

// This is a linear scan that upper-cases each entry on every lookup. The returned pointer points
// into entries_, so a later Add that grows the vector can invalidate it.
const TQRFunctionEntry* TQRFunctionLibrary::Find(const std::string& name) const {
    const std::string key = Upper(name);
    for (const auto& e : entries_)
        if (Upper(e.Name) == key) return &e;
    return nullptr;
}

// A function-local static, created on first use and shared by every caller.
TQRFunctionLibrary& QRFunctionLibrary() {
    static TQRFunctionLibrary library;
    return library;
}

// The factory copies fn into its closure. Each call builds a fresh Plain object, so every place a
// function appears in a parsed expression owns its own instance.
TQRFunctionFactory MakeQrFunction(std::function<TQREvResult(const std::vector<TQREvResult>&)> fn) {
    struct Plain : TQREvElementFunction {
        std::function<TQREvResult(const std::vector<TQREvResult>&)> f;
        TQREvResult Calculate(const std::vector<TQREvResult>& args) override { return f(args); }
    };
    return [fn] {
        auto p = std::make_unique<Plain>();
        p->f = fn;
        return p;
    };
}

enum class NodeKind { Const, Field, Function, If, Neg, Not, And, Or, Binary, Aggregate };
enum class AggKind { Sum, Count, Max, Min, Average };

// A parse-tree node. Which fields matter depends on Kind. Aggregate nodes also carry their running
// state, so the tree cannot be shared between two reports that accumulate separately.
struct TQREvaluator::Node {
    NodeKind Kind = NodeKind::Const;
    TQREvResult Value;                // Const
    TField* Field = nullptr;          // Field
    std::unique_ptr<TQREvElementFunction> Function;
    std::string Op;                   // Binary
    std::vector<std::unique_ptr<Node>> Children;
    // Aggregate state, fed by UpdateAggregates.
    AggKind Agg = AggKind::Sum;
    // Rows counted since the last reset. COUNT reports it directly, and AVERAGE divides by it.
    std::int64_t Count = 0;
    // Starts as integer zero and widens to Currency or Double as values arrive.
    TQREvResult Acc = TQREvResult::Int(0);
};

namespace {

// Listed in the same order as AggKind, so the index i in ParsePrimary casts straight to the
// matching kind.
const char* const kAggregateNames[] = {"SUM", "COUNT", "MAX", "MIN", "AVERAGE"};

struct Token {
    enum Kind { End, Number, Text, Name, Op } K = End;
    std::string S;
};

}  // namespace

// A one-token-lookahead parser. tok always holds the next unconsumed token, and each Parse method
// returns with tok just past what it consumed. Precedence from loosest to tightest: OR, AND, NOT,
// a single comparison, + and -, * and /, unary minus, then primaries.
struct TQREvaluator::Parser {
    const std::string& src;
    std::size_t pos = 0;
    Token tok;
    const TQRFunctionLibrary* library;
    const std::vector<TDataSet*>& dataSets;
    // Filled with raw pointers to Aggregate nodes. They stay valid because each node lives on the
    // heap inside the tree that Prepare keeps.
    std::vector<Node*>& aggregates;
    std::string error;
    bool insideAggregate = false;

    // Only the first error is kept, so later errors caused by the first one do not replace the
    // real cause.
    void Fail(const std::string& msg) {
        if (error.empty()) error = msg;
    }

    void Next() {
        while (pos < src.size() && std::isspace(static_cast<unsigned char>(src[pos]))) ++pos;
        tok = Token{};
        if (pos >= src.size()) return;
        const char c = src[pos];
        // A number may start with a dot when a digit follows, so ".5" becomes 0.5. Dots are
        // gathered greedily, so "1.2.3" forms one token, which ParsePrimary then rejects.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && pos + 1 < src.size() && std::isdigit(static_cast<unsigned char>(src[pos + 1])))) {
            std::size_t b = pos;
            while (pos < src.size() && (std::isdigit(static_cast<unsigned char>(src[pos])) || src[pos] == '.')) ++pos;
            tok = {Token::Number, src.substr(b, pos - b)};
        } else if (c == '\'' || c == '"') {
            // The doubled quote stands for one quote inside the text.
            std::string s;
            ++pos;
            for (;;) {
                if (pos >= src.size()) {
                    Fail("未结束的字符串");
                    break;
                }
                // Doubled quotes stand for one quote: 'it''s' gives it's. A lone quote of the same
                // kind closes the text.
                if (src[pos] == c) {
                    if (pos + 1 < src.size() && src[pos + 1] == c) {
                        s += c;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                s += src[pos++];
            }
            tok = {Token::Text, s};
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80)) {
            // Field names may be Chinese: any non-ASCII byte belongs to a name.
            std::size_t b = pos;
            // After the first character, digits are allowed too, so "amount2" is one name.
            while (pos < src.size() && (std::isalnum(static_cast<unsigned char>(src[pos])) || src[pos] == '_' ||
                                        (static_cast<unsigned char>(src[pos]) & 0x80)))
                ++pos;
            tok = {Token::Name, src.substr(b, pos - b)};
        } else {
            static const char* const two[] = {"<>", "<=", ">="};
            // The two-character operators are tried first, so "<=" is not split into "<" and "=".
            // compare stops safely at the end of src.
            for (const char* t : two)
                if (src.compare(pos, 2, t) == 0) {
                    tok = {Token::Op, t};
                    pos += 2;
                    return;
                }
            if (std::string("+-*/=<>(),.").find(c) == std::string::npos) {
                Fail(std::string("不能识别的字符: ") + c);
                // Jumping to the end makes every later Next return End, so parsing winds down
                // without reading past the bad character.
                pos = src.size();
                return;
            }
            tok = {Token::Op, std::string(1, c)};
            ++pos;
        }
    }

    bool IsOp(const char* s) const { return tok.K == Token::Op && tok.S == s; }
    // Keywords match in any case. A field named like OR or AND cannot be written bare, because the
    // keyword test wins.
    bool IsWord(const char* s) const { return tok.K == Token::Name && Upper(tok.S) == s; }

    bool Expect(const char* s) {
        if (!IsOp(s)) {
            Fail(std::string("缺少 ") + s);
            return false;
        }
        Next();
        return true;
    }

    static std::unique_ptr<Node> Make(NodeKind k) {
        auto n = std::make_unique<Node>();
        n->Kind = k;
        return n;
    }

    std::unique_ptr<Node> ParseExpr() { return ParseOr(); }

    std::unique_ptr<Node> ParseOr() {
        auto l = ParseAnd();
        while (error.empty() && IsWord("OR")) {
            Next();
            auto n = Make(NodeKind::Or);
            n->Children.push_back(std::move(l));
            n->Children.push_back(ParseAnd());
            l = std::move(n);
        }
        return l;
    }

    std::unique_ptr<Node> ParseAnd() {
        auto l = ParseNot();
        while (error.empty() && IsWord("AND")) {
            Next();
            auto n = Make(NodeKind::And);
            n->Children.push_back(std::move(l));
            n->Children.push_back(ParseNot());
            l = std::move(n);
        }
        return l;
    }

    std::unique_ptr<Node> ParseNot() {
        // NOT binds looser than comparisons, so "NOT a = b" parses as NOT (a = b).
        if (IsWord("NOT")) {
            Next();
            auto n = Make(NodeKind::Not);
            n->Children.push_back(ParseNot());
            return n;
        }
        return ParseComparison();
    }

    std::unique_ptr<Node> ParseComparison() {
        auto l = ParseSum();
        // At most one comparison is taken. In "a < b < c" the second "<" is left unconsumed, and
        // Prepare then rejects it as extra content.
        for (const char* op : {"=", "<>", "<", ">", "<=", ">="})
            if (IsOp(op)) {
                Next();
                auto n = Make(NodeKind::Binary);
                n->Op = op;
                n->Children.push_back(std::move(l));
                n->Children.push_back(ParseSum());
                return n;
            }
        return l;
    }

    std::unique_ptr<Node> ParseSum() {
        auto l = ParseProduct();
        // Left-associative: "8 - 3 - 2" builds ((8 - 3) - 2) = 3.
        while (error.empty() && (IsOp("+") || IsOp("-"))) {
            auto n = Make(NodeKind::Binary);
            n->Op = tok.S;
            Next();
            n->Children.push_back(std::move(l));
            n->Children.push_back(ParseProduct());
            l = std::move(n);
        }
        return l;
    }

    std::unique_ptr<Node> ParseProduct() {
        auto l = ParseUnary();
        while (error.empty() && (IsOp("*") || IsOp("/"))) {
            auto n = Make(NodeKind::Binary);
            n->Op = tok.S;
            Next();
            n->Children.push_back(std::move(l));
            n->Children.push_back(ParseUnary());
            l = std::move(n);
        }
        return l;
    }

    std::unique_ptr<Node> ParseUnary() {
        // Unary minus is recursive, so "--5" gives 5. It binds tighter than *, so "-a*b" is
        // (-a)*b.
        if (IsOp("-")) {
            Next();
            auto n = Make(NodeKind::Neg);
            n->Children.push_back(ParseUnary());
            return n;
        }
        return ParsePrimary();
    }

    // Returns whatever was parsed before an error. Callers check error before trusting the count.
    std::vector<std::unique_ptr<Node>> ParseArgs() {
        std::vector<std::unique_ptr<Node>> args;
        if (!Expect("(")) return args;
        if (IsOp(")")) {
            Next();
            return args;
        }
        for (;;) {
            args.push_back(ParseExpr());
            if (!error.empty()) return args;
            if (IsOp(",")) {
                Next();
                continue;
            }
            Expect(")");
            return args;
        }
    }

    std::unique_ptr<Node> ParsePrimary() {
        // Once an error exists, an empty Const placeholder is returned so the callers can unwind
        // without touching the token stream.
        if (!error.empty()) return Make(NodeKind::Const);
        if (tok.K == Token::Number) {
            auto n = Make(NodeKind::Const);
            // Up to 18 digits always fit in int64. A literal of 19 or more characters, such as
            // "1234567890123456789", goes to stod and becomes a Double.
            if (tok.S.find('.') == std::string::npos && tok.S.size() < 19)
                n->Value = TQREvResult::Int(std::stoll(tok.S));
            else if (std::count(tok.S.begin(), tok.S.end(), '.') > 1)
                Fail("数字格式错误: " + tok.S);
            else
                n->Value = TQREvResult::Dbl(std::stod(tok.S));
            Next();
            return n;
        }
        if (tok.K == Token::Text) {
            auto n = Make(NodeKind::Const);
            n->Value = TQREvResult::Str(tok.S);
            Next();
            return n;
        }
        if (IsOp("(")) {
            Next();
            auto n = ParseExpr();
            Expect(")");
            return n;
        }
        if (tok.K != Token::Name) {
            Fail(tok.K == Token::End ? "表达式不完整" : "意外的符号: " + tok.S);
            return Make(NodeKind::Const);
        }
        // A name is resolved in this order: TRUE or FALSE, IF(, an aggregate name followed by (,
        // dataset.field, a library function, and finally a bare field. A library function
        // therefore hides any field with the same name.
        const std::string name = tok.S;
        const std::string upper = Upper(name);
        Next();
        if (upper == "TRUE" || upper == "FALSE") {
            auto n = Make(NodeKind::Const);
            n->Value = TQREvResult::Bool(upper == "TRUE");
            return n;
        }
        if (upper == "IF" && IsOp("(")) {
            auto n = Make(NodeKind::If);
            n->Children = ParseArgs();
            if (error.empty() && n->Children.size() != 3) Fail("IF 需要三个参数");
            return n;
        }
        for (int i = 0; i < 5; ++i)
            if (upper == kAggregateNames[i] && IsOp("(")) return ParseAggregate(static_cast<AggKind>(i));
        if (IsOp(".")) {
            Next();
            if (tok.K != Token::Name) {
                Fail("缺少字段名");
                return Make(NodeKind::Const);
            }
            const std::string field = tok.S;
            Next();
            return FieldNode(name, field);
        }
        if (const TQRFunctionEntry* f = library ? library->Find(name) : nullptr) {
            auto n = Make(NodeKind::Function);
            n->Function = f->Create();
            // Parentheses are optional for library functions, so a bare function name is a call
            // with no arguments.
            if (IsOp("(")) n->Children = ParseArgs();
            return n;
        }
        return FieldNode({}, name);
    }

    std::unique_ptr<Node> ParseAggregate(AggKind k) {
        // Rejecting nesting means an aggregate's argument only reads the current row.
        // insideAggregate is reset by the outer call, not here.
        if (insideAggregate) {
            Fail("聚合函数不能嵌套");
            return Make(NodeKind::Const);
        }
        insideAggregate = true;
        auto n = Make(NodeKind::Aggregate);
        n->Agg = k;
        n->Children = ParseArgs();
        insideAggregate = false;
        // COUNT takes no argument and counts rows. The other four need exactly one.
        if (error.empty() && n->Children.size() != (k == AggKind::Count ? 0u : 1u))
            Fail(std::string(kAggregateNames[static_cast<int>(k)]) + " 的参数个数不对");
        // Registered even on error. Prepare clears the list whenever it fails, so no pointer
        // outlives a discarded tree.
        aggregates.push_back(n.get());
        return n;
    }

    // Data sets are searched in order, and the first match wins. A qualifier limits the search to
    // data sets whose names match case-insensitively, and null entries are skipped.
    std::unique_ptr<Node> FieldNode(const std::string& dataSet, const std::string& field) {
        auto n = Make(NodeKind::Field);
        for (TDataSet* ds : dataSets) {
            if (!ds || (!dataSet.empty() && Upper(ds->Name()) != Upper(dataSet))) continue;
            if (TField* f = ds->FindField(field)) {
                n->Field = f;
                return n;
            }
        }
        Fail("未知的名称: " + (dataSet.empty() ? field : dataSet + "." + field));
        return n;
    }
};

TQREvaluator::TQREvaluator(const TQRFunctionLibrary* library) : library_(library) {}
TQREvaluator::~TQREvaluator() = default;

void TQREvaluator::SetDataSets(std::vector<TDataSet*> dataSets) { dataSets_ = std::move(dataSets); }

// Old state is cleared first, so a failed Prepare leaves Prepared() false and Value reporting the
// new parse error rather than an older tree.
bool TQREvaluator::Prepare(const std::string& expression) {
    root_.reset();
    aggregates_.clear();
    parseError_.clear();
    Parser p{expression, 0, {}, library_, dataSets_, aggregates_};
    p.Next();
    auto root = p.ParseExpr();
    // The whole input must be consumed. Anything left, such as ") 1", is an error.
    if (p.error.empty() && p.tok.K != Token::End) p.Fail("多余的内容: " + p.tok.S);
    if (!p.error.empty()) {
        aggregates_.clear();
        parseError_ = p.error;
        return false;
    }
    root_ = std::move(root);
    return true;
}

bool TQREvaluator::Prepared() const { return root_ != nullptr; }

TQREvResult TQREvaluator::Value() const {
    // Without a tree, Value reports the stored parse error, or a not-prepared message if Prepare
    // was never called.
    if (!root_) return TQREvResult::Error(parseError_.empty() ? "表达式未准备" : parseError_);
    return Eval(*root_);
}

// The result of Prepare is not checked here because Value already turns a failed parse into an
// error result.
TQREvResult TQREvaluator::Calculate(const std::string& expression) {
    Prepare(expression);
    return Value();
}

bool TQREvaluator::IsAggregate() const { return !aggregates_.empty(); }

// Integer zero is the starting value for every aggregate, so sums widen from it and Max or Min
// overwrite it on the first row.
void TQREvaluator::ResetAggregates() {
    for (Node* a : aggregates_) {
        a->Count = 0;
        a->Acc = TQREvResult::Int(0);
    }
}

// Called once per master row. Each aggregate's argument is evaluated against that row's current
// field values.
void TQREvaluator::UpdateAggregates() {
    for (Node* a : aggregates_) {
        if (a->Agg == AggKind::Count) {
            ++a->Count;
            continue;
        }
        const TQREvResult v = Eval(*a->Children[0]);
        // Once Acc holds an error, later rows are ignored. This keeps the first fault visible
        // until ResetAggregates.
        if (a->Acc.Kind == resError) continue;  // a fault stays until the reset
        if (!v.IsNumber()) {
            a->Acc = TQREvResult::Error(v.Kind == resError ? v.StrResult : "聚合函数需要数值");
            continue;
        }
        const bool first = a->Count == 0;
        ++a->Count;
        switch (a->Agg) {
        case AggKind::Sum:
        case AggKind::Average:
        {
            Currency x, y;
            // The sum widens only as needed. Int(0) plus Currency 1.50 gives Currency 1.50, and
            // adding Double 0.25 then gives Double 1.75. Int plus Int stays Int.
            if (a->Acc.Kind == resInt && v.Kind == resInt)
                a->Acc.IntResult += v.IntResult;
            else if (a->Acc.ExactMoney(x) && v.ExactMoney(y))
                a->Acc = TQREvResult::Cur(x + y);
            else
                a->Acc = TQREvResult::Dbl(a->Acc.AsDouble() + v.AsDouble());
            break;
        }
        case AggKind::Max:
        case AggKind::Min: {
            const bool better = a->Agg == AggKind::Max ? v.AsDouble() > a->Acc.AsDouble() : v.AsDouble() < a->Acc.AsDouble();
            // The first row always replaces the initial zero. For Max over -3 and -7, the result
            // is -3 rather than 0.
            if (first || better) a->Acc = v;
            break;
        }
        case AggKind::Count:
            break;
        }
    }
}

namespace {

// Null numeric fields read as zero, and a null boolean reads as false. Other data types fall back
// to their text form.
TQREvResult FieldValue(TField* f) {
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return TQREvResult::Int(f->IsNull() ? 0 : f->AsInteger());
    case ftCurrency:
    case ftBCD:
        return TQREvResult::Cur(f->IsNull() ? Currency() : f->AsCurrency());
    case ftFloat:
        return TQREvResult::Dbl(f->IsNull() ? 0.0 : f->AsFloat());
    case ftBoolean:
        return TQREvResult::Bool(!f->IsNull() && f->AsBoolean());
    default:
        return TQREvResult::Str(f->AsString());
    }
}

// Returns -1, 0 or 1. The bool from ">" converts to 0 or 1, so comparing 3 with 5 gives -1.
int Compare(const TQREvResult& a, const TQREvResult& b) {
    if (a.IsNumber() && b.IsNumber()) {
        if (a.Kind == resInt && b.Kind == resInt) return a.IntResult < b.IntResult ? -1 : a.IntResult > b.IntResult;
        Currency cx, cy;
        if (a.ExactMoney(cx) && b.ExactMoney(cy)) return cx < cy ? -1 : cx > cy;
        const double x = a.AsDouble(), y = b.AsDouble();
        return x < y ? -1 : x > y;
    }
    if (a.Kind == resBool && b.Kind == resBool) return int(a.BooResult) - int(b.BooResult);
    // Mixed kinds, such as a number against text, compare as text byte by byte, so "10" sorts
    // before "9".
    const std::string x = a.AsText(), y = b.AsText();
    return x < y ? -1 : x > y;
}

}  // namespace

TQREvResult TQREvaluator::Eval(const Node& n) const {
    switch (n.Kind) {
    case NodeKind::Const:
        return n.Value;
    case NodeKind::Field:
        return FieldValue(n.Field);
    case NodeKind::Function: {
        std::vector<TQREvResult> args;
        // All arguments are evaluated first, and error results are passed to the function
        // unchanged.
        for (const auto& c : n.Children) args.push_back(Eval(*c));
        return n.Function->Calculate(args);
    }
    case NodeKind::If: {
        const TQREvResult c = Eval(*n.Children[0]);
        if (c.Kind != resBool) return TQREvResult::Error(c.Kind == resError ? c.StrResult : "IF 的条件必须是逻辑值");
        // Only the chosen branch is evaluated, so the branch not taken can never produce an error.
        return Eval(*n.Children[c.BooResult ? 1 : 2]);
    }
    case NodeKind::Neg: {
        const TQREvResult v = Eval(*n.Children[0]);
        if (v.Kind == resInt) return TQREvResult::Int(-v.IntResult);
        if (v.Kind == resDouble) return TQREvResult::Dbl(-v.DblResult);
        if (v.Kind == resCurrency) return TQREvResult::Cur(-v.CurResult);
        return TQREvResult::Error(v.Kind == resError ? v.StrResult : "负号需要数值");
    }
    case NodeKind::Not: {
        const TQREvResult v = Eval(*n.Children[0]);
        if (v.Kind != resBool) return TQREvResult::Error(v.Kind == resError ? v.StrResult : "NOT 需要逻辑值");
        return TQREvResult::Bool(!v.BooResult);
    }
    case NodeKind::And:
    case NodeKind::Or: {
        // Both sides are always evaluated, and an error on either side is reported with the
        // generic message instead of the child's own.
        const TQREvResult a = Eval(*n.Children[0]);
        const TQREvResult b = Eval(*n.Children[1]);
        if (a.Kind != resBool || b.Kind != resBool) return TQREvResult::Error("AND 与 OR 需要逻辑值");
        return TQREvResult::Bool(n.Kind == NodeKind::And ? a.BooResult && b.BooResult : a.BooResult || b.BooResult);
    }
    case NodeKind::Aggregate:
        // With no rows since the reset, COUNT gives 0 and AVERAGE gives 0. SUM, MAX and MIN return
        // Int(0).
        if (n.Agg == AggKind::Count) return TQREvResult::Int(n.Count);
        if (n.Agg == AggKind::Average && n.Acc.Kind == resCurrency)
            return n.Count ? TQREvResult::Cur(n.Acc.CurResult / Currency(n.Count)) : TQREvResult::Cur(Currency());
        if (n.Agg == AggKind::Average && n.Acc.Kind != resError)
            return TQREvResult::Dbl(n.Count ? n.Acc.AsDouble() / static_cast<double>(n.Count) : 0.0);
        return n.Acc;
    case NodeKind::Binary:
        break;
    }
    const TQREvResult a = Eval(*n.Children[0]);
    const TQREvResult b = Eval(*n.Children[1]);
    // The left side's error wins when both sides fail.
    if (a.Kind == resError) return a;
    if (b.Kind == resError) return b;
    const std::string& op = n.Op;
    // Comparisons come before any type check, so strings, booleans and numbers can all be compared
    // through Compare.
    if (op == "=") return TQREvResult::Bool(Compare(a, b) == 0);
    if (op == "<>") return TQREvResult::Bool(Compare(a, b) != 0);
    if (op == "<") return TQREvResult::Bool(Compare(a, b) < 0);
    if (op == ">") return TQREvResult::Bool(Compare(a, b) > 0);
    if (op == "<=") return TQREvResult::Bool(Compare(a, b) <= 0);
    if (op == ">=") return TQREvResult::Bool(Compare(a, b) >= 0);
    // Any string on either side turns + into concatenation: "No." + 7 gives "No.7".
    if (op == "+" && (a.Kind == resString || b.Kind == resString)) return TQREvResult::Str(a.AsText() + b.AsText());
    if (!a.IsNumber() || !b.IsNumber()) return TQREvResult::Error("运算 " + op + " 需要数值");
    Currency x, y;
    // Currency arithmetic applies only when one side is Currency and the other is Int or Currency.
    // Currency mixed with Double goes to floating point.
    if ((a.Kind == resCurrency || b.Kind == resCurrency) && a.ExactMoney(x) && b.ExactMoney(y)) {
        try {
            if (op == "+") return TQREvResult::Cur(x + y);
            if (op == "-") return TQREvResult::Cur(x - y);
            if (op == "*") return TQREvResult::Cur(x * y);
            if (y == Currency()) return TQREvResult::Error("除数为零");
            return TQREvResult::Cur(x / y);
        } catch (const Exception& e) {
            // Currency arithmetic can throw, and the exception is turned into an ordinary error
            // result.
            return TQREvResult::Error(e.Message);
        }
    }
    // Division outside Currency always yields a Double, so 7 / 2 gives 3.5, not 3.
    if (op == "/") {
        if (b.AsDouble() == 0) return TQREvResult::Error("除数为零");
        return TQREvResult::Dbl(a.AsDouble() / b.AsDouble());
    }
    if (a.Kind == resInt && b.Kind == resInt) {
        if (op == "+") return TQREvResult::Int(a.IntResult + b.IntResult);
        if (op == "-") return TQREvResult::Int(a.IntResult - b.IntResult);
        return TQREvResult::Int(a.IntResult * b.IntResult);
    }
    if (op == "+") return TQREvResult::Dbl(a.AsDouble() + b.AsDouble());
    if (op == "-") return TQREvResult::Dbl(a.AsDouble() - b.AsDouble());
    return TQREvResult::Dbl(a.AsDouble() * b.AsDouble());
}

}  // namespace vq::gridprint
