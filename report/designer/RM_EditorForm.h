// The designer's text editor: an object's text over its before-print
// script (memo mode), or one script alone (script mode). OK checks the
// text's bracketed expressions and compiles the script first, and stays
// open on an error, with the caret on it.
#pragma once

#include <string>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "report/model/RM_Register.h"

class TRMReport;
class TRMView;

class TRMEditorForm : public TRMObjEditorForm {
public:
    explicit TRMEditorForm(TComponent* owner = nullptr);
    ~TRMEditorForm() override;
    std::string ClassName() const override { return "TRMEditorForm"; }
    // Memo mode on the object; the modal result (1 for OK).
    int ShowEditor(TRMView* view) override;
    // Script mode on the lines; the modal result.
    int ShowScriptEditor(TRMLines& script);

    TPanel* ToolPanel = nullptr;
    TSpeedButton *BtnExpr = nullptr, *BtnField = nullptr, *BtnCut = nullptr, *BtnCopy = nullptr,
                 *BtnPaste = nullptr, *BtnWordWrap = nullptr, *BtnOk = nullptr, *BtnCancel = nullptr;
    TPanel* MemoPanel = nullptr;
    TMemo* M1 = nullptr;
    TSplitter* Splitter = nullptr;
    TPanel* ScriptPanel = nullptr;
    TMemo* ScriptMemo = nullptr;
    TPanel* ErrorPanel = nullptr;
    TStatusBar* StatusBar = nullptr;
    // The memo insertions and the clipboard buttons act on.
    TMemo* ActiveMemo = nullptr;

    // The empty script an object starts with.
    static const char* const EmptyScript;

private:
    void okClick();
    void memoKeyDown(TObject* sender, Word& key, TShiftState shift);
    void insert(bool expression);
    void updateStatus(TMemo* memo);
    // Shows the check's message and puts the memo's caret at the place it
    // starts with (line and column from 1; the start when it has none).
    void refuse(TMemo* memo, const std::string& error);
    bool scriptMode_ = false;
    // Whether OK checks the text pane: its brackets are expanded by a build.
    bool checkText_ = false;
    int splitterPos_ = 0;
    // The report whose object or page the script is of, for the functions
    // its check takes; null when none is known.
    TRMReport* report_ = nullptr;
};
