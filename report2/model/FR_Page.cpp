/*
 * Holds a report's design pages. TfrPage keeps one page's paper, margins, columns or dialog-form
 * settings together with its objects, and TfrPages keeps the ordered list and reads and writes the
 * whole report. ApplyPaper asks EnginePrinter to accept a paper and copies back what the printer
 * settled on, so the page's paper fields and PrinterMetrics agree with the global printer at that
 * moment. The report stream holds two flags and a printer name, then each page header after a 255
 * byte, then each object record tagged with its page index, then the dictionary after a 254 byte.
 */
#include "report2/model/FR_Page.h"

#include "report2/build/FR_Band.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "SysUtils.h"
#include "report2/model/FR_Dictionary.h"
#include "report2/model/FR_Report.h"

namespace {
// The printer name that a stream's virtual-printer mark is turned back into on reading.
const char* const kVirtualPrinterName = "虚拟打印机";
// The one-character name a stream stores for the virtual printer.
const std::string kVirtualMark = "\x01";
// Paper sizes are tenths of a millimetre; the page's Width and Height
// properties speak the designer's pixels (18 to 5 mm).
int tenthsToPixels(int v) { return int(std::nearbyint(v / 10.0 * 18 / 5)); }
// Example: 2100 tenths (210 mm) is 2100 / 10 × 18 / 5 = 756 pixels, and 756 × 10 × 5 / 18 gives
// back 2100. Both directions round to the nearest whole number.
int pixelsToTenths(int v) { return int(std::nearbyint(v * 10.0 * 5 / 18)); }
} // namespace

// ------------------------------------------------------------------- TfrPage

namespace {

// The atomic counter gives each page a distinct serial even when pages are made on several
// threads; counting starts at 1.
uint64_t nextPageSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace

TfrPage::TfrPage(int paperSize, int width, int height, int bin, int orientation) : Serial(nextPageSerial()) {
    ApplyPaper(paperSize, width, height, bin, orientation);
}

TfrPage::~TfrPage() = default;

// The page owns the object; the returned pointer stays valid while the object remains in Views.
TfrView* TfrPage::Add(std::unique_ptr<TfrView> v) {
    Views.push_back(std::move(v));
    return Views.back().get();
}

void TfrPage::DeleteObject(int index) {
    if (index >= 0 && index < Count()) Views.erase(Views.begin() + index);
}

// Returns the index of the first object with that ID, or -1 when none has it.
int TfrPage::IndexOfObjectID(uint32_t id) const {
    for (int i = 0; i < Count(); ++i)
        if (View(i)->ID == id) return i;
    return -1;
}

// Names are compared with SameText; the first match wins, and none gives nullptr.
TfrView* TfrPage::ObjectByName(const std::string& name) const {
    for (auto& v : Views)
        if (SameText(v->Name, name)) return v.get();
    return nullptr;
}

// When the printer raises on this paper, it is set again as custom paper of the same size in the
// default tray. The fields are then read back from the printer, which may have adjusted them.
void TfrPage::ApplyPaper(int paperSize, int width, int height, int bin, int orientation) {
    RT_ASSERT(EnginePrinter != nullptr);
    // A stored 65535 is the default tray as a 16-bit number.
    if (bin == 0xFFFF) bin = frDefaultBin;
    try {
        EnginePrinter->SetPrinterInfo(paperSize, width, height, orientation, bin, false);
    } catch (const Exception&) {
        EnginePrinter->SetPrinterInfo(frCustomPaper, width, height, orientation, frDefaultBin, false);
    }
    PrinterMetrics = EnginePrinter->GetPrinterInfo();
    PaperSize = EnginePrinter->PaperSize;
    PaperWidth = EnginePrinter->PaperWidth;
    PaperHeight = EnginePrinter->PaperHeight;
    Orientation = EnginePrinter->Orientation;
    // A request for the default tray is stored as 0xFFFF, the same form the stream carries and the
    // code above maps back.
    Bin = bin == frDefaultBin ? 0xFFFF : EnginePrinter->Bin;
}

// Takes the first "PageN" from Page1 to Page10000 that no other page of CurrentReport uses,
// compared with SameText. Without a CurrentReport it takes Page1. If all are taken, Name is left
// unchanged.
void TfrPage::MakeUniqueName() {
    for (int n = 1; n <= 10000; ++n) {
        std::string candidate = "Page" + IntToStr(n);
        bool taken = false;
        if (CurrentReport)
            for (int i = 0; i < CurrentReport->Pages.Count() && !taken; ++i)
                taken = CurrentReport->Pages[i] != this && SameText(CurrentReport->Pages[i]->Name, candidate);
        if (!taken) {
            Name = candidate;
            return;
        }
    }
}

// A marker of -1 means the paper size follows and a script closes the record; any other marker is
// the paper size itself. ApplyPaper runs last, so the paper read is checked against the printer.
void TfrPage::ReadFromStream(TStream& s) {
    Script.clear();
    int32_t marker = ReadIntFromStream(s);
    int paperSize = marker == -1 ? ReadIntFromStream(s) : marker;
    int width = ReadIntInFromStream(s, 0, frLongestPaper);
    int height = ReadIntInFromStream(s, 0, frLongestPaper);
    Margins.Left = ReadExtentFromStream(s);
    Margins.Top = ReadExtentFromStream(s);
    Margins.Right = ReadExtentFromStream(s);
    Margins.Bottom = ReadExtentFromStream(s);
    int orientation = ReadByteFromStream(s);
    // Streams of version 22 or older carry six more bytes here, which are skipped.
    if (StreamVersion <= 22) StreamReadBytes(s, 6);
    int bin = frDefaultBin;
    if (StreamVersion >= 24) bin = ReadIntFromStream(s);
    PrintToPrevPage = ReadBoolFromStream(s);
    MarginsOn = ReadBoolFromStream(s);
    Columns = ReadIntInFromStream(s, 0, frMostColumns);
    ColumnGap = ReadExtentFromStream(s);
    if (StreamVersion >= 24) {
        Type = ReadByteFromStream(s);
        Name = ReadTextFromStream(s);
        BorderStyle = ReadByteFromStream(s);
        // Stored border styles 0 and 1 become 3 and 2, the values BuildPropList offers for
        // bsDialog and bsSizeable.
        if (BorderStyle == 0) BorderStyle = 3;
        else if (BorderStyle == 1) BorderStyle = 2;
        Caption = ReadTextFromStream(s);
        Color = TColor(ReadIntFromStream(s));
        Left = ReadExtentFromStream(s);
        Top = ReadExtentFromStream(s);
        Width = ReadExtentFromStream(s);
        Height = ReadExtentFromStream(s);
        Position = ReadByteFromStream(s);
        // Any nonzero position becomes 4, the value listed for poScreenCenter.
        if (Position != 0) Position = 4;
        if (marker == -1) Script = ReadLinesFromStream(s);
    } else {
        // Older streams store no page name, so one is made.
        MakeUniqueName();
    }
    ApplyPaper(paperSize, width, height, bin, orientation);
}

// Always writes the -1 marker and every field, including bin, dialog-form settings and script.
// ReadFromStream reads all of them back only when StreamVersion is 24 or more.
void TfrPage::WriteToStream(TStream& s) {
    WriteIntToStream(s, -1);
    WriteIntToStream(s, PaperSize);
    WriteIntToStream(s, PaperWidth);
    WriteIntToStream(s, PaperHeight);
    WriteIntToStream(s, Margins.Left);
    WriteIntToStream(s, Margins.Top);
    WriteIntToStream(s, Margins.Right);
    WriteIntToStream(s, Margins.Bottom);
    WriteByteToStream(s, uint8_t(Orientation));
    WriteIntToStream(s, Bin);
    WriteBoolToStream(s, PrintToPrevPage);
    WriteBoolToStream(s, MarginsOn);
    WriteIntToStream(s, Columns);
    WriteIntToStream(s, ColumnGap);
    WriteByteToStream(s, Type);
    WriteTextToStream(s, Name);
    WriteByteToStream(s, BorderStyle);
    WriteTextToStream(s, Caption);
    WriteIntToStream(s, int32_t(Color));
    WriteIntToStream(s, Left);
    WriteIntToStream(s, Top);
    WriteIntToStream(s, Width);
    WriteIntToStream(s, Height);
    WriteByteToStream(s, Position);
    WriteLinesToStream(s, Script);
}

// Report pages list the paper and layout properties, and dialog pages list the form's properties.
// The Size choices pair each of the printer's paper names with its code, in order.
void TfrPage::BuildPropList() {
    ClearPropList();
    AddEnumProperty("Type", "ptReport;ptDialog", {0, 1});
    AddProperty("Visible", propBoolean);
    if (Type == ptReport) {
        std::string papers;
        std::vector<Variant> codes;
        for (int i = 0; i < EnginePrinter->PaperCount(); ++i) {
            papers += (i ? ";" : "") + EnginePrinter->PaperNames[size_t(i)];
            codes.push_back(EnginePrinter->PaperCodes[size_t(i)]);
        }
        AddEnumProperty("Size", papers, codes);
        for (const char* n : {"Width", "Height", "LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
            AddProperty(n, propUnits);
        AddEnumProperty("Orientation", "poPortrait;poLandscape", {0, 1});
        AddProperty("PrintToPrevPage", propBoolean);
        AddProperty("StretchToPrintable", propBoolean);
        AddProperty("Columns", propInteger);
        AddProperty("ColumnGap", propUnits);
        AddProperty("OnBeforePrint", propEditor | propSingle);
    } else {
        AddEnumProperty("BorderStyle", "bsDialog;bsSizeable", {3, 2});
        AddProperty("Caption", propString);
        AddProperty("Color", propColor);
        for (const char* n : {"Left", "Top", "Width", "Height"}) AddProperty(n, propUnits);
        AddEnumProperty("Position", "poDesigned;poScreenCenter", {0, 4});
        AddProperty("OnActivate", propEditor | propSingle);
    }
}

// Names are compared uppercased, and unknown names are ignored. On a report page Width and Height
// set the paper in tenths from pixels (756 gives 2100); on a dialog page they set the form size
// unchanged. Paper changes here do not call ApplyPaper, so PrinterMetrics stays as it was.
void TfrPage::SetProperty(const std::string& name, const Variant& v) {
    const std::string n = UpperCase(name);
    const bool report = Type == ptReport;
    if (n == "NAME") Name = v.AsString();
    else if (n == "TYPE") Type = uint8_t(v.AsInteger());
    else if (n == "VISIBLE") Visible = v.AsBoolean();
    else if (n == "SIZE") PaperSize = v.AsInteger();
    else if (n == "WIDTH") (report ? PaperWidth : Width) = report ? pixelsToTenths(v.AsInteger()) : v.AsInteger();
    else if (n == "HEIGHT") (report ? PaperHeight : Height) = report ? pixelsToTenths(v.AsInteger()) : v.AsInteger();
    else if (n == "LEFTMARGIN") Margins.Left = v.AsInteger();
    else if (n == "TOPMARGIN") Margins.Top = v.AsInteger();
    else if (n == "RIGHTMARGIN") Margins.Right = v.AsInteger();
    else if (n == "BOTTOMMARGIN") Margins.Bottom = v.AsInteger();
    else if (n == "ORIENTATION") Orientation = v.AsInteger();
    else if (n == "PRINTTOPREVPAGE") PrintToPrevPage = v.AsBoolean();
    else if (n == "STRETCHTOPRINTABLE") MarginsOn = !v.AsBoolean();
    else if (n == "COLUMNS") Columns = v.AsInteger();
    else if (n == "COLUMNGAP") ColumnGap = v.AsInteger();
    else if (n == "BORDERSTYLE") BorderStyle = uint8_t(v.AsInteger());
    else if (n == "CAPTION") Caption = v.AsString();
    else if (n == "COLOR") Color = TColor(v.AsInteger());
    else if (n == "LEFT") Left = v.AsInteger();
    else if (n == "TOP") Top = v.AsInteger();
    else if (n == "POSITION") Position = uint8_t(v.AsInteger());
}

// Mirrors SetProperty, with paper tenths converted back to pixels; an unknown name gives Null.
Variant TfrPage::GetProperty(const std::string& name) {
    const std::string n = UpperCase(name);
    const bool report = Type == ptReport;
    if (n == "NAME") return Name;
    if (n == "TYPE") return int(Type);
    if (n == "VISIBLE") return Visible;
    if (n == "SIZE") return PaperSize;
    if (n == "WIDTH") return report ? tenthsToPixels(PaperWidth) : Width;
    if (n == "HEIGHT") return report ? tenthsToPixels(PaperHeight) : Height;
    if (n == "LEFTMARGIN") return Margins.Left;
    if (n == "TOPMARGIN") return Margins.Top;
    if (n == "RIGHTMARGIN") return Margins.Right;
    if (n == "BOTTOMMARGIN") return Margins.Bottom;
    if (n == "ORIENTATION") return Orientation;
    if (n == "PRINTTOPREVPAGE") return PrintToPrevPage;
    if (n == "STRETCHTOPRINTABLE") return !MarginsOn;
    if (n == "COLUMNS") return Columns;
    if (n == "COLUMNGAP") return ColumnGap;
    if (n == "BORDERSTYLE") return int(BorderStyle);
    if (n == "CAPTION") return Caption;
    if (n == "COLOR") return int(Color);
    if (n == "LEFT") return Left;
    if (n == "TOP") return Top;
    if (n == "POSITION") return int(Position);
    return Null();
}

// ------------------------------------------------------------------ TfrPages

int TfrPages::Add() {
    // The new page takes the printer's current paper size, with width and height 0 and the default
    // tray; the index of the new page is returned.
    pages_.push_back(std::make_unique<TfrPage>(EnginePrinter->PaperSize, 0, 0, frDefaultBin, 0));
    return Count() - 1;
}

int TfrPages::Adopt(std::unique_ptr<TfrPage> page) {
    pages_.push_back(std::move(page));
    return Count() - 1;
}

void TfrPages::Insert(int index, std::unique_ptr<TfrPage> page) {
    // The index is clamped: -3 inserts at the front, and anything past the end appends.
    pages_.insert(pages_.begin() + std::clamp(index, 0, Count()), std::move(page));
}

// Hands ownership of the page to the caller; an index out of range gives nullptr.
std::unique_ptr<TfrPage> TfrPages::Release(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    auto p = std::move(pages_[size_t(index)]);
    pages_.erase(pages_.begin() + index);
    return p;
}

void TfrPages::Delete(int index) {
    if (index >= 0 && index < Count()) pages_.erase(pages_.begin() + index);
}

// The page is erased before it is reinserted, so to is its final position: moving 0 to 2 turns
// [A,B,C] into [B,C,A].
void TfrPages::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto p = std::move(pages_[size_t(from)]);
    pages_.erase(pages_.begin() + from);
    pages_.insert(pages_.begin() + to, std::move(p));
}

// Every page header comes before any object, so on reading each object's page already exists. Each
// object record is its type, a class name for add-ins, a one-byte page index, then its fields
// behind a reserved end position patched afterwards, so a reader can skip a record it cannot read.
void TfrPages::WriteToStream(TStream& s) {
    if (Count() > frSavedPages) throw EStreamLimit(Format("报表超过 %d 页, 无法保存.", frSavedPages));
    WriteBoolToStream(s, report_->UseDefaultPrinter);
    WriteBoolToStream(s, report_->TwoPass);
    RT_ASSERT(EnginePrinter != nullptr);
    WriteTextToStream(s, EnginePrinter->IsVirtual() ? kVirtualMark
                                                    : EnginePrinter->PrinterNames[size_t(EnginePrinter->PrinterIndex)]);
    for (auto& p : pages_) {
        WriteByteToStream(s, 255);
        p->WriteToStream(s);
    }
    for (int i = 0; i < Count(); ++i)
        for (auto& v : pages_[size_t(i)]->Views) {
            WriteByteToStream(s, v->Typ);
            if (v->Typ == gtAddIn) WriteTextToStream(s, v->ClassName());
            WriteByteToStream(s, uint8_t(i));
            int64_t at = StreamReserveEnd(s);
            v->StreamMode = 0;
            v->WriteToStream(s);
            StreamPatchEnd(s, at);
        }
    WriteByteToStream(s, 254);
    report_->Dictionary.WriteToStream(s);
}

namespace {
// A record that says it ends before it began, or past the stream, cannot be
// skipped to: the stream is damaged beyond resynchronising.
void seekToEnd(TStream& s, int64_t start, int64_t end) {
    // Jumps past the rest of a record to its recorded end, which must lie after the record's start
    // and within the stream.
    if (end <= start || end > s.Size()) throw EReadError("读取数据出错");
    s.SetPosition(end);
}
} // namespace

// The design is cleared first, and each record is chosen by its leading byte. A code above 10
// raises outside the per-record catch and stops the whole load. An object that fails to read is
// caught and, from version 24 on, skipped to its end; older records have no end, so reading goes
// on from wherever the failure left off.
void TfrPages::ReadFromStream(TStream& s) {
    report_->ClearDesign();
    report_->UseDefaultPrinter = ReadBoolFromStream(s);
    report_->TwoPass = ReadBoolFromStream(s);
    std::string printer = ReadStringByVersion(s);
    if (printer == kVirtualMark) printer = kVirtualPrinterName;
    report_->SelectPrinterByName(printer);
    while (s.Position() < s.Size()) {
        const int64_t start = s.Position();
        const uint8_t b = ReadByteFromStream(s);
        if (b == 255) {
            pages_[size_t(Add())]->ReadFromStream(s);
            continue;
        }
        if (b == 254) {
            report_->Dictionary.ReadFromStream(s);
            continue;
        }
        if (b == 253) break; // no extension is installed: the rest is its own
        if (b > 10) throw EReadError("");
        int typ = b;
        bool framedMemo = false;
        bool haveEnd = false;
        int64_t end = 0;
        try {
            std::string className;
            if (typ == gtAddIn) {
                className = ReadStringByVersion(s);
                const std::string upper = UpperCase(className);
                // These lookup add-in names are read as TfrDBLookupControl objects.
                if (upper == "TFRBDELOOKUPCONTROL" || upper == "TFRIBXLOOKUPCONTROL") className = "TfrDBLookupControl";
                if (upper == "TFRFRAMEDMEMOVIEW") {
                    framedMemo = true;
                    // A framed memo is read as a plain memo, and its eight trailing bytes are
                    // skipped after its fields.
                    typ = gtMemo;
                }
            }
            const int pageIndex = ReadByteFromStream(s);
            std::unique_ptr<TfrView> made;
            // A bad page index or a code that makes nothing is a bad
            // record, skipped like any other.
            if (pageIndex >= Count()) throw EReadError("Object on a page the report does not have");
            CurrentPage = pages_[size_t(pageIndex)].get();
            made = CreateReportObject(typ, className);
            if (!made) throw EReadError("Object of unknown type");
            if (StreamVersion > 23) {
                end = ReadIntFromStream(s);
                haveEnd = true;
            }
            // The object joins the page before its fields are read, so a read that fails leaves
            // it, partly read, on the page.
            TfrView* v = CurrentPage->Add(std::move(made));
            try {
                v->ReadFromStream(s);
            } catch (...) {
                v->SetProperty("Name", v->Name);
                throw;
            }
            v->SetProperty("Name", v->Name);
            if (framedMemo) StreamReadBytes(s, 8);
            if (haveEnd) seekToEnd(s, start, end);
        } catch (const Exception&) {
            if (StreamVersion > 23) {
                // A record that failed before its end field was read, through a bad page index or
                // an unknown type, still has that field next, so it is read here to skip the
                // record.
                if (!haveEnd) end = ReadIntFromStream(s);
                seekToEnd(s, start, end);
            }
        }
    }
    // A class-lookup error flagged during the load raises once the whole stream has been read.
    // AfterLoad runs on every object only when nothing was raised.
    if (EngineErrorFlag) throw EClassNotFound(EngineErrorText);
    for (auto& p : pages_)
        for (auto& v : p->Views) v->AfterLoad();
}
