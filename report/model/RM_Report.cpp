/*
 * Holds a report's data sources, its design and built pages, and the text and function machinery
 * its expressions use. Data sets register themselves in one shared list that name lookups search,
 * and masters carry their details along through First, Next and Prior. TRMReport expands bracketed
 * expressions in texts through its Parser, whose callbacks it sets up. It reads and writes
 * designs, templates and built-page files, and sets CurReport and the stream-version globals that
 * the page and object readers consult. TRMEMFPages holds built pages as byte streams, packed when
 * long, and unpacks them into page objects only to draw, edit or hit-test them.
 */
#include "report/model/RM_Report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>

#include "BuildCeilings.h"
#include "Deflate.h"
#include "Dialogs.h"
#include "ExpressionFaults.h"
#include "ScriptSyntax.h"
#include "Forms.h"
#include "Printers.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Utils.h"
#include "report/script/RM_FuncLib.h"

// Factory that DesignReport and EditPreparedPage call to make a designer. When it is unset,
// DesignReport returns 2 and EditPreparedPage returns false.
TRMDesignerFactory RMDesignerClass;
// The designer being shown. It is set around ShowModal and put back afterwards, so a nested
// designer restores the outer one.
TRMReportDesigner* CurDesigner = nullptr;
bool RMShowBandTitles = false;
TDateTime RMReportDate, RMReportTime, RMReportDateTime;

namespace {
// Signatures written after the version bytes. Readers compare them whole to tell a design, a
// template and a built-page file apart, and each reader expects one only from the revision that
// first wrote it.
const char* const kReportSig = "VodidiVerovev Report File\x1A";
const char* const kTemplateSig = "VodidiVerovev Template File\x1A";
const char* const kPreparedSig = "VodidiVerovev Prepared Report File\x1A";

// Every live TRMDataset in construction order: constructors add to it, destructors remove from it,
// and Find and IsFieldOfOwned search it. Being a function-local static, it exists before the first
// data set is built.
std::vector<TRMDataset*>& datasets() {
    static std::vector<TRMDataset*> v;
    return v;
}
} // namespace

// ---------------------------------------------------------------- data sets

TRMDataset::TRMDataset(TComponent* owner) : TComponent(owner) { datasets().push_back(this); }
// Unhooks both ways before the set goes: it leaves its master's detail list, and each detail's
// master pointer is cleared. Neither side is left pointing at a destroyed set.
TRMDataset::~TRMDataset() {
    SetMasterDataset(nullptr);
    for (TRMDataset* d : details_) d->master_ = nullptr;
    auto& v = datasets();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Keeps master_ and the master's details_ in step: the set leaves its old master's list before
// joining the new one. Choosing itself or the current master changes nothing, so no set appears
// twice in one list. nullptr just detaches it.
void TRMDataset::SetMasterDataset(TRMDataset* master) {
    if (master == this || master == master_) return;
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    if (master_) master_->details_.push_back(this);
}

// Looks first among sets of the given owner. Then one walk over all sets returns the first whose
// name is the whole text, or, for a dotted name, one matching the part after the last dot whose
// owner is named by the part before it. For 'A.B.C' the owner part is 'A.B'. Case is ignored
// throughout, and registration order decides between equal matches.
TRMDataset* TRMDataset::Find(const std::string& name, TComponent* owner) {
    std::string n = Trim(name);
    size_t dot = n.rfind('.');
    if (owner)
        for (TRMDataset* d : datasets())
            if (d->Owner() == owner && SameText(d->Name(), n)) return d;
    for (TRMDataset* d : datasets()) {
        if (SameText(d->Name(), n)) return d;
        if (dot != std::string::npos && d->Owner() && SameText(d->Name(), n.substr(dot + 1)) &&
            SameText(d->Owner()->Name(), n.substr(0, dot)))
            return d;
    }
    return nullptr;
}

// True when any set of this owner has a field with the given name, after trimming and removing
// quotes, case ignored. With no owner the answer is false.
bool TRMDataset::IsFieldOfOwned(const std::string& field, TComponent* owner) {
    const std::string f = RMRemoveQuotes(Trim(field));
    if (!owner) return false;
    for (TRMDataset* d : datasets())
        if (d->Owner() == owner)
            for (const std::string& name : d->FieldNames())
                if (SameText(name, f)) return true;
    return false;
}

// A name that is a whole number starting with 1 to 9, such as '25', yields a new TRMCountDataset
// of that count; the caller owns it through created. '0' or '05' falls through to the name lookup,
// as do all other names.
TRMDataset* RMFindDataSet(const std::string& name, TComponent* owner, std::unique_ptr<TRMDataset>& created) {
    std::string n = Trim(name);
    int count;
    if (!n.empty() && n[0] >= '1' && n[0] <= '9' && TryStrToInt(n, count)) {
        created = std::make_unique<TRMCountDataset>(count);
        return created.get();
    }
    return TRMDataset::Find(n, owner);
}

// Resets the record number and moves the source to its first record. Every detail then moves to
// its own first record, so details follow the master before OnFirst runs. A count range of zero or
// less is empty from the start.
void TRMDataset::First() {
    recNo_ = 0;
    rawFirst();
    for (TRMDataset* d : details_) d->First();
    if (OnFirst) OnFirst();
    eof_ = rawEof();
    if (RangeEnd == reCount && RangeEndCount <= 0) eof_ = true;
}
// A count range stops once recNo_ reaches RangeEndCount, without moving the source. With
// RangeEndCount 3, records 0, 1 and 2 are visited, and the third Next sets eof_. A current-record
// range also stops before moving, when atRangeEnd says so. Otherwise the source and each detail
// advance.
void TRMDataset::Next() {
    if (eof_) return;
    ++recNo_;
    if (RangeEnd == reCount && recNo_ >= RangeEndCount) {
        eof_ = true;
        return;
    }
    if (RangeEnd == reCurrent && atRangeEnd()) {
        eof_ = true;
        return;
    }
    rawNext();
    for (TRMDataset* d : details_) d->Next();
    if (OnNext) OnNext();
    eof_ = rawEof();
}
// Steps the source and the details back. recNo_ stays at 0 on the first record. eof_ is cleared,
// since a step back leaves the end.
void TRMDataset::Prior() {
    if (recNo_ > 0) --recNo_;
    rawPrior();
    for (TRMDataset* d : details_) d->Prior();
    if (OnPrior) OnPrior();
    eof_ = false;
}
// A set at its end stays at its end. Otherwise OnCheckEOF, when set, decides alone from a starting
// false, so it can end a walk early.
bool TRMDataset::Eof() {
    if (eof_ || !OnCheckEOF) return eof_;
    bool eof = false;
    OnCheckEOF(eof);
    return eof;
}

TRMDBDataSet::TRMDBDataSet(TComponent* owner) : TRMDataset(owner) {}

// Drops the pointer to a data set or source being freed, so table() never returns a freed one.
void TRMDBDataSet::Notification(TComponent* component, TOperation operation) {
    TRMDataset::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == dataSet_) dataSet_ = nullptr;
    if (component == dataSource_) dataSource_ = nullptr;
}

// Takes a direct data set and drops any data source, since table() prefers the source's set. The
// free notification moves with the pointer.
void TRMDBDataSet::SetDataSet(TDataSet* ds) {
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    dataSet_ = ds;
    if (dataSet_) dataSet_->FreeNotification(this);
    SetDataSource(nullptr);
}

// Setting a source clears the direct data set. Setting nullptr leaves dataSet_ as it was, so
// table() falls back to it.
void TRMDBDataSet::SetDataSource(TDataSource* ds) {
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
    dataSource_ = ds;
    if (!ds) return;
    ds->FreeNotification(this);
    if (dataSet_) dataSet_->RemoveFreeNotification(this);
    dataSet_ = nullptr;
}

// The source's data set when the source has one, else the direct set. May be null.
TDataSet* TRMDBDataSet::table() const {
    return dataSource_ && dataSource_->DataSet() ? dataSource_->DataSet() : dataSet_;
}

// Like table(), but a set with neither a source nor a data set raises EDSError naming this set.
TDataSet* TRMDBDataSet::GetSourceDataSet() const {
    if (TDataSet* t = table()) return t;
    throw EDSError("Unable to open dataset " + Name());
}

// Opens the table when OpenDataSource asks, keeps the current record as start_, and disables the
// table's controls; Exit undoes each step. start_ is empty when the table is not active, and First
// and atRangeEnd read an empty start_ as no mark.
void TRMDBDataSet::Init() {
    TDataSet* t = GetSourceDataSet();
    if (OpenDataSource) {
        if (!t->Active()) t->Open();
        if (OnOpen) OnOpen();
    }
    start_ = t->Active() ? t->GetBookmark() : TBookmark();
    t->DisableControls();
    disabled_ = true;
}

// Pairs with Init. It returns to start_, re-enables controls only if Init disabled them, runs
// OnClose, and closes the table when CloseDataSource asks. With no table it returns at once and
// leaves start_ and disabled_ as they were.
void TRMDBDataSet::Exit() {
    TDataSet* t = table();
    if (!t) return;
    // Back to where the list stood, whatever the range walked.
    if (t->Active() && !start_.empty() && t->BookmarkValid(start_)) t->GotoBookmark(start_);
    start_.clear();
    if (disabled_) t->EnableControls();
    disabled_ = false;
    if (OnClose) OnClose();
    if (CloseDataSource) t->Close();
}

// A range beginning at the current record starts at the bookmark Init took rather than at the
// table's first row. Details and OnFirst follow as in the base First. Without a bookmark, the base
// First runs.
void TRMDBDataSet::First() {
    TDataSet* t = table();
    if (t && RangeBegin == rbCurrent && !start_.empty()) {
        recNo_ = 0;
        t->GotoBookmark(start_);
        for (TRMDataset* d : Details()) d->First();
        if (OnFirst) OnFirst();
        eof_ = t->Eof() || t->IsEmpty();
        return;
    }
    TRMDataset::First();
}

// Moves the underlying table directly, bypassing recNo_, eof_ and the details, and returns what
// the table reports.
int TRMDBDataSet::MoveBy(int distance) {
    TDataSet* t = GetSourceDataSet();
    return t->MoveBy(distance);
}

// No table, a closed table or an empty one all count as ended, so a walk over them yields no
// records.
bool TRMDBDataSet::rawEof() {
    TDataSet* t = table();
    return !t || !t->Active() || t->Eof() || t->IsEmpty();
}
void TRMDBDataSet::rawFirst() {
    if (TDataSet* t = table()) t->First();
}
void TRMDBDataSet::rawNext() {
    if (TDataSet* t = table()) t->Next();
}
void TRMDBDataSet::rawPrior() {
    if (TDataSet* t = table()) t->Prior();
}
// Next checks this before moving. With the range beginning at the first row and the mark on row 3,
// rows 1, 2 and 3 are visited. With the walk starting on the marked row itself, the first Next
// ends it, and only that row is visited. With no table or no mark, the range ends at once.
bool TRMDBDataSet::atRangeEnd() {
    TDataSet* t = table();
    return !t || start_.empty() || RMIsSameRecord(t, t->GetBookmark(), start_);
}

// A missing table or field gives an empty Variant. A null field value is returned as an empty
// string rather than as a null.
Variant TRMDBDataSet::FieldValue(const std::string& field) {
    TDataSet* t = table();
    if (!t) return Variant();
    TField* fd = t->FindField(RMRemoveQuotes(field));
    if (!fd) return Variant();
    Variant v = fd->Value();
    return VarIsNull(v) ? Variant(std::string()) : v;
}

// Field names in the table's field order. Empty when there is no table.
std::vector<std::string> TRMDBDataSet::FieldNames() {
    std::vector<std::string> r;
    if (TDataSet* t = table())
        for (int i = 0; i < t->FieldCount(); ++i) r.push_back(t->Fields()[i]->FieldName());
    return r;
}

// ---------------------------------------------------------------- page lists

std::vector<int> RMParsePageList(const std::string& text, int count) {
    // Strips spaces and tabs, then reads comma-separated items, each a page or a range 'a-b'. With
    // count 10, '8, 2-4,3' gives 2, 3, 4 and 8. An empty text means every page. Numbers outside
    // 1..count are dropped, and a range whose start exceeds its end selects nothing.
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t') t += c;
    std::vector<int> out;
    if (t.empty()) {
        for (int i = 1; i <= count; ++i) out.push_back(i);
        return out;
    }
    // "3-" runs to the last page.
    if (t.back() == '-') t += std::to_string(count);
    // The items name a set of pages: they print in page order, each once,
    // whatever order the list names them in.
    std::vector<bool> chosen(size_t(std::max(count, 0)) + 1, false);
    size_t from = 0;
    // The <= lets an empty last item, such as one after a trailing comma, be read and skipped.
    // Only then does from pass the size.
    while (from <= t.size()) {
        size_t comma = t.find(',', from);
        if (comma == std::string::npos) comma = t.size();
        const std::string part = t.substr(from, comma - from);
        from = comma + 1;
        if (part.empty()) continue;
        // The search starts at 1 so that a leading '-' belongs to the number. '-3' is then one
        // item below 1 and is dropped, rather than read as a range.
        const size_t dash = part.find('-', 1);
        long long a, b;
        if (dash == std::string::npos)
            a = b = StrToInt64(part);
        else {
            a = StrToInt64(part.substr(0, dash));
            b = StrToInt64(part.substr(dash + 1));
        }
        // Ends are clamped to 1..count, so '0-99' with count 5 marks pages 1 to 5. 64-bit ends
        // keep large numbers from overflowing the int page range.
        for (long long i = std::max<long long>(a, 1); i <= std::min<long long>(b, count); ++i) chosen[size_t(i)] = true;
    }
    // Reading the flags in index order gives ascending output with no duplicates.
    for (int i = 1; i <= count; ++i)
        if (chosen[size_t(i)]) out.push_back(i);
    return out;
}

// ---------------------------------------------------------------- report

TRMReport::TRMReport(TComponent* owner) : TComponent(owner) {
    // A name the parser cannot resolve raises only while strictNames_ is raised, as
    // ExpandVariables does around each bracketed expression. Otherwise the empty Variant is
    // returned.
    Parser.OnGetValue = [this](const std::string& n, bool bracketed) {
        Variant v;
        // Blank rows print their texts with no record behind them.
        if (!getValue(n, bracketed, v) && strictNames_ > 0 && !RMNoDataMode) throw ERMUnknownName(n);
        return v;
    };
    // Functions go to doFunction, which returns whether it handled the call.
    Parser.OnFunction = [this](const TRMFuncCall& c, Variant& r) { return doFunction(c, r); };
    // GETCONTROLPROPVALUE looks for controls under the report's window.
    Parser.Owner = owner;
    // Constants for the two page orientations, so expressions can name them.
    RMGetConstants().SetVariable("poPortrait", 0);
    RMGetConstants().SetVariable("poLandscape", 1);
    // Starts with the one-page design NewReport makes.
    NewReport();
}

// Only the free notification needs undoing; the report does not delete its data set.
TRMReport::~TRMReport() {
    if (dataset_) dataset_->RemoveFreeNotification(this);
}

// Moves the free notification with the pointer, so Notification can clear dataset_ when the set is
// freed.
void TRMReport::SetDataset(TRMDataset* d) {
    if (dataset_ == d) return;
    if (dataset_) dataset_->RemoveFreeNotification(this);
    dataset_ = d;
    if (d) d->FreeNotification(this);
}

void TRMReport::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == dataset_) dataset_ = nullptr;
}

// Resets to one page named 'Page1', with empty info and dictionary and an unmodified state.
// DefaultDictionaryFile is then loaded when set.
void TRMReport::NewReport() {
    Pages.Clear();
    Dictionary.Clear();
    ReportInfo = {};
    DoublePass = false;
    Pages.Add()->Name = "Page1";
    FileName = "Untitled";
    Modified = false;
    if (!DefaultDictionaryFile.empty()) Dictionary.LoadFromFile(DefaultDictionaryFile);
}

// Searches the pages in order and returns the first object with this name, or null.
TRMView* TRMReport::FindObject(const std::string& name) const {
    for (int i = 0; i < Pages.Count(); ++i)
        if (TRMView* v = Pages[i]->FindObject(name)) return v;
    return nullptr;
}

// Evaluates through the report's Parser, so names and functions resolve through getValue and
// doFunction.
Variant TRMReport::Calc(const std::string& expr) { return Parser.Calc(expr); }

namespace {
// A text as ExpandVariables reads it: plain runs, and the bracketed
// expressions with what their format suffix (" #N0.00") says. Read once per
// text and kept: a built list expands the same few texts in every row.
struct TRMTextPiece {
    std::string Text;       // the plain run, or the expression
    bool IsExpr = false;
    bool Open = false;      // an expression whose "[" never closes
    bool HasSuffix = false; // a " #..." suffix gives the format text
    bool SetsCode = false;  // ... and its letter the format kind
    // The format kind the suffix's letter gives. 0 when the suffix names none.
    int Code = 0;
    // The format text the suffix gives.
    std::string FormatText;
};
using TRMTextPieces = std::vector<TRMTextPiece>;

// Walks the text once. '\[' becomes a literal '[' in the plain run. Each other '[' starts an
// expression running to its matching ']', found by RMClosingBracket with nesting and quotes
// counted. 'Total: [Sum] kg' gives the plain 'Total: ', one expression piece 'Sum', and the plain
// ' kg'.
TRMTextPieces splitText(const std::string& text) {
    TRMTextPieces pieces;
    std::string plain;
    // Flushes the pending plain run as a piece. An empty run adds nothing, so two expressions side
    // by side leave no empty piece between them.
    auto endPlain = [&] {
        if (plain.empty()) return;
        pieces.push_back({std::move(plain)});
        plain.clear();
    };
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '[') {
            plain += '[';
            i += 2;
            continue;
        }
        if (c != '[') {
            plain += c;
            ++i;
            continue;
        }
        // An unclosed bracket yields npos, clamped to the text size so the slice and the step past
        // it stay in range.
        const size_t j = std::min(RMClosingBracket(text, i), text.size());
        endPlain();
        TRMTextPiece e;
        e.IsExpr = true;
        // A "[" that never closes printed as the text it is, an
        // expression in it no one saw computed.
        e.Open = j >= text.size();
        e.Text = text.substr(i + 1, e.Open ? std::string::npos : j - i - 1);
        const int none = 0;
        e.Code = none;
        // Code starts at 0 and changes only when the suffix names a kind. SetsCode records that,
        // so a suffix with no letter still takes the view's kind while giving its own format text.
        e.HasSuffix = RMSplitFormatSuffix(e.Text, e.Code, e.FormatText);
        e.SetsCode = e.HasSuffix && e.Code != none;
        pieces.push_back(std::move(e));
        // For an open bracket, j is the text size, so the loop ends and the rest of the text
        // belongs to this expression.
        i = j + 1;
    }
    endPlain();
    return pieces;
}

// Expansions under way: an expression may expand other texts, and the
// pieces an outer one walks must stay.
thread_local int expanding = 0;

// Returns pieces from a per-thread cache keyed by the whole text. The returned reference survives
// later inserts, since unordered_map keeps its elements in place, but not a clear. That is why the
// cache is cleared only when no expansion on this thread is under way.
const TRMTextPieces& textPieces(const std::string& text) {
    thread_local std::unordered_map<std::string, TRMTextPieces> kept;
    auto it = kept.find(text);
    if (it != kept.end()) return it->second;
    // Texts a program makes up as it goes would pile up without end.
    if (kept.size() >= 4096 && expanding == 0) kept.clear();
    return kept.emplace(text, splitText(text)).first->second;
}
} // namespace

// Replaces each bracketed expression with its computed, formatted value and keeps the plain runs.
// curView_ is this view for the duration, so expressions that ask for the current object see it.
// The outer view comes back on every exit. A text with no '[' is returned unchanged.
std::string TRMReport::ExpandVariables(const std::string& text, TRMView* view) {
    TRMView* wasView = std::exchange(curView_, view);
    ScopeExit restoreView([&] { curView_ = wasView; });
    if (text.find('[') == std::string::npos) return text;
    const TRMTextPieces& kept = textPieces(text);
    // Counted after the lookup, so a cache clear can happen only between top-level expansions,
    // never under a list that an outer call is still walking.
    ++expanding;
    ScopeExit done([] { --expanding; });
    std::string out;
    static const std::string noFormat;
    // A value repeated in the text ("[S][S]...") grows it past what any
    // one value may be: the text as it grows counts against the ceiling.
    auto append = [&out](const std::string& t) {
        RMCheckTextSize(double(out.size()) + double(t.size()));
        out += t;
    };
    for (size_t k = 0; k < kept.size(); ++k) {
        const TRMTextPiece& p = kept[k];
        if (!p.IsExpr) {
            append(p.Text);
            continue;
        }
        Variant v;
        try {
            // "[ ]" computes nothing: printed as 0 it looked like a value.
            if (p.Open) throw ERMExpressionError(ScriptSyntax::UnclosedBracket(p.Text, {RMFunctionArity, {}, {}, false}));
            if (std::all_of(p.Text.begin(), p.Text.end(), [](char c) { return uint8_t(c) <= ' '; }))
                throw ERMExpressionError(ExpressionFaults::EmptyBrackets());
            // Unknown names are errors only inside this expression. The counter drops again
            // whether Calc returns or throws.
            ++strictNames_;
            ScopeExit lenient([this] { --strictNames_; });
            v = Calc(p.Text);
        } catch (const Exception& e) {
            RMDataSetError(this, e.Message, view);
            v = Null();
        }
        // The last value computed is kept, Null after a failure included.
        currentValue_ = v;
        // A hide-zeros view drops the piece entirely, so '[Qty]' with Qty 0 adds nothing. Non-zero
        // numbers and non-numbers still print.
        if (view && (view->Flags & flHideZeros) && RMIsNumber(v) && v.AsDouble() == 0) continue;
        // The suffix wins over the view: its kind only when it names one, its format text whenever
        // it is present. With no view, the defaults are kind 0 and an empty format text.
        const int code = p.SetsCode ? p.Code : view ? view->FormatCode : 0;
        const std::string& ftext = p.HasSuffix ? p.FormatText : view ? view->FormatText : noFormat;
        append(RMFormatValue(v, code, ftext));
    }
    return out;
}

// ---------------------------------------------------------------- files

void TRMReport::writeBody(TStream& s) {
    // Writes the part that designs and templates share, in this order: info strings, options,
    // printer name, each page after a 255 marker, then each object with its type, page index and
    // an end field, and last the dictionary after 252. readBody reads them back in the same order.
    for (auto* t :
         {&ReportInfo.Title, &ReportInfo.Author, &ReportInfo.Company, &ReportInfo.CopyRight, &ReportInfo.Comment})
        RMWriteString(s, *t);
    // A byte readBody reads and discards from version 32 on.
    RMWriteByte(s, 0);
    RMWriteBoolean(s, PrintVisibleDefault);
    RMWriteWordBool(s, DoublePass);
    std::string pn = PrinterName;
    // An empty printer name, and two other spellings of the default and virtual printers, are
    // stored as 'Default Printer' and 'Virtual Printer'.
    if (pn.empty() || SameText(pn, "默认打印机")) pn = "Default Printer";
    if (SameText(pn, "虚拟打印机")) pn = "Virtual Printer";
    RMWriteString(s, pn);
    for (int i = 0; i < Pages.Count(); ++i) {
        RMWriteByte(s, 255);
        Pages[i]->SaveToStream(s);
    }
    for (int i = 0; i < Pages.Count(); ++i)
        for (auto& o : Pages[i]->Objects) {
            RMWriteByte(s, o->ObjectType);
            // Add-in objects also carry their class name, so the reader can make the right kind.
            if (o->ObjectType == rmgtAddIn) RMWriteString(s, o->ClassName());
            RMWriteByte(s, uint8_t(i));
            // The end field is reserved here and patched once the object is written, so a reader
            // that cannot make the object can jump past it.
            int64_t at = RMReserveEnd(s);
            o->SaveToStream(s);
            RMPatchEnd(s, at);
        }
    RMWriteByte(s, 252);
    Dictionary.SaveToStream(s);
}

// Writes the header (version, two sub-version bytes, signature, print options), then the body.
// CurReport points at this report while objects write, and is put back even on an exception.
// SubVersion2 of 11 makes the reader take the PrintPagePerPage byte, which it reads only when
// SubVersion2 exceeds 10.
void TRMReport::SaveToStream(TStream& s) {
    TRMReport* wasReport = std::exchange(CurReport, this);
    ScopeExit restoreReport([&] { CurReport = wasReport; });
    RMStreamVersion = RMCurrentVersion;
    SubVersion1 = 0;
    SubVersion2 = 11;
    RMWriteByte(s, RMCurrentVersion);
    RMWriteByte(s, SubVersion1);
    RMWriteByte(s, SubVersion2);
    RMWriteString(s, kReportSig);
    RMWriteBoolean(s, PrintBackColor);
    RMWriteInteger(s, PrintOffsetTop);
    RMWriteInteger(s, PrintOffsetLeft);
    RMWriteBoolean(s, PrintPagePerPage);
    writeBody(s);
}

// Streams of older versions keep object coordinates in the old unit;
// they are converted once, on reading.
// A damaged stream's coordinates may be any integers: results stop at the
// ends of the int range instead of overflowing.
static int saturated(double v) {
    // 3e10 becomes INT_MAX and -3e10 becomes INT_MIN.
    return int(std::clamp(v, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}
// Scales by 50/18 and then by 96/254, rounding after each step. 18 old units become 50, then
// 50*96/254 = 18.9, which rounds to 19 pixels.
static int oldUnitToPixels(int64_t a) { return saturated(std::round(std::nearbyint(double(a) * 50.0 / 18.0) * 96.0 / 254.0)); }

// Converts the right and bottom edges as points rather than converting width and height, so edges
// that met before conversion still meet after. Widening to 64 bits keeps Left+Width from
// overflowing.
static void convertOldUnits(TRMView& o) {
    int r = oldUnitToPixels(int64_t(o.Left) + o.Width), bt = oldUnitToPixels(int64_t(o.Top) + o.Height);
    o.Left = oldUnitToPixels(o.Left);
    o.Top = oldUnitToPixels(o.Top);
    o.Width = saturated(double(r) - o.Left);
    o.Height = saturated(double(bt) - o.Top);
}

// An object's end field is where its record stops. A damaged one that
// points back (or nowhere) would make the loop read the same bytes for
// ever, so it must lie ahead of the field and inside the stream; 0 means
// "not written" and leaves the reader where the record ends.
static int32_t readObjectEnd(TStream& s) {
    int32_t end = RMReadInteger(s);
    if (end != 0 && (end < s.Position() || end > s.Size())) throw EReadError("读取数据出错");
    return end;
}

// Reads what writeBody wrote. The caller's RMStreamVersion V and loadRevision_ R decide which
// fields exist. Tagged records are read until the stream ends or a 253 marker: 255 is a page, 252
// or 254 the dictionary, and 0 to 10 an object. Any other tag is rejected.
void TRMReport::readBody(TStream& s) {
    const int V = RMStreamVersion;
    const int R = loadRevision_;
    // Read into the pages and objects there are, in their order: they are
    // the ones the stream was written from.
    const bool into = keepObjects_;
    // With keepObjects_ set, these track the next page and, per page, the next object to refill in
    // place.
    int nextPage = 0;
    std::vector<size_t> nextObject(size_t(Pages.Count()), 0);
    if (!into) Pages.Clear();
    Dictionary.Clear();
    ReportInfo = {};
    DoublePass = false;
    if (R > 4001)
        for (auto* t :
             {&ReportInfo.Title, &ReportInfo.Author, &ReportInfo.Company, &ReportInfo.CopyRight, &ReportInfo.Comment})
            *t = RMReadString(s);
    if (V >= 32) RMReadByte(s);
    PrintVisibleDefault = V >= 35 ? RMReadBoolean(s) : false;
    // Older revisions carry an extra word before DoublePass, read and dropped.
    if (R < 4101) RMReadWord(s);
    DoublePass = RMReadWordBool(s);
    PrinterName = RMReadVersionedString(s);
    // Each object the load cannot make is named in RMErrorText and
    // skipped; the rest of the file still loads.
    RMErrorFlag = false;
    RMErrorText.clear();
    while (s.Position() < s.Size()) {
        uint8_t b = RMReadByte(s);
        if (b == 255) {
            if (into) {
                if (nextPage >= Pages.Count()) throw EReadError("读取数据出错");
                Pages[nextPage++]->LoadFromStream(s, SubVersion2);
                continue;
            }
            Pages.Add()->LoadFromStream(s, SubVersion2);
            TRMPage* p = Pages[Pages.Count() - 1];
            // Pages from version 23 and before take the first name 'PageN', with N counted from 1,
            // that no earlier page has. The name read from the stream is replaced.
            if (V <= 23) {
                for (int n = 1; n <= 10000; ++n) {
                    std::string nm = "Page" + std::to_string(n);
                    bool used = false;
                    for (int k = 0; k < Pages.Count() - 1; ++k) used |= Pages[k]->Name == nm;
                    if (!used) {
                        p->Name = nm;
                        break;
                    }
                }
            }
        } else if (b == 252 || b == 254) {
            // 254 marks a dictionary read with no version, passed as -1. 252 marks one read with
            // the stream's version.
            Dictionary.LoadFromStream(s, b == 254 ? -1 : V);
        } else if (b == 253) {
            break;
        } else if (b > 10) {
            // A tag above 10 is neither an object type nor a marker, so the stream is not read as
            // a design.
            throw EReadError(RMLoadStr(47345));
        } else {
            int32_t end = 0;
            std::string cls;
            try {
                // Some add-in classes are read as others. Two lookup controls become
                // TRMDBLookupControl. The framed memo is made as a plain memo, and its extra eight
                // bytes are skipped after loading.
                if (b == rmgtAddIn) {
                    cls = RMReadVersionedString(s);
                    std::string u = UpperCase(cls);
                    if (u == "TRMBDELOOKUPCONTROL" || u == "TRMIBXLOOKUPCONTROL") cls = "TRMDBLookupControl";
                    if (u == "TRMFRAMEDMEMOVIEW") b = rmgtMemo;
                }
                uint8_t pageNo = RMReadByte(s);
                // From version 29, each object record carries its end offset, checked by
                // readObjectEnd.
                if (V > 28) end = readObjectEnd(s);
                // A page index beyond the pages read so far marks the record as damaged.
                if (pageNo >= Pages.Count()) throw EReadError("读取数据出错");
                if (into) {
                    auto& list = Pages[pageNo]->Objects;
                    size_t& k = nextObject[pageNo];
                    // Refilling demands an object of the same kind at the same position as when
                    // written. Anything else is treated as damage.
                    if (k >= list.size() || list[k]->ObjectType != b) throw EReadError("读取数据出错");
                    TRMView* o = list[k++].get();
                    o->LoadFromStream(s);
                    o->ForgetBuild();
                    // Jumping to the end field skips whatever the object's own reader left unread.
                    if (end) s.SetPosition(end);
                    continue;
                }
                auto o = RMCreateObject(b, cls);
                o->Parent = Pages[pageNo];
                o->LoadFromStream(s);
                if (SameText(cls, "TFRFRAMEDMEMOVIEW") || SameText(cls, "TRMFRAMEDMEMOVIEW")) {
                    char skip[8];
                    s.ReadBuffer(skip, 8);
                }
                Pages[pageNo]->Add(std::move(o));
                if (end) s.SetPosition(end);
            } catch (const EClassNotFound&) {
                if (V < 24) continue;
                if (end == 0) end = readObjectEnd(s);
                s.SetPosition(end);
            }
        }
    }
    // Streams before version 32, or with version times 100 plus SubVersion1 times 10 below 3810,
    // hold coordinates in the old unit. Version 37 with SubVersion1 0 gives 3700, so it converts.
    // Only pages of type 0 are converted.
    if (V < 32 || V * 100 + SubVersion1 * 10 < 3810) {
        for (int i = 0; i < Pages.Count(); ++i) {
            if (Pages[i]->PageType != 0) continue;
            for (auto& o : Pages[i]->Objects) convertOldUnits(*o);
        }
    }
    // Once every page and object has been read, each page a subreport names is marked, ignoring
    // indices outside the page list, and each object runs AfterLoad.
    for (int i = 0; i < Pages.Count(); ++i)
        for (auto& o : Pages[i]->Objects) {
            if (o->ObjectType == rmgtSubReport) {
                int sp = static_cast<TRMSubReportView*>(o.get())->SubPage;
                if (sp >= 0 && sp < Pages.Count()) Pages[sp]->IsSubReportPage = true;
            }
            o->AfterLoad();
        }
    // Missing classes are reported only after the rest has loaded, as one EClassNotFound carrying
    // the collected names. LoadFromStream counts that as a load.
    if (RMErrorFlag) throw EClassNotFound(RMErrorText);
}

// Reads the header, whose fields depend on the version byte, then the body. Versions up to 20 have
// no header: the stream is rewound and read as version 21. A version newer than this program's, or
// a wrong signature after revision 4101, shows a message and returns false. Missing object classes
// still return true.
bool TRMReport::LoadFromStream(TStream& s) {
    TRMReport* wasReport = std::exchange(CurReport, this);
    ScopeExit restoreReport([&] { CurReport = wasReport; });
    RMPreparedMode = false;
    Dictionary.Clear();
    LastError.clear();
    // Nothing left to read fails quietly, with no message and with LastError empty.
    if (s.Size() - s.Position() <= 0) return false;
    int64_t start = s.Position();
    try {
        uint8_t V = RMReadByte(s);
        SubVersion1 = SubVersion2 = 0;
        if (V <= 20) {
            V = 21;
            s.SetPosition(start);
            RMStreamVersion = 21;
            loadRevision_ = 2100;
        } else {
            if (V > RMCurrentVersion) {
                LastError = RMLoadStr(47345);
                Application->MessageBox(LastError, RMLoadStr(47206), MB_OK | MB_ICONERROR);
                return false;
            }
            RMStreamVersion = V;
            if (V >= 36) {
                SubVersion1 = RMReadByte(s);
                SubVersion2 = RMReadByte(s);
            }
            // The revision joins the three bytes into one number. Version 43 with sub-versions 1
            // and 1 gives 4311, the revision templates are read as.
            loadRevision_ = V * 100 + SubVersion1 * 10 + SubVersion2;
            const int R = loadRevision_;
            if (R > 4101 && RMReadString(s) != kReportSig) {
                RMErrorFlag = true;
                RMErrorText = "Not VodidiVerovev Report File!";
                LastError = RMLoadStr(47499);
                Application->MessageBox(LastError, RMLoadStr(47206), MB_OK | MB_ICONERROR);
                // A file of another kind leaves one empty page named 'Page1'.
                Pages.Clear();
                Pages.Add()->Name = "Page1";
                return false;
            }
            if (R > 4003) PrintBackColor = RMReadBoolean(s);
            if (R > 4099) {
                PrintOffsetTop = RMReadExtent(s);
                PrintOffsetLeft = RMReadExtent(s);
            }
            if (SubVersion2 > 10) PrintPagePerPage = RMReadByte(s) == 1;
        }
        readBody(s);
        RMStreamVersion = RMCurrentVersion;
        SaveReportOptions.LoadReportSetting(this);
        return true;
    } catch (const EClassNotFound& e) {
        LastError = "打开的报表包含以下本程序没有的组件:\r" + e.Message + "这些组件已略去。";
        BuildErrors.push_back(LastError);
        if (!quietLoad_) Application->MessageBox(LastError, RMLoadStr(47206), MB_OK | MB_ICONERROR);
        RMStreamVersion = RMCurrentVersion;
        SaveReportOptions.LoadReportSetting(this);
        return true; // everything else loaded
    } catch (const Exception& e) {
        LastError = RMLoadStr(47345);
        Application->MessageBox(LastError, RMLoadStr(47206), MB_OK | MB_ICONERROR);
        Pages.Clear();
        Pages.Add()->Name = "Page1";
        RMStreamVersion = RMCurrentVersion;
        return false;
    }
}

// A name with no extension that does not exist is tried with '.rmf'. FileName takes the resolved
// name even when the file is missing.
bool TRMReport::LoadFromFile(const std::string& fileName) {
    std::string f = fileName;
    if (!FileExists(f) && ExtractFileExt(f).empty()) f += ".rmf";
    FileName = f;
    if (!FileExists(f)) {
        LastError = "报表文件不存在：" + f;
        return false;
    }
    // A design is read whole: a file no design could be, a pipe or a
    // device, is refused before it is read, and one the memory cannot
    // hold says so, each in the box a damaged design gets.
    auto refuse = [&](const std::string& why) {
        LastError = "不能打开文件：" + f + "\r" + why;
        Application->MessageBox(LastError, RMLoadStr(47206), MB_OK | MB_ICONERROR);
        return false;
    };
    TMemoryStream m;
    std::string whyNot;
    // The whole file is read into memory, and is refused past BuildCeilings::MostFileBytes.
    if (!m.TryLoadFromFile(f, whyNot, BuildCeilings::MostFileBytes)) return refuse(whyNot);
    bool ok = false;
    try {
        ok = LoadFromStream(m);
    } catch (const std::bad_alloc&) {
        m.Clear();
        Pages.Clear();
        Pages.Add()->Name = "Page1";
        RMStreamVersion = RMCurrentVersion;
        return refuse(SFileOutOfMemory);
    }
    // Modified is cleared whether or not the load succeeded.
    Modified = false;
    return ok;
}

void TRMReport::SaveToFile(const std::string& fileName) {
    // Adds '.rmf' when the name has no extension. The design is written to memory first, so the
    // file is untouched if writing the design throws.
    std::string f = ExtractFileExt(fileName).empty() ? fileName + ".rmf" : fileName;
    TMemoryStream m;
    SaveToStream(m);
    m.SaveToFile(f);
    FileName = f;
    Modified = false;
}

// Writes the version, the template signature and the description, then a picture block with its
// end patched in, then the same body a design has. No sub-version bytes are written; LoadTemplate
// reads the body as revision 4311, the value loadRevision_ is set to here.
void TRMReport::SaveTemplate(const std::string& fileName, const TRMLines& description, const std::string& bmp) {
    TMemoryStream m;
    RMStreamVersion = RMCurrentVersion;
    RMWriteByte(m, RMCurrentVersion);
    RMWriteString(m, kTemplateSig);
    RMWriteMemo(m, description);
    int64_t at = RMReserveEnd(m);
    // A flag byte of 1 followed by the picture bytes, or a 0 alone. LoadTemplate takes the picture
    // only when the flag is 1 and bytes lie before the end field.
    if (bmp.empty())
        RMWriteByte(m, 0);
    else {
        RMWriteByte(m, 1);
        m.WriteBuffer(bmp);
    }
    RMPatchEnd(m, at);
    loadRevision_ = 4311;
    writeBody(m);
    m.SaveToFile(ExtractFileExt(fileName).empty() ? fileName + ".rmt" : fileName);
}

// Reads the description and the picture, and reads the design body only when loadReport is set.
// Either output pointer may be null, and that output is then skipped.
bool TRMReport::LoadTemplate(const std::string& fileName, TRMLines* description, std::string* bmp, bool loadReport) {
    std::string f = fileName;
    if (!FileExists(f) && ExtractFileExt(f).empty()) f += ".rmt";
    if (!FileExists(f)) return false;
    TMemoryStream m;
    if (std::string whyNot; !m.TryLoadFromFile(f, whyNot, BuildCeilings::MostFileBytes)) {
        LastError = "不能打开文件：" + f + "\r" + whyNot;
        return false;
    }
    try {
        RMStreamVersion = RMCurrentVersion;
        uint8_t v = RMReadByte(m);
        // A first byte under 10 means there is no version byte, so reading restarts at 0. Only
        // versions above 41 carry the signature.
        if (v < 10)
            m.SetPosition(0);
        else if (v > 41 && RMReadString(m) != kTemplateSig) {
            Application->MessageBox(RMLoadStr(47502), RMLoadStr(47206), MB_OK | MB_ICONERROR);
            return false;
        }
        TRMLines d = RMReadMemo(m);
        int32_t body = RMReadInteger(m);
        std::string pic;
        if (RMReadByte(m) == 1 && body > m.Position()) pic = RMReadBytes(m, body - m.Position());
        if (description) *description = d;
        if (bmp) *bmp = pic;
        if (loadReport) {
            // The picture block's end field is where the body starts.
            m.SetPosition(body);
            RMStreamVersion = RMCurrentVersion;
            SubVersion1 = 0;
            SubVersion2 = 11;
            loadRevision_ = 4311;
            readBody(m);
        }
        return true;
    } catch (const Exception& e) {
        LastError = e.Message;
        return false;
    }
}

// Loads into a separate TRMEMFPages and swaps it in only after every page has unpacked, so a
// damaged file never replaces the pages already held. On any refusal, keepOnRefusal keeps the old
// pages; otherwise they are cleared.
bool TRMReport::LoadPreparedReport(const std::string& fileName, bool keepOnRefusal) {
    LastError.clear();
    TRMEMFPages read(this);
    auto refuse = [&](const std::string& why) {
        if (!why.empty()) {
            LastError = "不能打开文件：" + fileName + "\r" + why;
            Application->MessageBox(LastError, RMLoadStr(47206), MB_OK | MB_ICONERROR);
        }
        if (!keepOnRefusal) EMFPages.Clear();
        return false;
    };
    std::string whyNot;
    TMemoryStream m;
    if (!m.TryLoadFromFile(fileName, whyNot, BuildCeilings::MostFileBytes)) return refuse(whyNot);
    // Each page is read through once: a page damaged past the file's
    // header would otherwise open and show an object type in English
    // where its objects should be.
    const bool wasFlagged = RMErrorFlag;
    const std::string wasText = RMErrorText;
    ScopeExit restoreErrors([&] {
        RMErrorFlag = wasFlagged;
        RMErrorText = wasText;
    });
    // A file within the bound may still be more than the memory holds.
    try {
        // A file of another kind has said so.
        if (!read.LoadFromStream(m)) return refuse(LastError.empty() ? "文件已损坏。" : "");
        // Once its pages are held, the file's bytes are no longer needed.
        m.Clear();
        for (int i = 0; i < read.Count(); ++i) {
            try {
                read.UnpackPage(i);
                // Each page is unpacked only to show that it reads, then freed, so at most one
                // page's objects are held at a time.
                read.FreeUnpacked(i);
            } catch (const Exception&) {
                return refuse("文件已损坏：第 " + std::to_string(i + 1) + " 页不能读出。");
            }
        }
    } catch (const std::bad_alloc&) {
        read.Clear();
        m.Clear();
        return refuse(SFileOutOfMemory);
    }
    EMFPages.Swap(read);
    CanRebuild = false;
    return true;
}

void TRMReport::SavePreparedReport(const std::string& fileName) {
    TMemoryStream m;
    // The printer name and print-visible default are copied into the built pages, so the file
    // carries the report's current values.
    EMFPages.PrinterName = PrinterName;
    EMFPages.PrintVisibleDefault = PrintVisibleDefault;
    EMFPages.SaveToStream(m);
    m.SaveToFile(fileName);
}

// Returns 2 when no designer can be made, else the dialog's result. While the designer shows,
// CurDesigner and CurReport point at it and at this report, and RMPreparedMode is off. All three
// are put back afterwards.
int TRMReport::DesignReport() {
    if (!RMDesignerClass) return 2;
    std::unique_ptr<TRMReportDesigner> d(RMDesignerClass(true));
    if (!d) return 2;
    // The designer edits the design, never built pages.
    TRMReportDesigner* was = CurDesigner;
    bool prepared = RMPreparedMode;
    CurDesigner = d.get();
    RMPreparedMode = false;
    TRMReport* wasReport = std::exchange(CurReport, this);
    ScopeExit restoreReport([&] { CurReport = wasReport; });
    int r = d->ShowModal();
    CurDesigner = was;
    RMPreparedMode = prepared;
    return r;
}

// Opens one built page in a designer: it unpacks the page and edits it modally. On OK, the edited
// objects are packed back into the page's stream and the report is marked modified. The unpacked
// objects are freed either way, so a cancel leaves the page as stored.
bool TRMReport::EditPreparedPage(int index) {
    if (!RMDesignerClass || index < 0 || index >= EMFPages.Count()) return false;
    std::unique_ptr<TRMReportDesigner> d(RMDesignerClass(false));
    if (!d) return false;
    TRMPage* p = EMFPages.UnpackPage(index);
    d->Page = p;
    d->PreparedPageNo = index;
    d->FromPreview = true;
    TRMReportDesigner* was = CurDesigner;
    bool prepared = RMPreparedMode;
    CurDesigner = d.get();
    RMPreparedMode = false;
    TRMReport* wasReport = std::exchange(CurReport, this);
    ScopeExit restoreReport([&] { CurReport = wasReport; });
    PageEditing = true;
    int r = d->ShowModal();
    PageEditing = false;
    CurDesigner = was;
    RMPreparedMode = prepared;
    if (r == mrOk) {
        EMFPages.PackPage(index);
        Modified = true;
    }
    EMFPages.FreeUnpacked(index);
    return r == mrOk;
}

// ---------------------------------------------------------------- built pages

void TRMEMFPages::Clear() {
    // Clears pages and background pictures. Printer name, print default and current page stay.
    pages_.clear();
    bk_.clear();
}

// Exchanges everything a load fills, report_ aside. After a successful LoadPreparedReport, this
// object holds the new pages and the old ones go with the temporary.
void TRMEMFPages::Swap(TRMEMFPages& other) {
    std::swap(pages_, other.pages_);
    std::swap(bk_, other.bk_);
    std::swap(PrinterName, other.PrinterName);
    std::swap(PrintVisibleDefault, other.PrintVisibleDefault);
    std::swap(CurPageNo, other.CurPageNo);
}

namespace {
// A packed page starts with a byte no version of the page bytes has, then
// its length as written (8 bytes), then the packed bytes.
constexpr char kPackedPage = char(0xFF);
constexpr size_t kPackedHead = 9;
// Below this a page is kept as written: packing would only add its head.
constexpr size_t kPackFrom = 64;
} // namespace

// A 1000-byte page becomes the marker byte, the length 1000 in eight little-endian bytes, then the
// deflated bytes. A 40-byte page is returned as it is.
std::string TRMEMFPages::PackBytes(std::string_view bytes) {
    if (bytes.size() < kPackFrom) return std::string(bytes);
    std::string packed = DeflateBytes(bytes);
    std::string out;
    out.reserve(kPackedHead + packed.size());
    out += kPackedPage;
    for (int i = 0; i < 8; ++i) out += char(uint64_t(bytes.size()) >> (8 * i));
    out += packed;
    return out;
}

// Bytes not starting with the marker are returned as stored, which covers short pages and empty
// ones. For packed pages, the length is rebuilt from the same eight little-endian bytes, and a
// head too short, a length too large or a failed inflation raises EReadError.
std::string TRMEMFPages::PageBytes(const std::string& stored) {
    if (stored.empty() || stored[0] != kPackedPage) return stored;
    if (stored.size() < kPackedHead) throw EReadError("读取数据出错");
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i) size |= uint64_t(uint8_t(stored[size_t(1 + i)])) << (8 * i);
    std::string out;
    if (size > stored.max_size() ||
        !InflateBytes(std::string_view(stored).substr(kPackedHead), size_t(size), out))
        throw EReadError("读取数据出错");
    return out;
}

void TRMEMFPages::Delete(int i) {
    // An index out of range is ignored.
    if (i >= 0 && i < Count()) pages_.erase(pages_.begin() + i);
}

// Starts a built page from the design page's paper. Paper sizes are stored divided by 100, the
// scale UnpackPage multiplies back. The stream holds only the version byte until objects are
// written. The design page number is kept as a byte for RegroupPagePerPage.
TRMEMFPageRec& TRMEMFPages::AddPage(TRMPage* p, int designPageNo) {
    auto r = std::make_unique<TRMEMFPageRec>();
    r->PaperSize = uint16_t(p->PaperSize);
    r->PaperWidth = p->PaperWidth / 100;
    r->PaperHeight = p->PaperHeight / 100;
    r->Orientation = p->Orientation;
    r->Bin = p->Bin;
    r->Margins = p->MarginRectPx();
    r->PageWidth = p->PaperWidthPx();
    r->PageHeight = p->PaperHeightPx();
    r->Stream = std::string(1, char(RMCurrentVersion));
    r->DesignPageNo = uint8_t(designPageNo);
    pages_.push_back(std::move(r));
    return *pages_.back();
}

// Interleaves built pages by design page: the first page of each design page in the order they
// first appeared, then each one's second page, and so on. Pages built as A1 A2 B1 B2 B3 become A1
// B1 A2 B2 B3. With a single design page the order is kept.
void TRMEMFPages::RegroupPagePerPage() {
    if (pages_.empty()) return;
    std::vector<uint8_t> order; // design pages in the order they first built
    std::map<uint8_t, std::vector<std::unique_ptr<TRMEMFPageRec>>> runs;
    for (auto& p : pages_) {
        if (!runs.count(p->DesignPageNo)) order.push_back(p->DesignPageNo);
        runs[p->DesignPageNo].push_back(std::move(p));
    }
    if (order.size() < 2) {
        pages_.clear();
        for (auto& p : runs.begin()->second) pages_.push_back(std::move(p));
        return;
    }
    pages_.clear();
    for (size_t k = 0;; ++k) {
        bool any = false;
        for (uint8_t d : order)
            if (k < runs[d].size()) {
                pages_.push_back(std::move(runs[d][k]));
                any = true;
            }
        if (!any) break;
    }
}

// Inserts an empty page at index, clamped to 0..Count, with the paper, margins and visibility of
// page like. An invalid like inserts nothing. The design page number and background index are not
// copied.
void TRMEMFPages::InsertPage(int index, int like) {
    if (like < 0 || like >= Count()) return;
    auto r = std::make_unique<TRMEMFPageRec>();
    const TRMEMFPageRec& l = *pages_[size_t(like)];
    r->PaperSize = l.PaperSize;
    r->PaperWidth = l.PaperWidth;
    r->PaperHeight = l.PaperHeight;
    r->Orientation = l.Orientation;
    r->Bin = l.Bin;
    r->Margins = l.Margins;
    r->Visible = l.Visible;
    r->PageWidth = l.PageWidth;
    r->PageHeight = l.PageHeight;
    r->Stream = std::string(1, char(RMCurrentVersion));
    index = std::clamp(index, 0, Count());
    pages_.insert(pages_.begin() + index, std::move(r));
}

// i must be a valid index. The stored bytes start with the version they were written in, held in
// RMStreamVersion while reading and restored after. Then come records of a type byte, a class name
// for add-ins, and the object. Paper sizes are multiplied back by 100 and swapped when Orientation
// is set. The new page replaces any earlier unpacked one.
TRMPage* TRMEMFPages::UnpackPage(int i) {
    TRMEMFPageRec& r = *pages_[size_t(i)];
    auto page = std::make_unique<TRMPage>(report_);
    page->PaperSize = r.PaperSize;
    page->Orientation = r.Orientation;
    page->PaperWidth = (r.Orientation ? r.PaperHeight : r.PaperWidth) * 100;
    page->PaperHeight = (r.Orientation ? r.PaperWidth : r.PaperHeight) * 100;
    TMemoryStream m;
    m.WriteBuffer(PageBytes(r.Stream));
    m.SetPosition(0);
    const uint8_t saved = RMStreamVersion;
    ScopeExit restoreVersion([&] { RMStreamVersion = saved; });
    RMStreamVersion = RMReadByte(m);
    while (m.Position() < m.Size()) {
        uint8_t t = RMReadByte(m);
        std::string cls;
        if (t == rmgtAddIn) cls = RMReadVersionedString(m);
        auto o = RMCreateObject(t, cls);
        o->PreparedForm = true;
        o->Parent = page.get();
        o->LoadFromStream(m);
        o->PreparedForm = false;
        page->Add(std::move(o));
    }
    r.Page = std::move(page);
    return r.Page.get();
}

// Returns false without unpacking when the index is out of range or the report has no handler for
// this kind of event. Objects are tried from last to first, so the one drawn on top gets the
// event. Left and top edges count as inside, right and bottom edges do not.
bool TRMEMFPages::DoObjectEvent(int i, TPoint p, int& cursor, bool isClick) {
    if (i < 0 || i >= Count() || !report_) return false;
    if (isClick ? !report_->OnObjectClick : !report_->OnMouseOverObject) return false;
    TRMEMFPageRec& r = *pages_[size_t(i)];
    TRMPage* page = r.Page ? r.Page.get() : UnpackPage(i);
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
        TRMView* v = it->get();
        if (p.X >= v->Left && p.X < v->Left + v->Width && p.Y >= v->Top && p.Y < v->Top + v->Height) {
            if (isClick)
                report_->OnObjectClick(v, i);
            else
                report_->OnMouseOverObject(v, cursor);
            return true;
        }
    }
    return false;
}

// Writes the unpacked objects back as a version byte plus records and packs the result. Nothing
// happens when the page is not unpacked, and the unpacked page stays until it is freed separately.
void TRMEMFPages::PackPage(int i) {
    TRMEMFPageRec& r = *pages_[size_t(i)];
    if (!r.Page) return;
    TMemoryStream m;
    RMStreamVersion = RMCurrentVersion;
    RMWriteByte(m, RMCurrentVersion);
    for (auto& o : r.Page->Objects) {
        o->Memo1 = o->Memo;
        o->StreamOut(m);
    }
    m.SetPosition(0);
    r.Stream = PackBytes(m.ReadRest());
}

void TRMEMFPages::Draw(int i, TCanvas* canvas, const TRect& rect) {
    if (i < 0 || i >= Count()) return;
    TRMEMFPageRec& r = *pages_[size_t(i)];
    // A page neither on screen nor being printed only gives its objects
    // back: the preview and the print loop set the byte for the pages they
    // show, and a drawing with the byte clear is how they free the rest.
    if (!r.Visible) {
        r.Page.reset();
        return;
    }
    // Scale is the rectangle's size over the page's pixel size: a page 794 pixels wide drawn 397
    // wide gets ScaleX 0.5. A zero page size leaves the scale at 1.
    TRMPage* p = r.Page ? r.Page.get() : UnpackPage(i);
    double fx = r.PageWidth ? double(rect.Width()) / r.PageWidth : 1.0;
    double fy = r.PageHeight ? double(rect.Height()) / r.PageHeight : 1.0;
    bool wasPrepared = RMPreparedMode;
    RMPreparedMode = true;
    // The objects ask their own report, not whichever report built last,
    // whether it prints backgrounds; a preview of a stored report has none
    // current.
    TRMReport* wasReport = std::exchange(CurReport, report_ ? report_ : CurReport);
    ScopeExit restoreReport([&] {
        CurReport = wasReport;
        RMPreparedMode = wasPrepared;
    });
    // Only the printing job's own canvas is paper: the preview, export
    // pictures and the designer draw the same objects on the screen.
    TPrinter* pr = Printer();
    const bool printing = pr->Printing() && canvas == pr->Canvas();
    // A print-visible job leaves out the background picture and every object without
    // flPrintVisible.
    const TRMBkPicture* bk = RMPrintVisibleJob ? nullptr : GetBkPicture(r.BkPictureIndex);
    if (bk) {
        if (auto g = bk->Picture.Decode()) {
            TRect d(rect.Left + int(bk->Left * fx), rect.Top + int(bk->Top * fy),
                    rect.Left + int((bk->Left + bk->Width) * fx), rect.Top + int((bk->Top + bk->Height) * fy));
            RMDrawGraphic(canvas, d, g.get(), false);
        }
    }
    for (auto& o : p->Objects) {
        if (RMPrintVisibleJob && !(o->Flags & flPrintVisible)) continue;
        o->ScaleX = fx;
        o->ScaleY = fy;
        o->OffsetX = rect.Left;
        o->OffsetY = rect.Top;
        o->IsPrinting = printing;
        try {
            o->Draw(canvas);
        } catch (const Exception&) {
            // One object that cannot draw must not stop the page.
        }
        // A later drawing of the same unpacked page (the preview after a
        // print) must not take it for paper.
        o->IsPrinting = false;
    }
}

// Writes the header, the background pictures, the printer name, then each page as a record with an
// end field. A page still unpacked is packed first, so its edits are kept. Each page's bytes are
// written unpacked, as LoadFromStream expects.
void TRMEMFPages::SaveToStream(TStream& s) {
    RMStreamVersion = RMCurrentVersion;
    RMWriteByte(s, RMCurrentVersion);
    // Sub-version 10, so a reader takes the print-visible flag, which it reads when S exceeds 9.
    RMWriteByte(s, 10);
    RMWriteString(s, kPreparedSig);
    // The compressed flag is always written false; LoadFromStream refuses a file with it set.
    RMWriteBoolean(s, false);
    RMWriteBoolean(s, PrintVisibleDefault);
    RMWriteInteger(s, int32_t(bk_.size()));
    for (auto& b : bk_) {
        RMWriteInteger(s, b.Left);
        RMWriteInteger(s, b.Top);
        RMWriteInteger(s, b.Width);
        RMWriteInteger(s, b.Height);
        RMWritePicture(s, b.Picture, false);
    }
    RMWriteString(s, PrinterName);
    RMWriteInteger(s, Count());
    for (int i = 0; i < Count(); ++i) {
        TRMEMFPageRec& r = *pages_[size_t(i)];
        if (r.Page) PackPage(i);
        int64_t at = RMReserveEnd(s);
        RMWriteWord(s, r.PaperSize);
        RMWriteInteger(s, r.PaperWidth);
        RMWriteInteger(s, r.PaperHeight);
        RMWriteByte(s, r.Orientation);
        RMWriteInteger(s, r.Bin);
        RMWriteInteger(s, r.Margins.Left);
        RMWriteInteger(s, r.Margins.Top);
        RMWriteInteger(s, r.Margins.Right);
        RMWriteInteger(s, r.Margins.Bottom);
        s.WriteBuffer(PageBytes(r.Stream));
        RMPatchEnd(s, at);
    }
}

// The reader follows the writer's version: a file of an older program lacks
// the fields its version had not yet (sub-version, signature, picture sizes,
// bin, margins). A file whose signature does not match says so and leaves
// the pages cleared; a damaged one leaves them cleared too.
bool TRMEMFPages::LoadFromStream(TStream& s) {
    Clear();
    const uint8_t savedVersion = RMStreamVersion;
    ScopeExit restoreVersion([&] { RMStreamVersion = savedVersion; });
    try {
        const int V = RMReadByte(s);
        // Only versions above 38 have the sub-version byte. The signature exists past 4119:
        // version 41 with sub-version 2 gives 4120.
        const int S = V > 38 ? RMReadByte(s) : 0;
        if (V * 100 + S * 10 > 4119) {
            // Another kind of file has no such string there at all.
            std::string sig;
            try {
                sig = RMReadString(s);
            } catch (const Exception&) {
            }
            if (sig != kPreparedSig) {
                if (report_) report_->LastError = RMLoadStr(47501);
                Application->MessageBox(RMLoadStr(47501), RMLoadStr(47206), MB_OK | MB_ICONERROR);
                return false;
            }
        }
        RMStreamVersion = uint8_t(V);
        // A compressed file would load as empty pages: refuse it.
        if (RMReadBoolean(s)) throw EReadError("读取数据出错");
        if (S > 9) PrintVisibleDefault = RMReadBoolean(s);
        if (V > 37) {
            // Versions before 40 store no picture size, so it is taken from the decoded picture.
            // If the picture does not decode, the size is left as the fresh record has it.
            int nb = RMReadInteger(s);
            for (int i = 0; i < nb; ++i) {
                TRMBkPicture b;
                b.Left = RMReadExtent(s);
                b.Top = RMReadExtent(s);
                if (V >= 40) {
                    b.Width = RMReadExtent(s);
                    b.Height = RMReadExtent(s);
                }
                b.Picture = RMReadPicture(s, false);
                if (V < 40)
                    if (auto g = b.Picture.Decode()) {
                        b.Width = g->Width();
                        b.Height = g->Height();
                    }
                bk_.push_back(b);
            }
        }
        PrinterName = RMReadString(s);
        int n = RMReadInteger(s);
        for (int i = 0; i < n; ++i) {
            auto r = std::make_unique<TRMEMFPageRec>();
            // Each page record starts with its end offset, checked below to lie between here and
            // the stream's end before the page bytes up to it are read.
            int32_t end = RMReadInteger(s);
            r->PaperSize = RMReadWord(s);
            r->PaperWidth = RMReadInteger(s);
            r->PaperHeight = RMReadInteger(s);
            // Tenths of a millimetre, thousandths once the page is unpacked:
            // a size with no value in thousandths is a damaged file, as in a
            // page's record, and any other is held to the paper a page's
            // record keeps (ten metres at most), so that the page's pixels
            // and the preview's rows of pages stay within an int.
            for (int32_t* tenths : {&r->PaperWidth, &r->PaperHeight}) {
                if (*tenths > INT32_MAX / 100 || *tenths < INT32_MIN / 100) throw EReadError("读取数据出错");
                *tenths = std::clamp(*tenths, RMShortestPaper / 100, RMLongestPaper / 100);
            }
            r->Orientation = RMReadByte(s);
            // Bins appear from version 29; older pages get -1.
            r->Bin = V > 28 ? RMReadInteger(s) : -1;
            // Older revisions carry one byte here, read and dropped.
            if (V * 10 + S < 401) RMReadByte(s);
            if (V > 23) {
                r->Margins.Left = RMReadExtent(s);
                r->Margins.Top = RMReadExtent(s);
                r->Margins.Right = RMReadExtent(s);
                r->Margins.Bottom = RMReadExtent(s);
            }
            if (end < s.Position() || end > s.Size()) throw EReadError("读取数据出错");
            r->Stream = RMReadBytes(s, end - s.Position());
            // The file keeps pages as written: one that starts as a packed
            // page does is damaged.
            if (!r->Stream.empty() && r->Stream[0] == kPackedPage) throw EReadError("读取数据出错");
            // Held packed, as a build holds its pages: a file of a long
            // list kept as written took as much memory as the file is long.
            r->Stream = PackBytes(r->Stream);
            // Pixel sizes from tenths of a millimetre, which Draw divides the target rectangle by
            // to get its scale.
            r->PageWidth = RMToPixels(r->PaperWidth / 10.0);
            r->PageHeight = RMToPixels(r->PaperHeight / 10.0);
            // The file keeps no index per page: with one background every
            // page shows it, with none or several none is guessed.
            r->BkPictureIndex = bk_.size() == 1 ? 0 : 255;
            pages_.push_back(std::move(r));
        }
        // Pages from versions before 39 hold old-unit coordinates. Each is unpacked, converted,
        // packed again and freed, one page at a time.
        if (V < 39)
            for (int i = 0; i < Count(); ++i) {
                for (auto& o : UnpackPage(i)->Objects) convertOldUnits(*o);
                PackPage(i);
                pages_[size_t(i)]->Page.reset();
            }
        return true;
    } catch (const Exception&) {
        Clear();
        return false;
    }
}

// ---------------------------------------------------------------- functions beyond the report's own

TRMObject* TRMReport::FindPropertyOwner(const std::string& name) const {
    // 'PAGE' followed by a digit names a design page counted from 1, case ignored, so 'Page2' is
    // Pages[1]. An out-of-range or malformed number gives null rather than a search for an object
    // so named. Any other name is looked up as an object.
    std::string n = Trim(name);
    // "PAGE" followed by a number: that design page.
    if (n.size() > 4 && SameText(n.substr(0, 4), "PAGE") && isdigit(uint8_t(n[4]))) {
        int k = 0;
        if (TryStrToInt(n.substr(4), k) && k >= 1 && k <= Pages.Count()) return Pages[k - 1];
        return nullptr;
    }
    return FindObject(n);
}

// Tries, in order: the standard functions, the registered libraries, a method of the object or
// page named before the dot, then OnUserFunction. OnUserFunction starts from '0' and counts as
// handled whatever it does. An owner that lacks the method raises, quoting the names as written.
// Returns false only when nothing applies.
bool TRMReport::libraryFunction(const TRMFuncCall& c, Variant& r) {
    if (RMStdFunction(c, r)) return true;
    if (RMCallFunctionLibraries(c, r)) return true;
    // Obj.Method(...): the object's method gets the arguments as written.
    size_t dot = c.Name.find('.');
    if (dot != std::string::npos)
        if (TRMObject* o = FindPropertyOwner(c.Name.substr(0, dot))) {
            const std::string method = c.Name.substr(dot + 1);
            if (!o->KnowsMethod(Trim(method))) {
                const std::string& w = c.Written.empty() ? c.Name : c.Written;
                throw ERMExpressionError(ExpressionFaults::UnknownMethod(w.substr(0, dot), w.substr(dot + 1)));
            }
            // The method gets Variants made from the argument texts.
            std::vector<Variant> args(c.ArgTexts.begin(), c.ArgTexts.end());
            r = o->DoMethod(method, args);
            return true;
        }
    if (OnUserFunction) {
        r = std::string("0");
        OnUserFunction(c.Name, c.ArgTexts, r);
        return true;
    }
    return false;
}

bool RMKnowsFunction(const TRMReport* report, const std::string& name) {
    // Obj.Method: an object of the report knows its methods; a name that is
    // no object's may still be served by the program or at run time.
    const size_t dot = name.find('.');
    if (dot != std::string::npos && report)
        if (TRMObject* o = report->FindPropertyOwner(name.substr(0, dot))) return o->KnowsMethod(name.substr(dot + 1));
    if (report && report->OnUserFunction) return true;
    if (dot != std::string::npos) return true;
    // IF is the parser's; the rest are what doFunction serves itself.
    static const char* const kReports[] = {"IF",         "INC",       "DEC",      "GETARRAY",  "SETARRAY",
                                           "STOPREPORT", "NEWPAGE",   "NEWCOLUMN", "SHOWBAND", "SUM",
                                           "AVG",        "MAX",       "MIN",      "COUNT",     "INPUT",
                                           "MESSAGEBOX", "SHOWMESSAGE"};
    // This list is matched exactly, while the library names below are matched ignoring case.
    if (std::any_of(std::begin(kReports), std::end(kReports), [&](const char* k) { return name == k; })) return true;
    if (RMStdFunctionName(name)) return true;
    for (int i = 0; i < RMGetFunctionLibraryCount(); ++i)
        for (const std::string& f : RMGetFunctionLibrary(i)->FunctionNames)
            if (SameText(f, name)) return true;
    return false;
}

// Returns the index of the ']' that closes the '[' at i, counting nested brackets and skipping
// brackets inside single quotes. In "[F('a]')]", the quoted ']' is skipped and the last character
// is returned. Returns npos when the bracket never closes.
size_t RMClosingBracket(const std::string& text, size_t i) {
    int depth = 0;
    bool q = false;
    for (size_t j = i; j < text.size(); ++j) {
        const char d = text[j];
        if (d == '\'') q = !q;
        if (q) continue;
        if (d == '[')
            ++depth;
        else if (d == ']' && --depth == 0)
            return j;
    }
    return std::string::npos;
}

// Only dotted names are checked. A dictionary variable of that name, or an owner the report lacks,
// passes. An owner without the property gives the fault text, and an empty result means no fault.
std::string RMNameFault(const TRMReport* report, const std::string& name) {
    const size_t dot = name.find('.');
    if (!report || dot == std::string::npos || report->Dictionary.IsVariable(name)) return {};
    TRMObject* o = report->FindPropertyOwner(name.substr(0, dot));
    if (!o || o->HasProperty(name.substr(dot + 1))) return {};
    return ExpressionFaults::UnknownProperty(name);
}

// Compiles into a throwaway code object, using the report's function and name checks, and returns
// the text CompileScript gives.
std::string RMCheckScript(const TRMReport* report, const TRMLines& script) {
    TRMCode code;
    return TRMInterpreter().CompileScript(
        script, code, [report](const std::string& n) { return RMKnowsFunction(report, n); },
        [report](const std::string& n) { return RMNameFault(report, n); });
}

// Checks every bracketed expression of every line, found the way splitText finds them. Scanning
// stops at the first fault, which is prefixed with its line and column counted from 1. An unclosed
// bracket ends the scan of its line.
std::string RMCheckText(const TRMReport* report, const TRMLines& text) {
    const ScriptSyntax::Calls calls{RMFunctionArity, [report](const std::string& n) { return RMKnowsFunction(report, n); },
                                    [report](const std::string& n) { return RMNameFault(report, n); }, true};
    for (size_t l = 0; l < text.size(); ++l) {
        const std::string& line = text[l];
        // The brackets as splitText finds them.
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '[') {
                ++i;
                continue;
            }
            if (line[i] != '[') continue;
            const size_t j = std::min(RMClosingBracket(line, i), line.size());
            const bool open = j >= line.size();
            std::string expr = line.substr(i + 1, open ? std::string::npos : j - i - 1);
            int code = 0;
            std::string format;
            RMSplitFormatSuffix(expr, code, format);
            size_t at = 0;
            std::string fault;
            if (open)
                fault = ScriptSyntax::UnclosedBracket(expr, calls);
            else if (std::all_of(expr.begin(), expr.end(), [](char c) { return uint8_t(c) <= ' '; }))
                fault = ExpressionFaults::EmptyBrackets();
            else
                fault = ScriptSyntax::CheckExpression(expr, calls, &at);
            if (!fault.empty()) {
                // at is the fault's offset inside the expression. Adding i+1 places it within the
                // line, and Columns turns that place into a column.
                const size_t place = i + 1 + at;
                return RMScriptPlace(int(l) + 1, ExpressionFaults::Columns(line, place) + 1) + fault;
            }
            if (open) break;
            i = j;
        }
    }
    return {};
}

// Width of the object a script or expansion is working on: the script's view first, then the
// current view, and 0 with neither. A memo is measured from its text as it expands now; any other
// object gives its Width.
Variant TRMReport::calcWidth() {
    TRMView* v = scriptView_ ? scriptView_ : curView_;
    if (!v) return 0;
    auto* m = dynamic_cast<TRMMemoView*>(v);
    if (!m) return v->Width;
    // The text as it prints now (its script runs before the text is
    // expanded, so what the memo last printed would be a row behind).
    static int depth = 0;
    if (depth > 0) return m->Width; // [CALCWIDTH] inside the memo's own text
    ++depth;
    ScopeExit leave([] { --depth; });
    TRMLines lines;
    double bytes = 0;
    for (auto& l : m->Memo) {
        lines.push_back(ExpandVariables(l, m));
        // Two more bytes are counted per line, as for a line break, so the joined text is held to
        // the ceiling as it grows.
        RMCheckTextSize(bytes + double(lines.back().size()));
        bytes += double(lines.back().size()) + 2;
    }
    return m->CalcTextWidth(lines);
}
