// How the second engine reaches its designer without including it: the
// designer's unit derives its window from TfrReportDesigner and sets
// DesignerClass at start-up; objects' property editors call the editor
// hooks, which stay empty until a designer installs them. The engine
// itself never names a designer unit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TfrPage;
class TfrView;

class TfrReportDesigner {
public:
    // wholeReport False: one prepared page is edited; the file, page,
    // option and dictionary commands are off.
    explicit TfrReportDesigner(bool wholeReport) : WholeReport(wholeReport) {}
    virtual ~TfrReportDesigner() = default;
    TfrPage* Page = nullptr;
    const bool WholeReport;

    virtual int ShowModal() = 0;
    virtual bool IsReportModified() = 0;
    virtual void MarkModified(bool modified) = 0;
    // An undo step of kind "change" for the selection, before an editor
    // outside the designer changes it.
    virtual void RecordUndo() = 0;
    virtual void RefreshAfterEdit() = 0;
    virtual void RepaintPage() = 0;
    virtual void SelectByName(const std::string& name) = 0;
    // "" when nothing was chosen.
    virtual std::string PickDataField() = 0;
    virtual std::string PickExpression(const std::string& text) = 0;
};

using TfrDesignerFactory = std::function<std::unique_ptr<TfrReportDesigner>(bool wholeReport)>;
// Empty until the designer's start-up sets it.
extern TfrDesignerFactory DesignerClass;
// The designer in use; nullptr when none.
extern TfrReportDesigner* CurrentDesigner;

// The editor an add-in object brings to the designer.
class TfrObjEditorForm {
public:
    virtual ~TfrObjEditorForm() = default;
    // The modal result.
    virtual int EditObject(TfrView* view) = 0;
};

// Each hook edits the object it is given; true when it changed it.
using TfrEditorHook = std::function<bool(TfrView* view)>;
struct TfrEditorHooks {
    TfrEditorHook Memo, Picture, Tag, Restrictions, Highlight, DataField, BandDataSource, CrossDataSource, Group,
        Font;
};
// What the designer installed; a designer clears them when it goes.
extern TfrEditorHooks EditorHooks;

// A command an extension adds to the designer's tools toolbar.
struct TfrToolsInfo {
    std::string Caption;
    // The bytes of a bitmap file (16 x 16, its bottom-left pixel's colour
    // lets the bar show through); without one the caption stands on the
    // button.
    std::string Picture;
    std::function<void()> OnClick;
};
// At most 32 entries; a 33rd is refused.
bool RegisterDesignerTool(TfrToolsInfo info);
std::vector<TfrToolsInfo>& DesignerTools();
