/*
 * Runs the designer's text editor. The constructor builds a toolbar, a text memo (M1) over a
 * script memo split by a splitter, an error strip and a status bar. ShowEditor and
 * ShowScriptEditor lay the form out for memo or script mode, load the lines and the fonts kept in
 * the registry, and run the form modally. On OK they write the lines back, and a script left as
 * the untouched begin/end template counts as no script. okClick runs the checks, and refuse and
 * updateStatus convert between characters in a UTF-8 line and the edit's caret units through
 * EditUnits.
 */
#include "report/designer/RM_EditorForm.h"

#include "Registry.h"
#include "SysUtils.h"
#include "designkit/DesignGlyphs.h"
#include "report/model/RM_Class.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/script/RM_Interp.h"
#include "report/toolkit/RM_Common.h"

const char* const TRMEditorForm::EmptyScript = "begin\n  \nend";

namespace {

// The caret counts characters as the edit does: one per line break, two
// for a character beyond the basic plane.
int EditUnits(const std::string& utf8) {
    // Continuation bytes (10xxxxxx) are skipped, a four-byte lead (0xF0 and up) adds 2 and any
    // other byte adds 1. For example, "a€𠮷" gives 1 + 1 + 2 = 4.
    int n = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const uint8_t c = uint8_t(utf8[i]);
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// The characters a person sees before the caret's units into the line: a
// 𠮷 is one, as the check's messages count it.
int CharactersBefore(const std::string& line, int units) {
    // Each step takes one UTF-8 character, subtracts its units and counts it until the units run
    // out. For "𠮷a", 2 units give 1 character, and so does 1 unit, because a character the caret
    // falls inside still counts.
    int chars = 0;
    for (size_t at = 0; at < line.size() && units > 0; ++chars) {
        size_t next = at + 1;
        while (next < line.size() && (uint8_t(line[next]) & 0xC0) == 0x80) ++next;
        units -= EditUnits(line.substr(at, next - at));
        at = next;
    }
    return chars;
}

// The lines are copied out of the memo, so later edits to the memo do not change the result.
TRMLines LinesOf(TMemo* m) {
    TRMLines out;
    for (int i = 0; i < m->Lines()->Count(); ++i) out.push_back(m->Lines()->Strings(i));
    return out;
}

void SetLines(TMemo* m, const TRMLines& lines) {
    m->Lines()->Clear();
    for (const std::string& l : lines) m->Lines()->Add(l);
}

// Exactly "begin", a blank line and "end": the template nobody touched.
bool IsEmptyScript(const TRMLines& l) {
    // Trimming lets the template's "  " middle line and stray spaces still match, so OK after no
    // edit stores no script.
    return l.size() == 3 && Trim(l[0]) == "begin" && Trim(l[1]).empty() && Trim(l[2]) == "end";
}

// Only a list of empty strings is blank: a line holding spaces makes the script non-blank.
bool Blank(const TRMLines& l) {
    for (const std::string& s : l)
        if (!s.empty()) return false;
    return true;
}

// The designer form's registry section, where the text and script fonts are kept.
std::string DesignerSection() { return std::string("Form\\") + "TRMDesignerForm"; }

} // namespace

TRMEditorForm::TRMEditorForm(TComponent* owner) : TRMObjEditorForm(owner) {
    SetName("RMEditorForm");
    SetCaption(RMLoadStr(45060));
    SetBounds(0, 0, 560, 460);
    SetPosition(poScreenCenter);
    SetKeyPreview(true);

    ToolPanel = new TPanel(this);
    ToolPanel->SetParent(this);
    ToolPanel->SetAlign(alTop);
    ToolPanel->SetHeight(33);
    ToolPanel->SetCaption("");
    // Every toolbar button sits at top 4 with height 25. The click runs the given action and
    // ignores the sender.
    auto button = [this](const char* name, int left, int width, const std::string& caption, const std::string& hint,
                         std::function<void()> run) {
        auto* b = new TSpeedButton(this);
        b->SetName(name);
        b->SetParent(ToolPanel);
        b->SetBounds(left, 4, width, 25);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->OnClick = [run](TObject*) { run(); };
        return b;
    };
    BtnExpr = button("BtnExpr", 3, 80, RMLoadStr(45701), RMLoadStr(45061), [this] { insert(true); });
    BtnField = button("BtnField", 83, 80, RMLoadStr(45065), RMLoadStr(45062), [this] { insert(false); });
    // The designer's own pictures of the commands: the symbols for copy
    // and paste are in no font the program ships, and showed as boxes.
    auto picture = [](TSpeedButton* b, const std::string& name) {
        if (std::unique_ptr<TBitmap> glyph = designkit::DesignGlyph(name)) b->SetGlyph(glyph.get());
        return b;
    };
    BtnCut = picture(button("BtnCut", 168, 24, "", RMLoadStr(45091), [this] { ActiveMemo->CutToClipboard(); }), "cut");
    BtnCopy =
        picture(button("BtnCopy", 192, 24, "", RMLoadStr(45092), [this] { ActiveMemo->CopyToClipboard(); }), "copy");
    BtnPaste = picture(
        button("BtnPaste", 216, 24, "", RMLoadStr(45093), [this] { ActiveMemo->PasteFromClipboard(); }), "paste");
    // Group 1 with AllowAllUp makes this a toggle that can be up, and the click applies the new
    // Down state to M1's wrapping.
    BtnWordWrap = button("BtnWordWrap", 245, 24, "↵", RMLoadStr(45063), [this] { M1->SetWordWrap(BtnWordWrap->Down()); });
    BtnWordWrap->SetGroupIndex(1);
    BtnWordWrap->SetAllowAllUp(true);
    BtnOk = button("BtnOk", 274, 65, RMLoadStr(47000), "", [this] { okClick(); });
    BtnCancel = button("BtnCancel", 339, 65, RMLoadStr(47001), "", [this] { SetModalResult(mrCancel); });

    StatusBar = new TStatusBar(this);
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    // Panel 0 shows the text memo's caret place, panel 1 shows the script's, and panel 2 is left
    // empty.
    for (int w : {100, 100, 50}) StatusBar->Panels()->Add()->SetWidth(w);

    ScriptPanel = new TPanel(this);
    ScriptPanel->SetParent(this);
    ScriptPanel->SetAlign(alBottom);
    ScriptPanel->SetHeight(178);
    ScriptPanel->SetCaption("");
    ErrorPanel = new TPanel(this);
    ErrorPanel->SetName("ErrorPanel");
    ErrorPanel->SetParent(ScriptPanel);
    ErrorPanel->SetAlign(alBottom);
    ErrorPanel->SetHeight(17);
    ErrorPanel->SetAlignment(taLeftJustify);
    ErrorPanel->SetColor(clMaroon);
    ErrorPanel->Font()->SetColor(clWhite);
    ErrorPanel->SetVisible(false);
    ScriptMemo = new TMemo(this);
    ScriptMemo->SetName("ScriptMemo");
    ScriptMemo->SetParent(ScriptPanel);
    ScriptMemo->SetAlign(alClient);
    ScriptMemo->SetWordWrap(false);
    ScriptMemo->SetScrollBars(ssVertical);
    ScriptMemo->SetWantTabs(true);

    Splitter = new TSplitter(this);
    Splitter->SetParent(this);
    Splitter->SetAlign(alBottom);
    Splitter->SetHeight(3);

    MemoPanel = new TPanel(this);
    MemoPanel->SetParent(this);
    MemoPanel->SetAlign(alClient);
    MemoPanel->SetCaption("");
    M1 = new TMemo(this);
    M1->SetName("M1");
    M1->SetParent(MemoPanel);
    M1->SetAlign(alClient);
    M1->SetScrollBars(ssVertical);

    // Entering a memo makes it the target of the toolbar and the key commands. Key and mouse
    // releases refresh the caret place after it has moved.
    for (TMemo* m : {M1, ScriptMemo}) {
        m->OnEnter = [this, m](TObject*) { ActiveMemo = m; };
        m->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { memoKeyDown(s, k, sh); };
        m->OnKeyUp = [this, m](TObject*, Word&, TShiftState) { updateStatus(m); };
        m->OnMouseUp = [this, m](TObject*, TMouseButton, TShiftState, int, int) { updateStatus(m); };
    }
    ActiveMemo = M1;
    // Any resize hides the error strip, because the error's position may no longer match.
    OnResize = [this](TObject*) { ErrorPanel->SetVisible(false); };

    TRegIniFile ini(RMRegRootKey);
    // Word wrap defaults to on, and the destructor saves it back, so the choice outlives the form.
    BtnWordWrap->SetDown(ini.ReadBool("Form\\TRMEditorForm", "WordWrap", true));
    // A starting guess for the splitter. ShowEditor sizes the script pane as ClientHeight -
    // splitterPos_ - 2, at least 40; for example, client 430 and position 230 give 198.
    splitterPos_ = Height() / 2;
}

TRMEditorForm::~TRMEditorForm() {
    TRegIniFile ini(RMRegRootKey);
    ini.WriteBool("Form\\TRMEditorForm", "WordWrap", BtnWordWrap->Down());
}

int TRMEditorForm::ShowEditor(TRMView* view) {
    if (!view) return mrCancel;
    scriptMode_ = false;
    // Views flagged text-only skip the bracket check of their text.
    checkText_ = !(view->Flags & flTextOnly);
    report_ = view->Parent ? view->Parent->Report : nullptr;
    MemoPanel->SetVisible(true);
    Splitter->SetVisible(true);
    ScriptPanel->SetAlign(alBottom);
    ScriptPanel->SetHeight(std::max(40, ClientHeight() - splitterPos_ - 2));
    ScriptPanel->SetVisible(true);
    ErrorPanel->SetVisible(false);
    M1->SetWordWrap(BtnWordWrap->Down());
    SetLines(M1, view->Memo);
    // An empty script is shown as the begin/end template, so it can be recognised on OK.
    SetLines(ScriptMemo, Blank(view->OnBeforePrint) ? TRMLines{"begin", "  ", "end"} : view->OnBeforePrint);

    TRegIniFile ini(RMRegRootKey);
    M1->Font()->SetName(ini.ReadString(DesignerSection(), "TextFontName", "Arial"));
    M1->Font()->SetSize(ini.ReadInteger(DesignerSection(), "TextFontSize", 10));
    ScriptMemo->Font()->SetName(ini.ReadString(DesignerSection(), "ScriptFontName", "Courier New"));
    ScriptMemo->Font()->SetSize(ini.ReadInteger(DesignerSection(), "ScriptFontSize", 10));
    // With UseDefaultFont on, a memo view's own font face replaces the saved text font, always at
    // size 10.
    if (auto* memo = dynamic_cast<TRMMemoView*>(view); memo && ini.ReadBool(DesignerSection(), "UseDefaultFont", true)) {
        M1->Font()->SetName(memo->Font.Name);
        M1->Font()->SetSize(10);
    }
    // Restriction bit 1 locks the text and bit 2 locks the script.
    M1->SetReadOnly(view->Restrictions & 1);
    ScriptMemo->SetReadOnly(view->Restrictions & 2);
    ActiveMemo = M1;
    M1->SetSelStart(0);
    M1->SetSelLength(0);
    // The third panel is restored, because script mode may have blanked the panels.
    if (StatusBar->Panels()->Count() < 3) StatusBar->Panels()->Add()->SetWidth(50);
    // OnShow is set on every call, so focus and the status line follow the current mode.
    OnShow = [this](TObject*) {
        M1->SetFocus();
        updateStatus(M1);
    };
    const int r = ShowModal();
    // The splitter place is kept for the next memo-mode opening.
    splitterPos_ = Splitter->Top();
    if (r == mrOk) {
        // The undo point is recorded before the view changes.
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
        M1->SetWordWrap(false);
        view->Memo = LinesOf(M1);
        const TRMLines script = LinesOf(ScriptMemo);
        // An untouched template clears any existing script instead of storing the template.
        if (IsEmptyScript(script)) {
            if (!Blank(view->OnBeforePrint)) view->OnBeforePrint.clear();
        } else {
            view->OnBeforePrint = script;
        }
    }
    return r;
}

int TRMEditorForm::ShowScriptEditor(TRMLines& script) {
    scriptMode_ = true;
    checkText_ = false;
    // The page's report is used, so the script check can see that report's functions.
    report_ = CurDesigner && CurDesigner->Page ? CurDesigner->Page->Report : nullptr;
    // The position is saved before the splitter is hidden, because script mode has no split.
    splitterPos_ = Splitter->Top();
    Splitter->SetVisible(false);
    ErrorPanel->SetVisible(false);
    M1->SetWordWrap(BtnWordWrap->Down());
    SetLines(ScriptMemo, Blank(script) ? TRMLines{"begin", "  ", "end"} : script);
    TRegIniFile ini(RMRegRootKey);
    ScriptMemo->Font()->SetName(ini.ReadString(DesignerSection(), "ScriptFontName", "Courier New"));
    ScriptMemo->Font()->SetSize(ini.ReadInteger(DesignerSection(), "ScriptFontSize", 10));
    MemoPanel->SetVisible(false);
    ScriptPanel->SetAlign(alClient);
    ScriptPanel->SetVisible(true);
    ActiveMemo = ScriptMemo;
    const TRMLines shown = LinesOf(ScriptMemo);
    // The caret goes to the start of the line after "begin": its units plus one for the break. For
    // "begin" that is 6.
    if (!shown.empty() && SameText(Trim(shown[0]), "begin"))
        ScriptMemo->SetSelStart(EditUnits(shown[0]) + 1);
    else
        ScriptMemo->SetSelStart(0);
    // The script's position is the first panel's; the others say nothing.
    for (int i = 1; i < StatusBar->Panels()->Count(); ++i) StatusBar->Panels()->Items(i)->SetText("");
    OnShow = [this](TObject*) {
        ScriptMemo->SetFocus();
        updateStatus(ScriptMemo);
    };
    const int r = ShowModal();
    if (r == mrOk) {
        if (CurDesigner) CurDesigner->RecordChangeForUndo();
        const TRMLines now = LinesOf(ScriptMemo);
        if (IsEmptyScript(now)) {
            // Clearing only a non-blank script leaves an already blank one untouched.
            if (!Blank(script)) script.clear();
        } else {
            script = now;
        }
    }
    return r;
}

void TRMEditorForm::okClick() {
    // Calls are checked against what the report serves: a name nothing
    // serves would otherwise be found only by a build. The text pane's
    // brackets are expressions too, and a build would stop at them.
    if (checkText_) {
        // The text is checked first, so its error is shown even if the script also has one.
        const std::string error = RMCheckText(report_, LinesOf(M1));
        if (!error.empty()) return refuse(M1, error);
    }
    // The script is checked in both modes, and only passing every check closes with OK.
    const std::string error = RMCheckScript(report_, LinesOf(ScriptMemo));
    if (!error.empty()) return refuse(ScriptMemo, error);
    SetModalResult(mrOk);
}

void TRMEditorForm::refuse(TMemo* memo, const std::string& error) {
    ErrorPanel->SetCaption(" " + error);
    ErrorPanel->SetVisible(true);
    int line = 1, column = 1;
    if (!RMReadScriptPlace(error, line, column)) line = column = 1;
    line = std::max(1, line);
    column = std::max(1, column);
    const TRMLines lines = LinesOf(memo);
    int pos = 0;
    for (int i = 0; i < line - 1 && i < int(lines.size()); ++i) pos += EditUnits(lines[size_t(i)]) + 1;
    // The column counts characters; the caret, the edit's units.
    if (line >= 1 && line <= int(lines.size())) {
        const std::string& text = lines[size_t(line - 1)];
        size_t at = 0;
        // The step moves column - 1 characters into the line, adding each one's units and stopping
        // at the line's end.
        for (int c = 1; c < column && at < text.size(); ++c) {
            size_t next = at + 1;
            while (next < text.size() && (uint8_t(text[next]) & 0xC0) == 0x80) ++next;
            pos += EditUnits(text.substr(at, next - at));
            at = next;
        }
    }
    memo->SetFocus();
    memo->SetSelStart(pos);
    memo->SetSelLength(0);
    updateStatus(memo);
}

void TRMEditorForm::memoKeyDown(TObject*, Word& key, TShiftState shift) {
    // Any key in a memo hides the error strip.
    ErrorPanel->SetVisible(false);
    // Only Ctrl exactly: Ctrl+Shift+A and similar pass through to the memo.
    const bool ctrlOnly = shift == TShiftState{ssCtrl};
    if (key == VK_INSERT && shift.Empty()) {
        insert(false);
        key = 0;
    } else if (ctrlOnly && key == 'A') {
        ActiveMemo->SelectAll();
        key = 0;
    } else if (ctrlOnly && key == 'X') {
        ActiveMemo->CutToClipboard();
        key = 0;
    } else if (ctrlOnly && (key == 'W' || key == VK_RETURN)) {
        key = 0;
        okClick();
    } else if (key == VK_ESCAPE || (ctrlOnly && key == 'Q')) {
        key = 0;
        SetModalResult(mrCancel);
    }
}

void TRMEditorForm::insert(bool expression) {
    if (!CurDesigner) return;
    // An empty result means the picker was cancelled, and nothing is inserted.
    const std::string text = expression ? CurDesigner->PickExpression("") : CurDesigner->PickDbField("");
    if (!text.empty()) ActiveMemo->SetSelText(text);
    ActiveMemo->SetFocus();
}

void TRMEditorForm::updateStatus(TMemo* memo) {
    const TRMLines lines = LinesOf(memo);
    const int caret = memo->SelStart();
    int line = 0, start = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int len = EditUnits(lines[i]) + 1;
        if (caret < start + len) break;
        start += len;
        ++line;
    }
    // A caret beyond the last line shows column 1.
    const int column = line < int(lines.size()) ? CharactersBefore(lines[size_t(line)], caret - start) : 0;
    const std::string text =
        RMLoadStr(45578) + std::to_string(line + 1) + RMLoadStr(45579) + std::to_string(column + 1);
    // The script's place goes to panel 0 in script mode and to panel 1 beside the text.
    const int panel = (scriptMode_ || memo == M1) ? 0 : 1;
    if (panel < StatusBar->Panels()->Count()) StatusBar->Panels()->Items(panel)->SetText(text);
}
