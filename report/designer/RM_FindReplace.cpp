/*
 * Finds and replaces text in the memo and OnBeforePrint lines of the objects on the designer's
 * current page. Search and Replace all share one scan: start posts step, which checks one object
 * per call and posts itself again until the objects run out, or until finish raises run_ so that a
 * posted call still waiting sees a different number and returns. Search adds a row (name, memo,
 * script) for each match. Replace all rewrites matches in place. Replace works only on the
 * selected rows, finding each object by name. modified_ collects changes so the designer is told
 * and repainted once.
 */
#include "report/designer/RM_FindReplace.h"

#include "Build.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "report/model/RM_Utils.h"

namespace {

// Lines are joined with "\n" between them and none after the last one. An empty list gives "".
std::string joined(const TRMLines& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += "\n";
        s += lines[i];
    }
    return s;
}

// This is the inverse of joined: "a\nb" gives {"a","b"}, "" gives {""}, and a trailing "\n" gives
// an empty last line.
TRMLines split(const std::string& text) {
    TRMLines lines;
    size_t from = 0;
    for (;;) {
        const size_t nl = text.find('\n', from);
        lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return lines;
}

// The questions break their lines as line feed, carriage return.
const char* const kBreak = "\n\r";

} // namespace

TRMFindReplaceForm::TRMFindReplaceForm(TComponent* owner, TRMReportDesigner* designer)
    : TForm(owner), designer_(designer) {
    SetName("RMFindReplaceForm");
    SetCaption("查找和替换");
    SetBorderStyle(bsDialog);
    SetClientWidth(470);
    SetClientHeight(340);
    Font()->SetName(RMLoadStr(47444));
    // The size falls back to 9 when the resource string is not a whole number.
    Font()->SetSize(StrToIntDef(RMLoadStr(47445), 9));
    TBuild<TForm> b(this);
    auto label = [&](const char* name, const char* caption, int top) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetBounds(8, top + 3, 40, 16);
    };
    auto combo = [&](const char* name, int top) {
        auto* c = new TComboBox(this);
        c->SetName(name);
        c->SetParent(this);
        c->SetStyle(csDropDown);
        c->SetBounds(52, top, 250, 21);
        return c;
    };
    label("Label1", "查找:", 8);
    cbxFind = combo("cbxFind", 8);
    label("Label2", "替换:", 36);
    cbxReplace = combo("cbxReplace", 36);
    auto check = [&](const char* name, const char* caption, int top, bool on) {
        auto* c = new TCheckBox(this);
        c->SetName(name);
        c->SetParent(this);
        c->SetCaption(caption);
        c->SetBounds(52, top, 130, 18);
        c->SetChecked(on);
        return c;
    };
    // When checked, both contains and replaceIn ignore case.
    chkCase = check("chkCase", "Case insensitive", 64, true);
    chkScript = check("chkScript", "在Script中查找", 84, false);
    chkMemo = check("chkMemo", "在Memo中查找", 104, true);
    auto button = [&](const char* name, const char* caption, int top, std::function<void()> run) {
        auto* btn = TBuild(this).Add<TButton>(name).At(370, top, 92, 25).Caption(caption).Get();
        btn->OnClick = [run = std::move(run)](TObject*) { run(); };
        return btn;
    };
    btnSearch = button("btnSearch", "查找", 8, [this] { search(); });
    btnSearch->SetDefault(true);
    btnReplace = button("btnReplace", "替换", 38, [this] { replaceSelected(); });
    btnStop = button("btnStop", "停止", 68, [this] { stop(); });
    btnReplaceAll = button("btnReplaceAll", "替换所有的", 98, [this] { replaceAll(); });
    btnClose = button("btnClose", "关闭", 128, [this] { close(); });
    // Replace needs result rows from a search. Stop is enabled only while a scan runs.
    btnReplace->SetEnabled(false);
    btnStop->SetEnabled(false);

    lvResults = TBuild(this).Add<TListView>("lvResults").At(8, 160, 454, 172);
    lvResults->AddColumn("对象", 70);
    lvResults->AddColumn("Memo", 150);
    lvResults->AddColumn("Script", 150);
    lvResults->SetMultiSelect(true);
    // Selecting a row hands its object, looked up by name, to OnSelectObject. Deselection and rows
    // without subitems are ignored.
    lvResults->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
        if (!selected || !item || item->SubItems().empty()) return;
        if (TRMView* v = objectOfRow(item); v && OnSelectObject) OnSelectObject(v);
    };
    // The focused row is used before the selected one. The report is marked modified before the
    // memo editor opens, whatever the editor then does.
    lvResults->OnDblClick = [this](TObject*) {
        if (lvResults->ItemCount() == 0) return;
        TListItem* item = lvResults->ItemFocused() ? lvResults->ItemFocused() : lvResults->Selected();
        TRMView* v = item ? objectOfRow(item) : nullptr;
        if (!v) return;
        modified_ = true;
        designer_->SetReportModified(true);
        if (OnEditMemo) OnEditMemo(v);
    };

    // Each item does what its like-named button does.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName("PopupMenu1");
    auto item = [&](const char* name, const char* caption, std::function<void()> run) {
        auto* it = new TMenuItem(this);
        it->SetName(name);
        it->SetCaption(caption);
        it->OnClick = [run = std::move(run)](TObject*) { run(); };
        PopupMenu1->Items()->Add(it);
        return it;
    };
    itmSearch = item("itmSearch", "Search", [this] { search(); });
    itmStop = item("itmStop", "Stop", [this] { stop(); });
    itmReplace = item("itmReplace", "Replace", [this] { replaceSelected(); });
    itmReplaceAll = item("itmReplaceAll", "Replace all", [this] { replaceAll(); });
    itmClear = item("itmClear", "Clear results", [this] {
        lvResults->Clear();
        btnReplace->SetEnabled(false);
        itmReplace->SetEnabled(false);
        itmClear->SetEnabled(false);
    });
    itmStop->SetEnabled(false);
    itmReplace->SetEnabled(false);
    itmClear->SetEnabled(false);
    SetPopupMenu(PopupMenu1);
    lvResults->SetPopupMenu(PopupMenu1);
}

// Each non-blank text goes to the top of its history unless an entry already matches it, compared
// ignoring case.
void TRMFindReplaceForm::rememberHistory() {
    for (TComboBox* c : {cbxFind, cbxReplace}) {
        const std::string text = c->Text();
        if (Trim(text).empty()) continue;
        bool held = false;
        for (int i = 0; i < c->Items()->Count() && !held; ++i) held = AnsiSameText(c->Items()->Strings(i), text);
        if (!held) c->Items()->Insert(0, text);
    }
}

void TRMFindReplaceForm::setRunning(bool v) {
    running_ = v;
    btnSearch->SetEnabled(!v);
    itmSearch->SetEnabled(!v);
    btnStop->SetEnabled(v);
    itmStop->SetEnabled(v);
}

// Old rows are cleared so the list holds only this scan's matches.
void TRMFindReplaceForm::search() {
    rememberHistory();
    lvResults->Clear();
    start(Action::AddResult);
}

// Answering No leaves the page and the result rows untouched.
void TRMFindReplaceForm::replaceAll() {
    const std::string text =
        Format("将报表中所有的%s\"%s\"%s替换成%s\"%s\"?", kBreak, cbxFind->Text(), kBreak, kBreak, cbxReplace->Text());
    if (Application->MessageBox(text, "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    rememberHistory();
    start(Action::Replace);
}

// Each scan gets a fresh run number and starts again from the first object.
void TRMFindReplaceForm::start(Action action) {
    action_ = action;
    next_ = 0;
    setRunning(true);
    const unsigned run = ++run_;
    PostCall([this, run] { step(run); });
}

// A stale run number or a stopped scan returns without posting again, which ends the chain. The
// page is fetched on every step, so a missing page, or one with fewer objects than next_, finishes
// the scan.
void TRMFindReplaceForm::step(unsigned run) {
    if (run != run_ || !running_) return;
    TRMPage* page = designer_->GetDesignPage();
    if (!page || next_ >= page->Objects.size()) {
        finish();
        return;
    }
    TRMView* v = page->Objects[next_++].get();
    if (matches(v)) {
        if (action_ == Action::AddResult)
            lvResults->AddItem(v->Name, {joined(v->Memo), joined(v->OnBeforePrint)});
        else if (replaceIn(v))
            designer_->SetReportModified(true);
    }
    PostCall([this, run] { step(run); });
}

void TRMFindReplaceForm::stop() {
    if (running_) finish();
}

// Raising run_ makes any posted step return at once. Replace and Clear stay enabled only while
// rows exist. Pending changes are reported together with a single repaint.
void TRMFindReplaceForm::finish() {
    ++run_;
    setRunning(false);
    const bool rows = lvResults->ItemCount() > 0;
    btnReplace->SetEnabled(rows);
    itmReplace->SetEnabled(rows);
    itmClear->SetEnabled(rows);
    if (modified_) {
        modified_ = false;
        designer_->SetReportModified(true);
        designer_->RepaintPage();
    }
}

// Rows are cleared before stop, so if a scan was running, finish sees none and disables Replace
// and Clear.
void TRMFindReplaceForm::close() {
    lvResults->Clear();
    stop();
    Hide();
}

// An empty search text matches nothing. With case ignored both sides are upper-cased, so "abc"
// finds "B".
bool TRMFindReplaceForm::contains(const std::string& text) const {
    const std::string what = cbxFind->Text();
    if (what.empty()) return false;
    if (chkCase->Checked()) return AnsiUpperCase(text).find(AnsiUpperCase(what)) != std::string::npos;
    return text.find(what) != std::string::npos;
}

// The script is only checked when the memo did not already match.
bool TRMFindReplaceForm::matches(TRMView* v) const {
    if (chkMemo->Checked() && contains(joined(v->Memo))) return true;
    return chkScript->Checked() && contains(joined(v->OnBeforePrint));
}

// Each list is joined, replaced in one pass and split back only when the text changed. This keeps
// unchanged lists exactly as they were.
bool TRMFindReplaceForm::replaceIn(TRMView* v) {
    const std::string what = cbxFind->Text(), with = cbxReplace->Text();
    if (what.empty()) return false;
    TReplaceFlags flags{rfReplaceAll};
    if (chkCase->Checked()) flags << rfIgnoreCase;
    bool changed = false;
    auto apply = [&](TRMLines& lines) {
        const std::string before = joined(lines);
        const std::string after = StringReplace(before, what, with, flags);
        if (after == before) return;
        lines = split(after);
        changed = true;
    };
    if (chkMemo->Checked()) apply(v->Memo);
    if (chkScript->Checked()) apply(v->OnBeforePrint);
    if (changed) modified_ = true;
    return changed;
}

// The first object whose name matches the row caption, ignoring case, is returned. A renamed or
// removed object gives nullptr, and callers skip that row.
TRMView* TRMFindReplaceForm::objectOfRow(const TListItem* item) const {
    TRMPage* page = designer_->GetDesignPage();
    if (!page || !item) return nullptr;
    for (auto& o : page->Objects)
        if (AnsiSameText(o->Name, item->Caption())) return o.get();
    return nullptr;
}

// modified_ is reset so only this run's replacements are reported. For each selected row: Yes
// replaces it, No skips it, All replaces it and every later one without asking, and Cancel stops
// while keeping earlier replacements. Rows with no object are skipped without a question.
void TRMFindReplaceForm::replaceSelected() {
    if (lvResults->SelCount() == 0) {
        Application->MessageBox("没有选择对象", "确认", MB_OK | MB_ICONINFORMATION);
        return;
    }
    modified_ = false;
    rememberHistory();
    const std::string text =
        Format("将所选对象中的%s\"%s\"%s替换成%s\"%s\"?", kBreak, cbxFind->Text(), kBreak, kBreak, cbxReplace->Text());
    bool all = false;
    for (int i = 0; i < lvResults->ItemCount(); ++i) {
        TListItem* item = lvResults->Items(i);
        if (!item->Selected()) continue;
        TRMView* v = objectOfRow(item);
        if (!v) continue;
        if (!all) {
            const int answer = MessageDlg(text, mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel, mbAll});
            if (answer == mrCancel) break;
            if (answer == mrNo) continue;
            if (answer == mrAll) all = true;
        }
        replaceIn(v);
    }
    if (modified_) {
        modified_ = false;
        designer_->SetReportModified(true);
        designer_->RepaintPage();
    }
}
