// Find and replace over the texts and scripts of the page the designer
// shows. The scan runs on the interface thread, one object per turn of the
// event loop, so rows appear while it runs, Stop takes effect before the
// next object, and nothing else touches the objects meanwhile.
#pragma once

#include <functional>
#include <string>

#include "Forms.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "TabsAndLists.h"
#include "report/model/RM_Report.h"

class TRMView;

class TRMFindReplaceForm : public TForm {
public:
    TRMFindReplaceForm(TComponent* owner, TRMReportDesigner* designer);
    std::string ClassName() const override { return "TRMFindReplaceForm"; }

    // A row's object was chosen in the list: the designer selects it.
    std::function<void(TRMView*)> OnSelectObject;
    // A double click on a row: the designer's text editor on its object.
    std::function<void(TRMView*)> OnEditMemo;

    // A scan is under way.
    bool Running() const { return running_; }

    TComboBox *cbxFind = nullptr, *cbxReplace = nullptr;
    TCheckBox *chkCase = nullptr, *chkScript = nullptr, *chkMemo = nullptr;
    TButton *btnSearch = nullptr, *btnReplace = nullptr, *btnStop = nullptr, *btnReplaceAll = nullptr,
            *btnClose = nullptr;
    TListView* lvResults = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem *itmSearch = nullptr, *itmStop = nullptr, *itmReplace = nullptr, *itmReplaceAll = nullptr,
              *itmClear = nullptr;

private:
    enum class Action { AddResult, Replace };
    void search();
    void replaceAll();
    void replaceSelected();
    void stop();
    void close();
    void start(Action action);
    void step(unsigned run);
    void finish();
    void rememberHistory();
    bool matches(TRMView* v) const;
    bool contains(const std::string& text) const;
    // Replaces in the texts the boxes name; true when one changed.
    bool replaceIn(TRMView* v);
    TRMView* objectOfRow(const TListItem* item) const;
    void setRunning(bool v);

    TRMReportDesigner* designer_;
    Action action_ = Action::AddResult;
    bool running_ = false;
    // Each scan's number: a step posted for an earlier one does nothing.
    unsigned run_ = 0;
    size_t next_ = 0;
    bool modified_ = false;
};
