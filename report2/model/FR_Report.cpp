#include "report2/model/FR_Report.h"

#include "Application.h"
#include "SysUtils.h"

namespace {
const char* const kErrorCaption = "错误";
const char* const kUnsupported = "不支持的FRF格式";
const char* const kUnsupportedPrepared = "unsupported prepared-report file";

void showError(const std::string& text) { Application->MessageBox(text, kErrorCaption, MB_OK | MB_ICONERROR); }
} // namespace

TfrReport::TfrReport(TComponent* owner) : TComponent(owner), Pages(this), EMFPages(this) {}

TfrReport::~TfrReport() {
    if (CurrentReport == this) CurrentReport = nullptr;
    if (OutputReport == this) OutputReport = nullptr;
}

void TfrReport::ClearDesign() {
    Pages.Clear();
    Dictionary.Clear();
}

TfrView* TfrReport::ObjectByName(const std::string& name) const {
    for (int i = 0; i < Pages.Count(); ++i)
        if (TfrView* v = Pages[i]->ObjectByName(name)) return v;
    return nullptr;
}

void TfrReport::SelectPrinterByName(const std::string& name) {
    if (!UseDefaultPrinter && EnginePrinter)
        for (size_t i = 0; i < EnginePrinter->PrinterNames.size(); ++i)
            if (EnginePrinter->PrinterNames[i] == name) EnginePrinter->SetPrinterIndex(int(i));
    PrinterName = name;
}

bool TfrReport::SelectPrinter(int oldIndex, int newIndex) {
    if (!EnginePrinter) return false;
    auto use = [this](int index) {
        EnginePrinter->SetPrinterIndex(index);
        const int i = EnginePrinter->PrinterIndex;
        PrinterName = i >= 0 && i < int(EnginePrinter->PrinterNames.size()) ? EnginePrinter->PrinterNames[size_t(i)]
                                                                             : std::string();
        // No paper is set on this printer yet: every page asks again.
        EnginePrinter->PaperSize = -1;
        for (int p = 0; p < Pages.Count(); ++p) {
            TfrPage* page = Pages[p];
            page->ApplyPaper(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, page->Orientation);
        }
    };
    try {
        if (newIndex < 0 || newIndex >= int(EnginePrinter->PrinterNames.size()))
            throw Exception("no printer " + std::to_string(newIndex));
        use(newIndex);
        return true;
    } catch (const Exception&) {
        Application->MessageBox("所选打印机错误", "错误", MB_OK | MB_ICONERROR);
        use(oldIndex);
        return false;
    }
}

// Reads the template stream at the current position under `StreamVersion`;
// on failure puts back the design, dictionary, settings and printer it
// had before.
bool TfrReport::readDesign(TStream& s) {
    TfrPages oldPages(this);
    Pages.Swap(oldPages);
    TfrDataDictionary oldDictionary = Dictionary;
    const bool oldTwoPass = TwoPass, oldDefault = UseDefaultPrinter;
    const std::string oldPrinter = PrinterName;
    const int oldPrinterIndex = EnginePrinter->PrinterIndex;
    EngineErrorFlag = false;
    EngineErrorText.clear();
    try {
        Pages.ReadFromStream(s);
        return true;
    } catch (const EClassNotFound& e) {
        showError("Report contains the following non-plugged components:\r" + e.Message +
                  "You must include these components into your project.");
        return true;
    } catch (const Exception&) {
        Pages.Swap(oldPages);
        Dictionary = oldDictionary;
        TwoPass = oldTwoPass;
        UseDefaultPrinter = oldDefault;
        PrinterName = oldPrinter;
        EnginePrinter->SetPrinterIndex(oldPrinterIndex);
        showError(kUnsupported);
        return false;
    }
}

bool TfrReport::ReadReport(TStream& s) {
    PrintingMode = false;
    RT_ASSERT(EnginePrinter != nullptr);
    CurrentReport = this;
    if (s.Position() >= s.Size()) return true;
    const int64_t start = s.Position();
    const int version = StreamReadByte(s);
    // Streams from before the version byte start with their own data.
    if (version <= 20) {
        StreamVersion = 21;
        s.SetPosition(start);
    } else {
        StreamVersion = version;
    }
    if (version > frCurrentVersion) {
        showError(kUnsupported);
        return false;
    }
    return readDesign(s);
}

void TfrReport::WriteReport(TStream& s) {
    CurrentReport = this;
    StreamVersion = frCurrentVersion;
    StreamWriteByte(s, frCurrentVersion);
    Pages.WriteToStream(s);
}

bool TfrReport::ReadReportFile(const std::string& fileName) {
    if (!FileExists(fileName)) return false;
    TMemoryStream m;
    try {
        m.LoadFromFile(fileName);
    } catch (const Exception&) {
        showError(kUnsupported);
        return false;
    }
    m.SetPosition(0);
    if (!ReadReport(m)) return false;
    FileName = fileName;
    return true;
}

void TfrReport::WriteReportFile(const std::string& fileName) {
    TMemoryStream m;
    WriteReport(m);
    AtomicWriteFile(fileName, m.Bytes());
}

void TfrReport::WriteTemplateFile(const std::string& fileName, const TfrLines& description, const std::string& picture) {
    CurrentReport = this;
    StreamVersion = frCurrentVersion;
    TMemoryStream m;
    WriteLinesToStream(m, description);
    int64_t at = StreamReserveEnd(m);
    StreamWriteByte(m, picture.empty() ? 0 : 1);
    if (!picture.empty()) m.WriteBuffer(picture);
    StreamPatchEnd(m, at);
    Pages.WriteToStream(m);
    AtomicWriteFile(fileName, m.Bytes());
}

bool TfrReport::ReadTemplateFile(const std::string& fileName, TfrLines& description, std::string& picture,
                                 bool loadDesign) {
    CurrentReport = this;
    StreamVersion = frCurrentVersion;
    TMemoryStream m;
    TfrLines lines;
    std::string pic;
    int64_t offset = 0;
    try {
        m.LoadFromFile(fileName);
        m.SetPosition(0);
        lines = ReadLinesFromStream(m);
        offset = StreamReadInt(m);
        if (StreamReadByte(m) == 1) pic = StreamReadBytes(m, offset - m.Position());
        if (offset < m.Position() || offset > m.Size()) throw EReadError("Stream read error");
    } catch (const Exception&) {
        showError(kUnsupported);
        return false;
    }
    if (!loadDesign) {
        description = lines;
        picture = pic;
        return true;
    }
    m.SetPosition(offset);
    return readDesign(m);
}

void TfrReport::WriteReportForm(TStream& s) {
    StreamWriteInt(s, frCurrentVersion);
    if (!StoreInDFM) return;
    TMemoryStream m;
    WriteReport(m);
    StreamWriteInt(s, int32_t(m.Size()));
    s.WriteBuffer(m.Bytes());
}

void TfrReport::ReadReportForm(TStream& s) {
    StreamReadInt(s);
    if (!StoreInDFM) return;
    const int32_t size = StreamReadInt(s);
    storedForm_ = std::make_unique<TMemoryStream>();
    storedForm_->WriteBuffer(StreamReadBytes(s, size));
}

void TfrReport::Loaded() {
    TComponent::Loaded();
    if (StoreInDFM && storedForm_) {
        storedForm_->SetPosition(0);
        ReadReport(*storedForm_);
    }
    storedForm_.reset();
}

bool TfrReport::LoadPrepared(const std::string& fileName) {
    TMemoryStream m;
    try {
        m.LoadFromFile(fileName);
        m.SetPosition(0);
        EMFPages.ReadFromFile(m);
    } catch (const Exception&) {
        showError(kUnsupportedPrepared);
        return false;
    }
    CanRebuild = false;
    return true;
}

void TfrReport::SavePrepared(const std::string& fileName) {
    TMemoryStream m;
    EMFPages.WriteToFile(m);
    AtomicWriteFile(fileName, m.Bytes());
}
