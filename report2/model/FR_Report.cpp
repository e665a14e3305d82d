#include "report2/model/FR_Report.h"

#include <new>

#include "Application.h"
#include "BuildCeilings.h"
#include "Printers.h"
#include "Screen.h"
#include "SysUtils.h"
#include "report2/model/FR_Designer.h"

namespace {
const char* const kErrorCaption = "错误";
const char* const kUnsupported = "不支持的FRF格式";
const char* const kUnsupportedPrepared = "不支持的FRP格式";

void showError(const std::string& text) { Application->MessageBox(text, kErrorCaption, MB_OK | MB_ICONERROR); }

// Reads a report file whole into m: a file none of ours could be, a pipe
// or a device is refused before it is read, with why and where, instead of
// waiting on the pipe or filling the memory.
bool readWhole(const std::string& fileName, TMemoryStream& m) {
    std::string whyNot;
    if (m.TryLoadFromFile(fileName, whyNot, BuildCeilings::MostFileBytes)) return true;
    showError("不能打开文件：" + fileName + "\r" + whyNot);
    return false;
}

// A file read whole that the memory cannot hold as what it reads into.
void showOutOfMemory(const std::string& fileName) { showError("不能打开文件：" + fileName + "\r" + SFileOutOfMemory); }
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
    RT_ASSERT(EnginePrinter != nullptr);
    auto use = [this](int index) {
        if (index < 0 || index >= int(EnginePrinter->PrinterNames.size()))
            throw EPrinter("No printer " + IntToStr(index));
        EnginePrinter->SetPrinterIndex(index);
        PrinterName = EnginePrinter->PrinterNames[size_t(index)];
        // No paper counts as chosen, so every page's paper is set anew.
        EnginePrinter->PaperSize = -1;
        for (int i = 0; i < Pages.Count(); ++i) {
            TfrPage* p = Pages[i];
            p->ApplyPaper(p->PaperSize, p->PaperWidth, p->PaperHeight, p->Bin, p->Orientation);
        }
    };
    try {
        use(newIndex);
        return true;
    } catch (const Exception&) {
        Application->MessageBox("所选打印机错误", "错误", MB_OK | MB_ICONERROR);
        try {
            use(oldIndex);
        } catch (const Exception&) {}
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
    auto putBack = [&] {
        Pages.Swap(oldPages);
        Dictionary = oldDictionary;
        TwoPass = oldTwoPass;
        UseDefaultPrinter = oldDefault;
        PrinterName = oldPrinter;
        EnginePrinter->SetPrinterIndex(oldPrinterIndex);
    };
    try {
        Pages.ReadFromStream(s);
        return true;
    } catch (const EClassNotFound& e) {
        showError("报表包含以下本程序没有的组件:\r" + e.Message + "这些组件已略去。");
        return true;
    } catch (const Exception&) {
        putBack();
        showError(kUnsupported);
        return false;
    } catch (const std::bad_alloc&) {
        // What was read goes first; the file's reader says why.
        Pages.Clear();
        putBack();
        throw;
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
    if (!readWhole(fileName, m)) return false;
    try {
        if (!ReadReport(m)) return false;
    } catch (const std::bad_alloc&) {
        showOutOfMemory(fileName);
        return false;
    }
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
    if (!readWhole(fileName, m)) return false;
    try {
        lines = ReadLinesFromStream(m);
        offset = StreamReadInt(m);
        if (StreamReadByte(m) == 1) pic = StreamReadBytes(m, offset - m.Position());
        if (offset < m.Position() || offset > m.Size()) throw EReadError("读取数据出错");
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
    try {
        return readDesign(m);
    } catch (const std::bad_alloc&) {
        m.Clear();
        showOutOfMemory(fileName);
        return false;
    }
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
    if (!readWhole(fileName, m)) return false;
    try {
        EMFPages.ReadFromFile(m);
    } catch (const Exception&) {
        showError(kUnsupportedPrepared);
        return false;
    } catch (const std::bad_alloc&) {
        m.Clear();
        showOutOfMemory(fileName);
        return false;
    }
    CanRebuild = false;
    return true;
}

// The designer edits a copy of the page in place of the design, which
// steps aside as it stands (not through a stream, so nothing of it is
// lost or renumbered): the report builds from it afterwards as before,
// and the prepared page changes only when the person keeps the change.
bool TfrReport::EditPreparedPage(int index) {
    if (!DesignerClass || index < 0 || index >= EMFPages.Count()) return false;
    std::unique_ptr<TfrReportDesigner> designer;
    {
        TBusyCursor busy;
        designer = DesignerClass(false);
        if (!designer) return false;
        EMFPages.ReadPageObjects(index);
    }
    TfrReportDesigner* was = CurrentDesigner;
    if (was) was->Page = nullptr;
    // A designer clears the editor hooks as it goes: those of a designer
    // this one opened over (its preview) come back with it.
    const TfrEditorHooks hooks = EditorHooks;
    TfrReport* wasReport = CurrentReport;
    TfrPages design(this);
    design.Swap(Pages);
    Pages.Adopt(std::move(EMFPages[index].Page));
    bool modified = false;
    auto restore = [&] {
        designer.reset();
        EditorHooks = hooks;
        Pages.Swap(design);
        design.Clear();
        CurrentDesigner = was;
        if (was) was->Page = Pages.Count() > 0 ? Pages[0] : nullptr;
        CurrentReport = wasReport;
    };
    try {
        CurrentReport = this;
        CurrentDesigner = designer.get();
        designer->ShowModal();
        modified = designer->IsReportModified();
        designer.reset();
    } catch (...) {
        restore();
        throw;
    }
    bool kept = false;
    if (modified && Pages.Count() > 0 &&
        Application->MessageBox("保存变动?", "确认", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        EMFPages[index].Page = Pages.Release(0);
        EMFPages.WritePageObjects(index);
        kept = true;
    }
    restore();
    return kept;
}

void TfrReport::SavePrepared(const std::string& fileName) {
    TMemoryStream m;
    EMFPages.WriteToFile(m);
    AtomicWriteFile(fileName, m.Bytes());
}
