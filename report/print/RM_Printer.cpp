/*
 * Builds the engine's paper and tray catalogue and the list of printers it can print to, and keeps
 * the engine's current printer choice together with its paper. Paper names come from numbered
 * engine texts, loaded on first use of the tables. Each TRMPrinterInfo gets its papers through
 * SetPapers, which fills in sizes, drops papers that have none, and puts the extra papers and then
 * the custom entry last. TRMPrinterList::Refresh builds entry 0 as a copy of the platform default
 * printer (or of the virtual one), entry 1 as the virtual printer, then one entry per platform
 * printer. TRMPrinter turns the chosen entry, paper, orientation and tray into page geometry, and
 * TRMPrinterCanvas keeps a printer canvas's font at the printer's resolution.
 */
#include "report/print/RM_Printer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "Graphics.h"
#include "PaperTable.h"
#include "Printers.h"
#include "SysUtils.h"
#include "report/model/RM_Class.h"
#include "report/model/RM_Utils.h"

namespace {
// The names are the engine's numbered texts, put in by RMLoadPaperNames.
std::vector<TRMPaperInfo>& paperTable() {
    // Built once from the shared paper table, with empty names and the table's sizes in tenths of
    // a millimetre.
    static std::vector<TRMPaperInfo> t = [] {
        std::vector<TRMPaperInfo> v;
        for (const TPaperRow& p : PaperTable()) v.push_back({p.Code, "", p.Width, p.Height});
        return v;
    }();
    return t;
}

// These papers are appended after every printer's own papers, so each entry offers them.
std::vector<TRMPaperInfo>& extraPapers() {
    static std::vector<TRMPaperInfo> t = {
        {800, "", 1840, 2600},
        {801, "", 1300, 1840},
        {802, "", 1400, 2030},
        {803, "", 3778, 2794},
        {804, "", 2159, 2794},
    };
    return t;
}

// Gives the i-th paper the text numbered firstText + i, so the list order must follow the text
// numbering; for example, the third extra paper takes text 47492.
void fillNames(std::vector<TRMPaperInfo>& papers, int firstText) {
    for (size_t i = 0; i < papers.size(); ++i) papers[i].Name = RMLoadStr(firstText + int(i));
}
} // namespace

// Refresh calls this again, which reloads the names in place; printer entries built earlier keep
// the names they copied.
void RMLoadPaperNames() {
    fillNames(paperTable(), 47008);
    fillNames(extraPapers(), 47490);
}

namespace {
// The initialiser runs RMLoadPaperNames only on the first call, so the two accessors below always
// hand out named papers.
void nameOnce() {
    static const bool named = (RMLoadPaperNames(), true);
    (void)named;
}
} // namespace

const std::vector<TRMPaperInfo>& RMPaperTable() {
    nameOnce();
    return paperTable();
}

const std::vector<TRMPaperInfo>& RMExtraPapers() {
    nameOnce();
    return extraPapers();
}

namespace {
const TRMPaperInfo* tablePaper(int code) {
    for (auto& p : RMPaperTable())
        if (p.Code == code) return &p;
    return nullptr;
}
} // namespace

// A code that no paper has gives the last index, which SetPapers makes the custom entry; an empty
// list gives -1.
int TRMPrinterInfo::GetPaperIndex(int code) const {
    for (size_t i = 0; i < Papers.size(); ++i)
        if (Papers[i].Code == code) return int(i);
    return int(Papers.size()) - 1;
}

// An index outside the list gives bin number 0.
int TRMPrinterInfo::GetBin(int index) const {
    return index >= 0 && index < int(Bins.size()) ? Bins[size_t(index)].Number : 0;
}

// An unknown bin falls back to the first tray, which SetBins makes the default tray unless a tray
// already carries that name.
int TRMPrinterInfo::GetBinIndex(int bin) const {
    for (size_t i = 0; i < Bins.size(); ++i)
        if (Bins[i].Number == bin) return int(i);
    return 0;
}

void TRMPrinterInfo::SetPapers(std::vector<std::string> names, std::vector<int> codes,
                               std::vector<std::pair<int, int>> sizes) {
    // Surplus names are cut. With fewer names than codes, all names are rebuilt: the table name
    // for the code, else the size in whole millimetres (2159 x 2794 tenths gives "215 x 279 mm"),
    // else the code itself.
    if (names.size() > codes.size()) names.resize(codes.size());
    if (names.size() < codes.size()) {
        names.clear();
        for (size_t i = 0; i < codes.size(); ++i) {
            if (const TRMPaperInfo* t = tablePaper(codes[i]))
                names.push_back(t->Name);
            else if (i < sizes.size())
                names.push_back(IntToStr(sizes[i].first / 10) + " x " + IntToStr(sizes[i].second / 10) + " mm");
            else
                names.push_back("Unknown: " + IntToStr(codes[i]));
        }
    }
    Papers.clear();
    for (size_t i = 0; i < codes.size(); ++i) {
        TRMPaperInfo p{codes[i], names[i], 0, 0};
        if (i < sizes.size()) std::tie(p.Width, p.Height) = sizes[i];
        Papers.push_back(p);
    }
    // The custom paper is found first by its code, and only then by a name containing CUSTOM or
    // USER in any case.
    int custom = -1;
    for (size_t i = 0; i < Papers.size() && custom < 0; ++i)
        if (Papers[i].Code == RMCustomPaper) custom = int(i);
    for (size_t i = 0; i < Papers.size() && custom < 0; ++i) {
        std::string u = UpperCase(Papers[i].Name);
        if (u.find("CUSTOM") != std::string::npos || u.find("USER") != std::string::npos) custom = int(i);
    }
    // A found custom paper keeps its code and size but takes the engine's custom name, and leaves
    // the list so that it can be put last; CustomPaperCode records the code it ends up with, which
    // may differ from RMCustomPaper.
    TRMPaperInfo customEntry{RMCustomPaper, RMLoadStr(47482), 0, 0};
    if (custom >= 0) {
        customEntry = Papers[size_t(custom)];
        customEntry.Name = RMLoadStr(47482);
        Papers.erase(Papers.begin() + custom);
    }
    CustomPaperCode = customEntry.Code;
    // Papers without a size take the table's size for their code; any still without one are
    // dropped.
    for (auto& p : Papers)
        if (p.Width == 0 || p.Height == 0)
            if (const TRMPaperInfo* t = tablePaper(p.Code)) {
                p.Width = t->Width;
                p.Height = t->Height;
            }
    std::erase_if(Papers, [](const TRMPaperInfo& p) { return p.Width == 0 || p.Height == 0; });
    // The list ends with the extra papers and then the custom entry, so GetPaperIndex's fallback
    // lands on the custom entry.
    FirstExtraPaper = int(Papers.size());
    for (auto& e : RMExtraPapers()) Papers.push_back(e);
    Papers.push_back(customEntry);
}

// Pairs names and numbers up to the shorter list, then puts the default tray first unless a tray
// already has its name.
void TRMPrinterInfo::SetBins(std::vector<std::string> names, std::vector<int> numbers) {
    size_t n = std::min(names.size(), numbers.size());
    Bins.clear();
    for (size_t i = 0; i < n; ++i) Bins.push_back({names[i], numbers[i]});
    const std::string byDefault = RMLoadStr(47435);
    if (std::none_of(Bins.begin(), Bins.end(), [&](const TRMBinInfo& b) { return b.Name == byDefault; }))
        Bins.insert(Bins.begin(), {byDefault, RMDefaultBin});
}

int RMBinNumberOf(const std::string& keyword) { return PaperBinNumberOf(keyword); }

// ---------------------------------------------------------------- list

TRMPrinterList::TRMPrinterList() { Refresh(); }

void TRMPrinterList::Refresh() {
    RMLoadPaperNames();
    entries_.clear();
    // The virtual printer takes the whole table with its names and sizes, and gets only the
    // default tray.
    TRMPrinterInfo virt;
    virt.Name = RMLoadStr(47495);
    virt.Virtual = true;
    std::vector<std::string> names;
    std::vector<int> codes;
    std::vector<std::pair<int, int>> sizes;
    for (auto& p : RMPaperTable()) {
        names.push_back(p.Name);
        codes.push_back(p.Code);
        sizes.push_back({p.Width, p.Height});
    }
    virt.SetPapers(names, codes, sizes);
    virt.SetBins({}, {});

    TPrinter* pr = Printer();
    std::vector<TRMPrinterInfo> devices;
    for (const std::string& n : pr->Printers()) {
        TRMPrinterInfo d;
        d.Name = n;
        std::vector<std::string> dn;
        std::vector<int> dc;
        std::vector<std::pair<int, int>> ds;
        for (const TPaperSize& p : pr->PaperSizes()) {
            // The platform's own custom size is skipped because SetPapers appends the engine's
            // custom entry.
            if (SameText(p.Name, "Custom")) continue;
            // Millimetres become tenths, for example 215.9 mm gives 2159. A table paper then
            // matches only within 0.1 mm on each side.
            int w = int(std::lround(p.WidthMM * 10)), h = int(std::lround(p.HeightMM * 10));
            int code = RMCustomPaper + 1000; // a size the table does not know
            for (auto& t : RMPaperTable())
                if (t.Code != RMCustomPaper && std::abs(t.Width - w) <= 1 && std::abs(t.Height - h) <= 1) {
                    code = t.Code;
                    break;
                }
            dn.push_back(p.Name);
            dc.push_back(code);
            ds.push_back({w, h});
        }
        d.SetPapers(dn, dc, ds);
        // The trays the queue lists, numbered as sources usually are;
        // one the numbering does not know takes a number of its own.
        std::vector<std::string> bn;
        std::vector<int> bc;
        std::vector<TPaperSource> sources = pr->PaperSources(int(devices.size()));
        for (size_t k = 0; k < sources.size(); ++k) {
            int number = RMBinNumberOf(sources[k].Keyword);
            // A tray whose keyword gives 0 or a number already taken is numbered 256 plus its
            // position; for example, the third tray becomes 258.
            if (number == 0 || std::find(bc.begin(), bc.end(), number) != bc.end()) number = 256 + int(k);
            bn.push_back(sources[k].Name);
            bc.push_back(number);
        }
        d.SetBins(bn, bc);
        // Keywords are copied after SetBins because it builds trays from names and numbers only;
        // they are matched by number, so the inserted default tray gets none.
        for (size_t k = 0; k < sources.size(); ++k)
            for (auto& b : d.Bins)
                if (b.Number == bc[k]) b.Keyword = sources[k].Keyword;
        devices.push_back(std::move(d));
    }
    // The platform's default printer becomes entry 0's printer.
    default_ = 1;
    int saved = pr->PrinterIndex();
    if (!pr->Printing() && !devices.empty()) {
        try {
            // Index -1 selects the platform default. Its index plus 2 is its entry, because
            // platform entries start at 2. The saved printer is then put back, or the default is
            // kept if none was selected. This is skipped while printing, and an exception leaves
            // whatever had been set.
            pr->SetPrinterIndex(-1);
            default_ = 2 + pr->PrinterIndex();
            pr->SetPrinterIndex(saved >= 0 ? saved : pr->PrinterIndex());
        } catch (const Exception&) {
        }
    }
    // Entry 0 is a renamed copy, so IndexOfName never finds it by the platform name; PlatformIndex
    // maps it back through default_.
    TRMPrinterInfo def = default_ >= 2 ? devices[size_t(default_ - 2)] : virt;
    def.Name = RMLoadStr(47007);
    entries_.push_back(std::move(def));
    entries_.push_back(std::move(virt));
    for (auto& d : devices) entries_.push_back(std::move(d));
}

// Any index out of range gives the virtual printer, entry 1.
const TRMPrinterInfo& TRMPrinterList::GetPrinterInfo(int i) const {
    if (i < 0 || i >= Count()) i = 1;
    return entries_[size_t(i)];
}

// Gives -1 for the virtual printer, for an index out of range, and for entry 0 when no platform
// default was found.
int TRMPrinterList::PlatformIndex(int i) const {
    if (i == 0) return default_ >= 2 ? default_ - 2 : -1;
    return i >= 2 && i < Count() ? i - 2 : -1;
}

int TRMPrinterList::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(entries_[size_t(i)].Name, name)) return i;
    return -1;
}

// One list for the program, built on the first call by the constructor's Refresh.
TRMPrinterList* RMPrinters() {
    static TRMPrinterList list;
    return &list;
}

// ---------------------------------------------------------------- printer

TRMPrinter* RMPrinter() {
    static TRMPrinter p;
    return &p;
}

// Null only when the entry has no papers; an unknown PaperSize resolves to the last paper, the
// custom entry.
const TRMPaperInfo* TRMPrinter::currentPaper() const {
    const TRMPrinterInfo& info = Info();
    if (info.Papers.empty()) return nullptr;
    return &info.Papers[size_t(info.GetPaperIndex(PaperSize))];
}

// Listed papers use their listed size; the custom entry (or no paper) uses the stored custom size.
// Landscape swaps the sides, so A4 at 2100 x 2970 reports a width of 2970.
int TRMPrinter::PaperWidth() const {
    const TRMPaperInfo* p = currentPaper();
    int w = p && p->Code != Info().CustomPaperCode ? p->Width : customWidth_;
    int h = p && p->Code != Info().CustomPaperCode ? p->Height : customHeight_;
    return Orientation ? h : w;
}

int TRMPrinter::PaperHeight() const {
    const TRMPaperInfo* p = currentPaper();
    int w = p && p->Code != Info().CustomPaperCode ? p->Width : customWidth_;
    int h = p && p->Code != Info().CustomPaperCode ? p->Height : customHeight_;
    return Orientation ? w : h;
}

// Ignored for a negative, unchanged or out-of-range index, or while printing. Otherwise the
// unrotated size of the current paper is kept: the new printer's paper within 0.1 mm is chosen,
// else a custom size of that width and height.
void TRMPrinter::SetPrinterIndex(int i) {
    if (i < 0 || i == index_ || i >= RMPrinters()->Count() || Printer()->Printing()) return;
    int w = 0, h = 0;
    if (currentPaper()) {
        w = Orientation ? PaperHeight() : PaperWidth();
        h = Orientation ? PaperWidth() : PaperHeight();
    }
    index_ = i;
    // With no current paper or a zero size, the paper settings stay as they were.
    if (w <= 0 || h <= 0) return;
    PaperSize = RMCustomPaper;
    for (auto& p : Info().Papers)
        if (p.Code != Info().CustomPaperCode && std::abs(p.Width - w) <= 1 && std::abs(p.Height - h) <= 1) {
            PaperSize = p.Code;
            return;
        }
    customWidth_ = w;
    customHeight_ = h;
}

// Width and height are compared with orientation applied, within 0.1 mm; a requested RMDefaultBin
// matches any current tray.
bool TRMPrinter::IsEqualPaper(int paperSize, int width, int height, int orientation, int bin) const {
    return paperSize == PaperSize && orientation == Orientation && (bin == Bin || bin == RMDefaultBin) &&
           std::abs(PaperWidth() - width) <= 1 && std::abs(PaperHeight() - height) <= 1;
}

// Ignored while printing. RMCustomPaper becomes the entry's own custom code, and a paper that is
// already equal is left alone unless force is set.
void TRMPrinter::SetPrinterInfo(int paperSize, int width, int height, int orientation, int bin, bool force) {
    if (Printer()->Printing()) return;
    if (paperSize == RMCustomPaper) paperSize = Info().CustomPaperCode;
    if (!force && IsEqualPaper(paperSize, width, height, orientation, bin)) return;
    PaperSize = paperSize;
    Orientation = orientation;
    Bin = bin;
    if (paperSize == Info().CustomPaperCode) {
        // Width and height arrive with the orientation applied.
        customWidth_ = orientation ? height : width;
        customHeight_ = orientation ? width : height;
    }
}

// The virtual printer, and an entry with no platform printer, count as colour.
bool TRMPrinter::IsColor() const {
    int platform = RMPrinters()->PlatformIndex(index_);
    return IsVirtual() || platform < 0 || Printer()->IsColor(platform);
}

// Fills page geometry in screen pixels and printer dots. Without a platform printer, the printer
// values equal the screen values, with an 18 px offset on each side, so the print area is 36 px
// smaller.
void TRMPrinter::FillPageInfo(TRMPageInfo& info) const {
    int wPx = RMToPixels(PaperWidth() / 10.0), hPx = RMToPixels(PaperHeight() / 10.0);
    info.ScreenPageWidth = wPx;
    info.ScreenPageHeight = hPx;
    int platform = RMPrinters()->PlatformIndex(index_);
    if (IsVirtual() || platform < 0) {
        info.ScreenOffsetX = info.ScreenOffsetY = 18;
        info.ScreenPrintWidth = wPx - 36;
        info.ScreenPrintHeight = hPx - 36;
        info.PrinterPageWidth = wPx;
        info.PrinterPageHeight = hPx;
        info.PrinterOffsetX = info.PrinterOffsetY = 18;
        info.PrinterPrintWidth = wPx - 36;
        info.PrinterPrintHeight = hPx - 36;
        return;
    }
    // Screen pixels are exactly 96 to the inch.
    TPrinter* pr = Printer();
    // Resolutions are kept at 1 or more so that they can be divided by. Tenths of a millimetre
    // divided by 254 gives inches: 2100 at 600 dpi gives 4961 dots. The print area assumes the
    // same offset on both sides.
    double dx = std::max(1, pr->XDpi()), dy = std::max(1, pr->YDpi());
    double kx = 96.0 / dx, ky = 96.0 / dy;
    info.PrinterPageWidth = int(std::lround(PaperWidth() / 254.0 * dx));
    info.PrinterPageHeight = int(std::lround(PaperHeight() / 254.0 * dy));
    info.PrinterOffsetX = pr->GetDeviceCaps(PHYSICALOFFSETX);
    info.PrinterOffsetY = pr->GetDeviceCaps(PHYSICALOFFSETY);
    info.ScreenOffsetX = int(std::lround(info.PrinterOffsetX * kx));
    info.ScreenOffsetY = int(std::lround(info.PrinterOffsetY * ky));
    info.PrinterPrintWidth = info.PrinterPageWidth - 2 * info.PrinterOffsetX;
    info.PrinterPrintHeight = info.PrinterPageHeight - 2 * info.PrinterOffsetY;
    info.ScreenPrintWidth = int(std::lround(info.PrinterPrintWidth * kx));
    info.ScreenPrintHeight = int(std::lround(info.PrinterPrintHeight * ky));
}

// ---------------------------------------------------------------- printer canvas

TRMPrinterCanvas::TRMPrinterCanvas(TPrinter* printer, bool color)
    : printer_(printer), canvas_(printer->Canvas()), color_(color) {
    // The font tells of its changes; the canvas's own listener still runs
    // first.
    chained_ = canvas_->Font()->OnChange;
    // The previous handler is restored by the destructor. adapting_ stops the font changes made by
    // AdaptFont from re-entering it.
    canvas_->Font()->OnChange = [this](TObject* sender) {
        if (chained_) chained_(sender);
        AdaptFont();
    };
    AdaptFont();
}

TRMPrinterCanvas::~TRMPrinterCanvas() { canvas_->Font()->OnChange = chained_; }

void TRMPrinterCanvas::AdaptFont() {
    if (adapting_) return;
    adapting_ = true;
    TFont* f = canvas_->Font();
    int dpi = printer_->YDpi();
    // The point size is read before the resolution changes and set again afterwards, so the font
    // keeps its size at the printer's resolution.
    if (dpi > 0 && f->PixelsPerInch() != dpi) {
        int size = f->Size();
        f->SetPixelsPerInch(dpi);
        f->SetSize(size);
    }
    // When not printing in colour, every font colour other than black and white becomes black.
    if (!color_ && f->Color() != clBlack && f->Color() != clWhite) f->SetColor(clBlack);
    adapting_ = false;
}
