#include "report/designer/RM_NewReport.h"
#include "report/designer/RM_MakeControl.h"

#include <algorithm>
#include <filesystem>

#include "Application.h"
#include "Dialogs.h"
#include "Graphics.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"

std::string RMTemplateDirectory;

std::vector<TRMReportWizard>& ReportWizardList() {
    static std::vector<TRMReportWizard> list;
    return list;
}

void RMRegisterReportWizard(TRMReportWizard wizard) { ReportWizardList().push_back(std::move(wizard)); }

namespace {

// A bitmap file's bytes into the picture; bytes that are no bitmap leave
// it empty.
void showPicture(TImage* image, const std::string& bytes) {
    image->Picture()->SetGraphic(nullptr);
    if (bytes.empty()) return;
    TMemoryStream m;
    m.Write(bytes.data(), int64_t(bytes.size()));
    m.SetPosition(0);
    try {
        TBitmap bmp;
        bmp.LoadFromStream(m);
        image->Picture()->SetGraphic(&bmp);
    } catch (const Exception&) {}
}

} // namespace

TRMTemplForm::TRMTemplForm() : TForm(nullptr) {
    SetName("RMTemplForm");
    SetCaption(RMLoadStr(45780));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(520);
    SetClientHeight(330);
    TabControl1 = RMMakeControl<TTabControl>(this, this, "TabControl1", "", 8, 8, 300, 314);
    TabControl1->SetTabs({RMLoadStr(45782), RMLoadStr(45783)});
    TabControl1->SetTabIndex(0);
    TabControl1->OnChange = [this](TObject*) { tabChanged(); };
    const int top = TabControl1->TabHeight() + 4;
    auto list = [&](const char* name) {
        auto* l = RMMakeControl<TListView>(this, TabControl1, name, "", 4, top, 292, 314 - top - 4);
        l->AddColumn(RMLoadStr(45782), 270);
        return l;
    };
    lstTemplates = list("lstTemplates");
    lstTemplates->OnSelectItem = [this](TObject*, TListItem* item, bool) { templateChosen(item); };
    lstWizards = list("lstWizards");
    lstWizards->SetVisible(false);
    lstWizards->OnSelectItem = [this](TObject*, TListItem* item, bool) { wizardChosen(item); };
    // A double click takes the item when the click before it chose one.
    for (TListView* l : {lstTemplates, lstWizards})
        l->OnDblClick = [this](TObject*) {
            if (btnOK->Enabled()) SetModalResult(mrOk);
        };
    GroupBox1 = RMMakeControl<TGroupBox>(this, this, "GroupBox1", RMLoadStr(45781), 316, 8, 196, 276);
    memDescription = RMMakeControl<TMemo>(this, GroupBox1, "memDescription", "", 8, 20, 180, 120);
    memDescription->SetReadOnly(true);
    imgPicture = RMMakeControl<TImage>(this, GroupBox1, "imgPicture", "", 8, 148, 180, 120);
    imgPicture->SetCenter(true);
    imgPicture->SetProportional(true);
    btnOK = RMMakeControl<TButton>(this, this, "btnOK", RMLoadStr(47000), 356, 296, 75, 25);
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    btnCancel = RMMakeControl<TButton>(this, this, "btnCancel", RMLoadStr(47001), 437, 296, 75, 25);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
}

void TRMTemplForm::fill(const std::string& folder) {
    Folder = folder.empty() ? ExtractFilePath(Application->ExeName()) : folder;
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    lstTemplates->Clear();
    files_.clear();
    lstTemplates->AddItem(RMLoadStr(45839));
    files_.emplace_back();
    // Listed by name, so that the same folder always reads the same.
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec) || !SameText(ExtractFileExt(name), ".rmt")) continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        lstTemplates->AddItem(ChangeFileExt(name, ""));
        files_.push_back(Folder + name);
    }
    lstWizards->Clear();
    for (const TRMReportWizard& w : ReportWizardList()) lstWizards->AddItem(w.Caption);
    memDescription->Lines()->Clear();
    imgPicture->Picture()->SetGraphic(nullptr);
    btnOK->SetEnabled(false);
}

int TRMTemplForm::Execute(const std::string& folder) {
    fill(folder);
    return ShowModal();
}

void TRMTemplForm::templateChosen(TListItem*) {
    TListItem* item = lstTemplates->Selected();
    btnOK->SetEnabled(item != nullptr);
    if (!item) return;
    Kind = nrTemplate;
    TemplateFile = files_[size_t(item->Index())];
    if (TemplateFile.empty()) return;
    // Only the description and the picture: the body waits for OK.
    TRMReport scratch;
    TRMLines description;
    std::string picture;
    if (!scratch.LoadTemplate(TemplateFile, &description, &picture, false)) return;
    memDescription->Lines()->Clear();
    for (const std::string& line : description) memDescription->Lines()->Add(line);
    showPicture(imgPicture, picture);
}

void TRMTemplForm::wizardChosen(TListItem*) {
    TListItem* item = lstWizards->Selected();
    btnOK->SetEnabled(item != nullptr);
    if (!item) return;
    Kind = nrWizard;
    Wizard = item->Index();
}

void TRMTemplForm::tabChanged() {
    lstTemplates->SetVisible(TabControl1->TabIndex() == 0);
    lstWizards->SetVisible(TabControl1->TabIndex() == 1);
    btnOK->SetEnabled(false);
}

TRMTemplNewForm::TRMTemplNewForm() : TForm(nullptr) {
    SetName("RMTemplNewForm");
    SetCaption(RMLoadStr(45320));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(240);
    Label1 = RMMakeControl<TLabel>(this, this, "Label1", RMLoadStr(45321), 8, 8, 200, 17);
    memComment = RMMakeControl<TMemo>(this, this, "memComment", "", 8, 28, 200, 168);
    Label1->SetFocusControl(memComment);
    GroupBox2 = RMMakeControl<TGroupBox>(this, this, "GroupBox2", RMLoadStr(45322), 216, 8, 176, 188);
    imgPicture = RMMakeControl<TImage>(this, GroupBox2, "imgPicture", "", 8, 20, 160, 124);
    imgPicture->SetCenter(true);
    imgPicture->SetProportional(true);
    btnBrowse = RMMakeControl<TButton>(this, GroupBox2, "btnBrowse", RMLoadStr(45323), 48, 154, 80, 25);
    btnBrowse->OnClick = [this](TObject*) { browse(); };
    btnOK = RMMakeControl<TButton>(this, this, "btnOK", RMLoadStr(47000), 236, 206, 75, 25);
    btnOK->SetModalResult(mrOk);
    btnCancel = RMMakeControl<TButton>(this, this, "btnCancel", RMLoadStr(47001), 317, 206, 75, 25);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
}

int TRMTemplNewForm::Execute() {
    memComment->Lines()->Clear();
    PictureBytes.clear();
    imgPicture->Picture()->SetGraphic(nullptr);
    SetActiveControl(memComment);
    return ShowModal();
}

std::vector<std::string> TRMTemplNewForm::Description() const {
    std::vector<std::string> lines;
    TStrings* l = memComment->Lines();
    for (int i = 0; i < l->Count(); ++i) lines.push_back(l->Strings(i));
    return lines;
}

void TRMTemplNewForm::browse() {
    TOpenDialog dlg(this);
    dlg.SetFilter(RMLoadStr(47217) + " (*.bmp)|*.bmp");
    if (!dlg.Execute() || dlg.FileName().empty()) return;
    TMemoryStream m;
    try {
        m.LoadFromFile(dlg.FileName());
    } catch (const Exception&) {
        return;
    }
    PictureBytes = m.Bytes();
    showPicture(imgPicture, PictureBytes);
    // A file that is no bitmap is not kept.
    if (!imgPicture->Picture()->Graphic()) PictureBytes.clear();
}
