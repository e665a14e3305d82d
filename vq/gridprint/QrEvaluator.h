// The expression language of the grid report: titles, header and footer
// lines, group and sum expressions are texts in it, evaluated once per band
// print. It is a small language of our own; its grammar is pinned by the
// table in tests/vq_gridprint/QrEvaluatorTest.cpp:
//
//   expr       := or
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | comparison
//   comparison := sum [ ("=" | "<>" | "<" | ">" | "<=" | ">=") sum ]
//   sum        := product { ("+" | "-") product }
//   product    := unary { ("*" | "/") unary }
//   unary      := "-" unary | primary
//   primary    := number | 'text' ('' is one quote) | TRUE | FALSE
//               | "(" expr ")" | IF "(" expr "," expr "," expr ")"
//               | aggregate "(" [expr] ")" | name [ "(" [expr {"," expr}] ")" ]
//               | dataset "." field
//
// Names and keywords ignore case. A name is a registered function when the
// library lists it, else a field of the evaluator's data sets. A text plus
// anything joins as text; numbers add as numbers. Evaluation never throws:
// a fault of parse or kind yields a result of kind resError carrying its
// message, so one bad footer line cannot stop a print run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "System.h"

class TDataSet;

namespace vq::gridprint {

// Money read from a currency field stays exact: sums, differences and
// products of amounts and whole numbers are Currency, and only a floating
// point operand turns a result into a double.
enum TQREvResultType { resInt, resDouble, resString, resBool, resError, resCurrency };

// Texts longer than this many characters are cut: the report's printables
// hold at most this much per expression.
constexpr std::size_t kQrMaxStringChars = 255;

struct TQREvResult {
    TQREvResultType Kind = resError;
    std::int64_t IntResult = 0;
    double DblResult = 0;
    Currency CurResult;
    std::string StrResult;  // the text of resString; the message of resError
    bool BooResult = false;

    static TQREvResult Int(std::int64_t v);
    static TQREvResult Dbl(double v);
    static TQREvResult Cur(Currency v);
    static TQREvResult Str(std::string v);  // cut to kQrMaxStringChars
    static TQREvResult Bool(bool v);
    static TQREvResult Error(std::string message = {});

    bool IsNumber() const { return Kind == resInt || Kind == resDouble || Kind == resCurrency; }
    // An integer or an amount, exactly; false for anything else.
    bool ExactMoney(Currency& out) const;
    double AsDouble() const;
    // The result as a printable shows it: integers in decimal, floating
    // point with up to 15 significant digits, amounts with the decimals
    // they hold, Booleans as True/False.
    std::string AsText() const;
};

// A function of the language: evaluated arguments in, one result out. A
// fresh instance serves each call site of each prepared expression, so a
// function may keep state between prints.
class TQREvElementFunction {
public:
    virtual ~TQREvElementFunction() = default;
    virtual TQREvResult Calculate(const std::vector<TQREvResult>& args) = 0;
};

using TQRFunctionFactory = std::function<std::unique_ptr<TQREvElementFunction>()>;

struct TQRFunctionEntry {
    std::string Name;
    std::string Description;
    std::string Vendor;
    // The expression builder's group digit followed by one letter per
    // argument (N number, S string).
    std::string ArgString;
    TQRFunctionFactory Create;
};

// Functions registered at program start; names ignore case.
class TQRFunctionLibrary {
public:
    // False (and the library unchanged) when the name is already listed.
    bool Add(TQRFunctionEntry entry);
    const TQRFunctionEntry* Find(const std::string& name) const;
    const std::vector<TQRFunctionEntry>& Entries() const { return entries_; }

private:
    std::vector<TQRFunctionEntry> entries_;
};

TQRFunctionLibrary& QRFunctionLibrary();

// A function written as a plain callable, for registrations that need no
// state of their own.
TQRFunctionFactory MakeQrFunction(std::function<TQREvResult(const std::vector<TQREvResult>&)> fn);

class TQREvaluator {
public:
    explicit TQREvaluator(const TQRFunctionLibrary* library = &QRFunctionLibrary());
    ~TQREvaluator();
    TQREvaluator(const TQREvaluator&) = delete;
    TQREvaluator& operator=(const TQREvaluator&) = delete;

    // Data sets whose fields expressions may name; searched in order. The
    // evaluator does not own them; they must outlive Value().
    void SetDataSets(std::vector<TDataSet*> dataSets);

    // Parses the text. False on a parse fault; Value() then gives the
    // fault as an error result. Aggregates start from empty.
    bool Prepare(const std::string& expression);
    bool Prepared() const;
    const std::string& ParseError() const { return parseError_; }

    TQREvResult Value() const;
    // Shorthand: Prepare then Value.
    TQREvResult Calculate(const std::string& expression);

    // The master band tells the aggregates of a new record: SUM, COUNT,
    // MAX, MIN and AVERAGE take their argument's value of this record.
    void UpdateAggregates();
    void ResetAggregates();
    bool IsAggregate() const;

private:
    struct Node;
    struct Parser;
    TQREvResult Eval(const Node& n) const;

    const TQRFunctionLibrary* library_;
    std::vector<TDataSet*> dataSets_;
    std::unique_ptr<Node> root_;
    std::vector<Node*> aggregates_;
    std::string parseError_;
};

}  // namespace vq::gridprint
