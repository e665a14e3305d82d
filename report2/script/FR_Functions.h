// The second engine's function libraries: the registry of libraries and of
// the function descriptions the expression builder lists, the standard
// library of 21 functions, and the splitter that finds aggregate calls
// (SUM, AVG, MIN, MAX, COUNT) in band texts and scripts before a page is
// built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "NamedValues.h"
#include "Variants.h"

class TfrFunctionLibrary {
public:
    virtual ~TfrFunctionLibrary() = default;
    virtual std::string ClassName() const = 0;
    // Names looked up whatever their case; the index is the position.
    std::vector<std::string> List;
    // True when the name is the library's: DoFunction has then set value.
    bool OnFunction(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value);
    virtual void DoFunction(int index, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value) = 0;
    void AddFunctionDesc(const std::string& name, const std::string& category, const std::string& description);
};

struct TfrFunctionDesc {
    TfrFunctionLibrary* Library = nullptr;
    std::string Name, Category, Description;
};

class TfrInstalledFunctions {
public:
    // Ignored without a category or for a name already described.
    void Add(TfrFunctionLibrary* library, const std::string& name, const std::string& category,
             const std::string& description);
    std::string DescriptionOf(const std::string& name) const;
    std::vector<std::string> ListCategories() const;
    // Sorted names of a category; every name for "" or "所有函数".
    std::vector<std::string> ListFunctions(const std::string& category) const;
    void RemoveLibrary(const TfrFunctionLibrary* library);
    int Count() const { return int(items_.size()); }

private:
    std::vector<TfrFunctionDesc> items_;
};

// One library of each class name at a time: registering a class name that
// is there already makes nothing.
using TfrFunctionLibraryFactory = std::function<std::unique_ptr<TfrFunctionLibrary>()>;
std::vector<std::unique_ptr<TfrFunctionLibrary>>& FunctionLibraries();
void RegisterFunctionLibrary(const std::string& className, const TfrFunctionLibraryFactory& make);
void UnregisterFunctionLibrary(const std::string& className);

// AVG, COUNT, DAYOF, FORMATDATETIME, FORMATFLOAT, FORMATTEXT, INPUT,
// LENGTH, LOWERCASE, MAX, MAXNUM, MESSAGEBOX, MIN, MINNUM, MONTHOF,
// NAMECASE, POS, SUM, TRIM, UPPERCASE, YEAROF. Arguments arrive as their
// texts and are evaluated by `EngineParser`. LENGTH and POS count GBK
// bytes, as COPY does and as the first engine's functions do.
class TfrStdFunctionLibrary : public TfrFunctionLibrary {
public:
    TfrStdFunctionLibrary();
    std::string ClassName() const override { return "TfrStdFunctionLibrary"; }
    void DoFunction(int index, const Variant& p1, const Variant& p2, const Variant& p3, Variant& value) override;
};

// Finds the calls of the named functions in an expression text, inner
// calls first, looking into bracketed groups and into the values of the
// variables given (dictionary variables whose values are expressions).
// Each text split is one use: a variable is searched once in it, however
// often its chain names it (its calls were found the first time), so a
// name met inside its own value ends there too. For each variable the
// build's clock and 取消 are looked at (BuildInterrupted), and a build
// that is to end raises EParserError. A text nested deeper than an
// expression may nest raises EParserError "表达式嵌套过深".
class TfrFunctionSplitter {
public:
    TfrFunctionSplitter(std::vector<std::string> names, const TNamedValues* variables, std::vector<std::string>& out)
        : names_(std::move(names)), variables_(variables), out_(out) {}
    void Split(const std::string& text);

private:
    bool searchVariable(const std::string& name);
    std::vector<std::string> names_;
    const TNamedValues* variables_;
    std::vector<std::string>& out_;
    // The variables searched in the text being split, upper-cased.
    std::unordered_set<std::string> searched_;
    int depth_ = 0;
};
