// The data dictionary of a report: variables grouped in categories (an
// entry whose name starts with a blank is a category), aliases of data sets
// and fields, aliases of the engine's data sources, and the data sets the
// designer must not offer. It is stored after byte 254 of the template
// stream and alone in .frd files (a version byte, then the same form).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NamedValues.h"
#include "report2/io/FR_Stream.h"

class TComponent;
class TDataSet;
class TField;

using TfrVariables = TNamedValues;

class TfrDataDictionary {
public:
    TfrVariables Variables;
    TfrVariables FieldAliases;
    TfrVariables BandDatasources;
    std::vector<std::string> DisabledDatasets;

    // Empties the three lists (not the disabled data sets).
    void Clear();
    // Reads the current form (-2), the form before it (-1, which also drops
    // empty data-set aliases and empty data-source entries) and the oldest
    // form; a list whose first variable is not marked by a leading blank
    // has every name's blank toggled.
    void ReadFromStream(TStream& s);
    void WriteToStream(TStream& s);
    // EFOpenError for a file it cannot read, saying why and where (a pipe,
    // a device or a file past BuildCeilings::MostFileBytes is not read at
    // all), EReadError for a damaged one; the lists are left as they were
    // then.
    void ReadFromFile(const std::string& fileName);
    // Written to a temporary file beside it and renamed over it, so a
    // failed save leaves the old file whole.
    void WriteToFile(const std::string& fileName);

    // Whether a name is a dictionary variable or a data field ("Books.Title",
    // "Books.\"Book title\"", or an alias of either); a name found as a
    // field is remembered until ClearCache.
    bool IsVariable(const std::string& name);
    // A field's value (Null text fields as "", Null booleans as false, other
    // Nulls as 0), or a dictionary variable's expression evaluated (a script
    // variable of the same name wins); Null for anything else. Within one
    // use of a variable every variable it names is worked out once,
    // however often its chain names it; a build that is to stop (Cancel,
    // or past its time) stops here too, by EParserError.
    Variant GetValue(const std::string& name);
    // The data set and field a name stands for (see IsVariable); false
    // for a name that is no field.
    bool FieldOf(const std::string& name, TDataSet*& dataSet, std::string& field);
    void ClearCache() { cache_.clear(); }

    // The data set and field of "ds.field" split at the last dot outside
    // double quotes, the field unquoted; false without such a dot.
    static bool SplitDataSetField(const std::string& text, std::string& dataSet, std::string& field);
    // False for a name disabled as it stands (case-blind) or by a prefix
    // entry ending in "*" (compared with case).
    bool DataSetAllowed(const std::string& name) const;
    std::string AliasToRealName(const std::string& alias) const;
    std::string AliasToRealDataSource(const std::string& alias) const;
    std::string AliasToRealFieldName(const std::string& alias) const;
    std::string RealNameToAlias(const std::string& name) const;
    std::vector<std::string> ListCategories() const;
    std::vector<std::string> ListVariables(const std::string& category) const;
    // The data sets the designer offers: every data set reachable from the
    // current report's owner that is not disabled; while FieldAliases has
    // entries only those it lists, each shown by its alias when it has one;
    // sorted.
    std::vector<std::string> ListDataSets() const;
    // The fields of a data set named as such or by its alias, each shown by
    // its alias; a field whose alias is empty is left out. A data set that
    // cannot be found or read gives no fields.
    std::vector<std::string> ListFields(const std::string& dataSet) const;
    // The engine's data sources reachable from the current report's owner;
    // while BandDatasources has entries only those, shown by alias; sorted.
    std::vector<std::string> ListBandDataSources() const;

private:
    struct CacheItem {
        TDataSet* DataSet = nullptr;
        std::string Field;
    };
    std::vector<std::pair<std::string, CacheItem>> cache_;
    // How deep variables are being worked out now, and what those below
    // the outermost came to, by upper-cased name.
    int working_ = 0;
    std::map<std::string, Variant> useValues_;
    const CacheItem* cached(const std::string& name) const;
    bool resolveField(const std::string& reference, CacheItem& item) const;
};

// The value of a field as reports show it: its display text when it has a
// text handler or is a 64-bit integer, else its value; Null becomes "" for
// text fields, false for booleans and 0 for the rest. A closed data set is
// opened first.
Variant FieldValueToVariant(TField* field);
// A component by a dotted name: a bare name among owner's components, or
// "Form.Name" among the components of a form of the application.
TComponent* FindComponentByPath(TComponent* owner, const std::string& name);

// The names of the components for which isOfClass holds: a bare name for
// those of owner, "Form.Name" for those of the application's forms and
// data modules; skip is left out.
std::vector<std::string> CollectComponentNames(TComponent* owner, const std::function<bool(const TComponent*)>& isOfClass,
                                               const TComponent* skip = nullptr);
// FindComponentByPath relative to the current report's owner.
TComponent* FindReportComponent(const std::string& name);
// The field names of a data set; none when it cannot tell them.
std::vector<std::string> ListDataSetFields(TDataSet* dataSet);

// The names of the report's system variables, index 0..8 (entry 1 empty).
const std::vector<std::string>& SystemVariableNames();
