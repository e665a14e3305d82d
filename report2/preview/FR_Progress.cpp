/*
 * Makes the one progress dialog and points the report's output hooks at it. RunWithProgress sets
 * the caption and first line, runs the job through StartHook inside ShowForReport's modal loop,
 * and then clears StartHook and Report. ProgressLine and ProgressNote write only while the window
 * shows, and CloseProgress ends the loop only while it is modal, so calls made without the window
 * do nothing.
 */
#include "report2/preview/FR_Progress.h"

#include "Application.h"
#include "ModalWork.h"
#include "report2/model/FR_Report.h"

namespace {
// Shared by every hook, and null until ProgressWindow makes it.
TfrProgressForm* window = nullptr;

TLabel* centredLine(TForm* f, const char* name, int top) {
    auto* l = new TLabel(f);
    l->SetName(name);
    l->SetParent(f);
    l->SetAutoSize(false);
    l->SetAlignment(taCenter);
    l->SetBounds(20, top, 237, 16);
    return l;
}
} // namespace

TfrProgressForm::TfrProgressForm(TComponent* owner) : TForm(owner) {
    SetName("frProgressForm");
    SetBorderStyle(bsDialog);
    SetBorderIcons({});
    SetPosition(poScreenCenter);
    SetClientWidth(278);
    SetClientHeight(106);
    Label1 = centredLine(this, "Label1", 16);
    Label2 = centredLine(this, "Label2", 38);
    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(101, 68, 75, 25);
    Button1->SetCancel(true);
    // Esc also triggers this: it marks the report terminated so its work stops at its next check,
    // then ends the loop with Cancel.
    Button1->OnClick = [this](TObject*) {
        if (Report) Report->Terminated = true;
        SetModalResult(mrCancel);
    };
}

TModalResult TfrProgressForm::ShowForReport(TfrReport* report) {
    Button1->SetCaption("取消");
    Report = report;
    Label2->SetCaption("");
    return ShowModalRunning(
        this, [this] { if (StartHook) StartHook(this); }, [this] { return Report && Report->Terminated; });
}

TfrProgressForm* ProgressWindow() {
    if (!window) window = new TfrProgressForm(nullptr);
    return window;
}

void frFreeProgressWindow() {
    delete window;
    window = nullptr;
}

void frInstallProgressWindow() {
    TfrOutputHooks& hooks = OutputHooks();
    hooks.RunWithProgress = [](TfrReport* report, const std::string& caption, const std::string& prefix,
                               const std::function<void()>& job) {
        TfrProgressForm* f = ProgressWindow();
        f->SetCaption(caption);
        f->LinePrefix = prefix;
        f->Label1->SetCaption(prefix + "  1");
        f->StartHook = [&job](TfrProgressForm*) { job(); };
        const TModalResult r = f->ShowForReport(report);
        // The hook holds job by reference, and job lives only for this call, so the hook must not
        // outlive it.
        f->StartHook = nullptr;
        f->Report = nullptr;
        // True unless cancelled: a job that ends with CloseProgress(true) gives mrCancel, and so
        // false.
        return r != mrCancel;
    };
    hooks.ProgressLine = [](const std::string& line) {
        if (window && window->Visible()) window->Label1->SetCaption(line);
    };
    hooks.ProgressNote = [](const std::string& note) {
        if (window && window->Visible()) window->Label2->SetCaption(note);
    };
    hooks.CloseProgress = [](bool cancelled) {
        if (window && window->Modal()) window->SetModalResult(cancelled ? mrCancel : mrOk);
    };
}
