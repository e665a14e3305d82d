// What the second engine asks of an export filter, and the table of the
// filters a program registers. The filters themselves belong to the
// program that brings them: the engine replays each prepared page into the
// filter (every object with its place, every printed line of a text object
// with its rectangle, position and frame sides) and writes what the filter
// put into its stream to the file, whole or not at all.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "Forms.h"

class TfrView;

class TfrExportFilter {
public:
    virtual ~TfrExportFilter() = default;
    // The file exported to (the before-export handler may change it).
    std::string FileName;
    // Where the filter writes while the export runs; nullptr otherwise.
    TStream* Stream = nullptr;
    // Preselected in the preview's save dialog.
    bool Default = false;
    // May change the file name, or refuse (accept false): then nothing is
    // written.
    std::function<void(std::string& fileName, bool& accept)> OnBeforeExport;
    // After the file is written, with its name.
    std::function<void(const std::string& fileName)> OnAfterExport;

    // The filter's options; only mrOk goes on to export.
    virtual int ShowModal() { return mrOk; }
    virtual void OnBeginDoc() {}
    virtual void OnEndDoc() {}
    virtual void OnBeginPage() {}
    virtual void OnEndPage() {}
    // An object of the page at its place (page pixels).
    virtual void OnData(int x, int y, TfrView* view) {}
    // One printed line of a text object: the object's inner rectangle, the
    // line's start, the frame sides that belong to this line (the first of
    // several lines has no bottom side, the last no top side) and its text.
    virtual void OnText(const TRect& rect, int x, int y, TfrView* view, int frameTyp, const std::string& text) {}
};

struct TfrExportFilterInfo {
    TfrExportFilter* Filter = nullptr;
    // What the save dialog names it by, and its file mask ("*.txt").
    std::string FilterDesc, FilterExt;
};

// At most 32 filters; a 33rd, a filter registered twice or a mask that
// does not start with "*." is refused (false).
bool RegisterExportFilter(TfrExportFilter* filter, const std::string& description, const std::string& mask);
// The filter's owner calls it before the filter goes.
void UnregisterExportFilter(TfrExportFilter* filter);
const std::vector<TfrExportFilterInfo>& ExportFilters();
