/*
 * Builds the two shared lists of named values that report scripts read. The constants list is
 * filled once, on the first call, from three tables of names and integers plus one text entry and
 * one null entry, and it is switched to sorted before anything is added. The variables list starts
 * empty. Each accessor returns a reference to one function-local static, so every caller works on
 * the same object and sees the others' changes.
 */
#include "report/script/RM_Variables.h"

#include <algorithm>

#include "Graphics.h"
#include "SysUtils.h"

// The lambda runs once, on the first call from any caller; the language guarantees that concurrent
// first calls still build the list a single time. Every later call returns the same object.
TRMVariables& RMGetConstants() {
    static TRMVariables list = [] {
        TRMVariables l;
        TRMVariables* c = &l;
        // Sorting is switched on before the first entry is added.
        c->SetSorted(true);
        struct Int {
            const char* Name;
            int Value;
        };
        // Each name is paired with the engine's colour value as an int. "clTransparent" is the one
        // entry whose name differs from its colour: it takes the value of clNone.
        static const Int colours[] = {
            {"clWhite", int(clWhite)},
            {"clBlack", int(clBlack)},
            {"clMaroon", int(clMaroon)},
            {"clGreen", int(clGreen)},
            {"clOlive", int(clOlive)},
            {"clNavy", int(clNavy)},
            {"clPurple", int(clPurple)},
            {"clTeal", int(clTeal)},
            {"clGray", int(clGray)},
            {"clSilver", int(clSilver)},
            {"clRed", int(clRed)},
            {"clLime", int(clLime)},
            {"clYellow", int(clYellow)},
            {"clBlue", int(clBlue)},
            {"clFuchsia", int(clFuchsia)},
            {"clAqua", int(clAqua)},
            {"clTransparent", int(clNone)},
        };
        for (auto& e : colours) c->SetVariable(e.Name, e.Value);
        static const char* const system[] = {
            "clScrollBar",   "clBackground",      "clActiveCaption", "clInactiveCaption",
            "clMenu",        "clWindow",          "clWindowFrame",   "clMenuText",
            "clWindowText",  "clCaptionText",     "clActiveBorder",  "clInactiveBorder",
            "clAppWorkSpace", "clHighlight",      "clHighlightText", "clBtnFace",
            "clBtnShadow",   "clGrayText",        "clBtnText",       "clInactiveCaptionText",
            "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",
            "clInfoBk",
        };
        // The index into the table is the argument to SystemColor, so the order of the names is
        // what binds them: "clScrollBar" gets SystemColor(0), "clMenu" gets SystemColor(4) and
        // "clInfoBk" gets SystemColor(24). Inserting or reordering a name shifts every later one.
        for (int i = 0; i < int(std::size(system)); ++i) c->SetVariable(system[i], int(SystemColor(i)));
        // Several groups reuse the same small numbers (rmtaLeftJustify, rmtlTop, mrNone and
        // psSolid are all 0), so a value only means something together with the property it is
        // given to. The font style and frame side entries are bit values that add up, for example
        // RMftLeft + RMftTop gives 12.
        static const Int others[] = {
            {"rmtaLeftJustify", 0}, {"rmtaRightJustify", 1}, {"rmtaCenterJustify", 2}, {"rmtaEuqalJustify", 3},
            {"rmtlTop", 0},         {"rmtlCenter", 1},       {"rmtlBottom", 2},        {"mrNone", 0},
            {"mrOk", 1},            {"mrCancel", 2},         {"mrYes", 6},             {"mrNo", 7},
            {"fsBold", 2},          {"fsItalic", 1},         {"fsUnderline", 4},       {"RMftNone", 0},
            {"RMftRight", 1},       {"RMftBottom", 2},       {"RMftLeft", 4},          {"RMftTop", 8},
            {"RMtaLeft", 0},        {"RMtaRight", 1},        {"RMtaCenter", 2},        {"RMtaVertical", 4},
            {"RMtaMiddle", 8},      {"RMtaDown", 16},        {"baNone", 0},            {"baLeft", 1},
            {"baRight", 2},         {"baCenter", 3},         {"baWidth", 4},           {"baBottom", 5},
            {"psSolid", 0},         {"psDash", 1},           {"psDot", 2},             {"psDashDot", 3},
            {"psDashDotDot", 4},    {"psDouble", 7},         {"rbFirst", 0},           {"rbCurrent", 1},
            {"rbDefault", 2},       {"reLast", 0},           {"reCurrent", 1},         {"reCount", 2},
            {"reDefault", 3},       {"mb_Ok", 0},            {"mb_OkCancel", 1},       {"mb_YesNo", 4},
            {"mb_YesNoCancel", 3},  {"mb_IconError", 16},    {"mb_IconQuestion", 32},  {"mb_IconInformation", 64},
            {"mb_IconWarning", 48},
        };
        for (auto& e : others) c->SetVariable(e.Name, e.Value);
        // The only text value in the list: carriage return followed by line feed. Null holds the
        // library's null value rather than a number.
        c->SetVariable("CRLF", std::string("\r\n"));
        c->SetVariable("Null", Null());
        // The filled local becomes the static list; c was only a pointer to it for the additions.
        return l;
    }();
    return list;
}

// Starts empty on the first call and is never filled here. Unlike the constants, it is not
// switched to sorted.
TRMVariables& RMVariables() {
    static TRMVariables list;
    return list;
}
