// The alignment, sizing and grid tools of the designer: they line the
// selected objects of the surface's page up against the reference object
// (the object selected first, else the top selected one), spread them,
// centre them on the page, chain them, give them one width or height, fit
// them to the grid, and line the objects of bands up in rows. Objects that
// may not move keep their place, objects that may not be resized their
// size; each tool answers whether it ran, and calls before (the undo
// record) once it knows it will.
#pragma once

#include <functional>

#include "report/designer/RM_DesignSurface.h"

enum TRMAlignTool : uint8_t {
    atLeft,
    atHCenter,
    atRight,
    atTop,
    atVCenter,
    atBottom,
    atHSpread,
    atVSpread,
    atHWCenter,
    atVWCenter,
    atLeftRight,
    atTopBottom,
};

enum TRMSizeTool : uint8_t { stWidthToMin, stWidthToMax, stHeightToMin, stHeightToMax };

TRMView* RMReferenceObject(const TRMDesignSurface& s);
// The surface's size is the page's (centring).
using TRMBeforeChange = std::function<void()>;
bool RMAlignSelection(TRMDesignSurface& s, TRMAlignTool tool, int surfaceWidth, int surfaceHeight,
                      const TRMBeforeChange& before = {});
bool RMSizeSelection(TRMDesignSurface& s, TRMSizeTool tool, const TRMBeforeChange& before = {});
bool RMFitSelectionToGrid(TRMDesignSurface& s, int gridX, int gridY, const TRMBeforeChange& before = {});
// The objects of each selected band (the one band when it alone is
// selected) in one row, the later bands' rows in the first one's columns.
bool RMAutoAlign(TRMDesignSurface& s, const TRMBeforeChange& before = {});
