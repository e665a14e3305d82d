// What the designers' expression, field and variable pickers and the
// dictionary editor's lists offer, without report objects: each engine's
// designer hands them its own dictionary and function libraries through
// this interface, so the dialogs are written once for both.
#pragma once

#include <string>
#include <vector>

namespace designkit {

struct TExprFunction {
    std::string Name;
    std::string Category;
    // How the engine's library describes the call and what it gives.
    std::string Description;
    // One letter per argument (S text, N number, D date, T time, E
    // date-time, B condition, V any value); empty where a library does not
    // say.
    std::string Args;
};

class TExprSource {
public:
    virtual ~TExprSource() = default;
    // The data sets offered, as the dictionary shows them (aliases).
    virtual std::vector<std::string> DataSets() const = 0;
    virtual std::vector<std::string> Fields(const std::string& dataSet) const = 0;
    // The dictionary's categories; the pickers add the system variables'.
    virtual std::vector<std::string> Categories() const = 0;
    virtual std::vector<std::string> Variables(const std::string& category) const = 0;
    // Every function of every library, libraries in registration order.
    virtual std::vector<TExprFunction> Functions() const = 0;
    // The field pickers list the categories after the data sets, their
    // variables as fields.
    virtual bool CategoriesAsDataSets() const { return false; }
};

// One engine's report as the pickers see it, the list of what a source
// gives written once for both engines. Beside its report type R an engine
// defines ExprDataSets(R*), ExprFields(R*, dataSet), ExprCategories(R*),
// ExprVariables(R*, category), ExprFunctions(R*) and
// ExprCategoriesAsDataSets(R*), includes designkit/ExprSourceOf.h and
// instantiates the class for R in that one file.
template <class Report>
class TExprSourceOf : public TExprSource {
public:
    explicit TExprSourceOf(Report* report) : report_(report) {}
    std::vector<std::string> DataSets() const override;
    std::vector<std::string> Fields(const std::string& dataSet) const override;
    std::vector<std::string> Categories() const override;
    std::vector<std::string> Variables(const std::string& category) const override;
    std::vector<TExprFunction> Functions() const override;
    bool CategoriesAsDataSets() const override;

private:
    Report* report_;
};

// The name as an expression holds it: bare when it has only letters,
// digits, "." and "_", else in square brackets.
std::string BracketIfNeeded(const std::string& name);

} // namespace designkit
