/*
 * Holds the designer factory, current designer and editor hooks that a designer unit fills in,
 * plus the tool list, which is capped at 32 entries.
 */
#include "report2/model/FR_Designer.h"

TfrDesignerFactory DesignerClass;
TfrReportDesigner* CurrentDesigner = nullptr;
TfrEditorHooks EditorHooks;

std::vector<TfrToolsInfo>& DesignerTools() {
    static std::vector<TfrToolsInfo> list;
    return list;
}

bool RegisterDesignerTool(TfrToolsInfo info) {
    if (DesignerTools().size() >= 32) return false;
    DesignerTools().push_back(std::move(info));
    return true;
}
