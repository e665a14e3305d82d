// The data dictionary of a report: variables grouped in categories (an
// entry whose name starts with a blank is a category), aliases of data sets
// and fields, aliases of the engine's data sources, and the data sets the
// designer must not offer. It is stored after byte 254 of the template
// stream and alone in .frd files (a version byte, then the same form).
#pragma once

#include <string>
#include <vector>

#include "NamedValues.h"
#include "report2/io/FR_Stream.h"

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
    // EFOpenError for a missing file, EReadError for a damaged one; the
    // lists are left as they were then.
    void ReadFromFile(const std::string& fileName);
    // Written to a temporary file beside it and renamed over it, so a
    // failed save leaves the old file whole.
    void WriteToFile(const std::string& fileName);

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
};

// The names of the report's system variables, index 0..8 (entry 1 empty).
const std::vector<std::string>& SystemVariableNames();
