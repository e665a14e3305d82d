/*
 * Builds two modal template dialogs in code and wires their events. In the chooser, Execute asks
 * the wizard callback for captions, and fill resets the choice and relists the folder. Selecting
 * in either list then sets Kind with TemplateFile or Wizard and enables OK, while a tab change
 * swaps the visible list and disables OK. The caller's reader supplies each template's description
 * and picture bytes, and ShowBitmapBytes turns those bytes into the image. The describer clears
 * itself on each Execute, browse keeps picture bytes only when they load as a bitmap, and
 * Description reads the memo afterwards.
 */
#include "designkit/TemplateDialogs.h"

#include <algorithm>
#include <filesystem>

#include "Application.h"
#include "Build.h"
#include "Dialogs.h"
#include "Graphics.h"
#include "SysUtils.h"

namespace designkit {

// The extension is changed before the folder is applied, so only the file part of the renamed path
// survives. For example, chosen "a/b.txt", folder "t" and extension ".rmt" give "t/b.rmt". With no
// folder, the chosen path is kept whole.
std::string TemplateFileName(const std::string& chosen, const std::string& folder, const std::string& extension) {
    std::string name = ChangeFileExt(chosen, extension);
    if (folder.empty()) return name;
    std::string dir = folder;
    // folder is non-empty here, so back() has a character to read, and the slash is added only
    // when missing.
    if (dir.back() != '/') dir += '/';
    return dir + ExtractFileName(name);
}

void ShowBitmapBytes(TImage* image, const std::string& bytes) {
    // The old picture is dropped first, so empty bytes or a failed load leave the image blank
    // instead of showing the previous picture.
    image->Picture()->SetGraphic(nullptr);
    if (bytes.empty()) return;
    TMemoryStream m;
    m.Write(bytes.data(), int64_t(bytes.size()));
    // Writing left the position at the end, and the bitmap loads from the current position.
    m.SetPosition(0);
    // A load failure raises Exception, which is swallowed, and the image stays cleared.
    try {
        TBitmap bmp;
        bmp.LoadFromStream(m);
        image->Picture()->SetGraphic(&bmp);
    } catch (const Exception&) {}
}

TTemplateChooser::TTemplateChooser(std::string className, TTemplateTexts texts, TTemplateReader reader,
                                   TWizardCaptions wizards)
    : TForm(nullptr), className_(std::move(className)), texts_(std::move(texts)), reader_(std::move(reader)),
      wizards_(std::move(wizards)) {
    SetCaption(texts_.Caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(520);
    SetClientHeight(330);
    TabControl1 = TBuild(this).Add<TTabControl>("TabControl1").At(8, 8, 300, 314);
    TabControl1->OnChange = [this](TObject*) { tabChanged(); };
    // A non-empty WizardsTab text alone decides whether there are tabs. Without it the tab control
    // is hidden and the lists take its rectangle on the form.
    const bool tabs = !texts_.WizardsTab.empty();
    TWinControl* host = this;
    int left = 8, top = 8, width = 300, height = 314;
    if (tabs) {
        TabControl1->SetTabs({texts_.TemplatesTab, texts_.WizardsTab});
        TabControl1->SetTabIndex(0);
        host = TabControl1;
        left = 4;
        // The lists start below the tab strip: with a tab height of 24 the top is 28 and the
        // height is 314 - 28 - 4 = 282.
        top = TabControl1->TabHeight() + 4;
        width = 292;
        height = 314 - top - 4;
    } else {
        TabControl1->SetVisible(false);
    }
    // Both lists share one rectangle and get a single column 22 pixels narrower than the list,
    // captioned with the templates tab text.
    auto list = [&](const char* name) {
        auto* l = TBuild(this).In(host).Add<TListView>(name).At(left, top, width, height).Get();
        l->AddColumn(texts_.TemplatesTab, width - 22);
        return l;
    };
    lstTemplates = list("lstTemplates");
    lstTemplates->OnSelectItem = [this](TObject*, TListItem*, bool) { templateChosen(); };
    lstWizards = list("lstWizards");
    // Only tabChanged shows this list, when the second tab is picked.
    lstWizards->SetVisible(false);
    lstWizards->OnSelectItem = [this](TObject*, TListItem*, bool) { wizardChosen(); };
    // A double click takes the item when the click before it chose one.
    for (TListView* l : {lstTemplates, lstWizards})
        l->OnDblClick = [this](TObject*) {
            if (btnOK->Enabled()) SetModalResult(mrOk);
        };
    GroupBox1 = TBuild(this).Add<TGroupBox>("GroupBox1").At(316, 8, 196, 276).Caption(texts_.DescriptionGroup);
    memDescription = TBuild(this).In(GroupBox1).Add<TMemo>("memDescription").At(8, 20, 180, 120);
    memDescription->SetReadOnly(true);
    imgPicture = TBuild(this).In(GroupBox1).Add<TImage>("imgPicture").At(8, 148, 180, 120);
    imgPicture->SetCenter(true);
    imgPicture->SetProportional(true);
    btnOK = TBuild(this).Add<TButton>("btnOK").At(356, 296, 75, 25).Caption(texts_.Ok);
    // OK stays disabled until a selection enables it.
    btnOK->SetModalResult(mrOk);
    btnOK->SetDefault(true);
    btnCancel = TBuild(this).Add<TButton>("btnCancel").At(437, 296, 75, 25).Caption(texts_.Cancel);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
}

void TTemplateChooser::fill(const std::string& folder, const std::vector<std::string>& wizards) {
    // Resetting the choice here means a reopened dialog that is cancelled reports nrNone, not the
    // earlier pick.
    Folder = folder.empty() ? ExtractFilePath(Application->ExeName()) : folder;
    if (!Folder.empty() && Folder.back() != '/') Folder += '/';
    lstTemplates->Clear();
    files_.clear();
    Kind = nrNone;
    TemplateFile.clear();
    Wizard = -1;
    if (!texts_.BlankItem.empty()) {
        lstTemplates->AddItem(texts_.BlankItem);
        // The empty file entry marks the blank report and keeps files_ at the same indexes as the
        // list.
        files_.emplace_back();
    }
    // Listed by name, so that the same folder always reads the same.
    std::vector<std::string> found;
    std::error_code ec;
    // A missing or unreadable folder ends the loop through ec instead of throwing, leaving at most
    // the blank item.
    for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec) || !SameText(ExtractFileExt(name), texts_.Extension)) continue;
        found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        // Shown without its extension, stored as a full path at the matching index.
        lstTemplates->AddItem(ChangeFileExt(name, ""));
        files_.push_back(Folder + name);
    }
    lstWizards->Clear();
    for (const std::string& w : wizards) lstWizards->AddItem(w);
    memDescription->Lines()->Clear();
    imgPicture->Picture()->SetGraphic(nullptr);
    btnOK->SetEnabled(false);
}

int TTemplateChooser::Execute(const std::string& folder) {
    // Asked on every open, so the captions can differ between runs; without a callback the wizards
    // list is empty.
    fill(folder, wizards_ ? wizards_() : std::vector<std::string>{});
    return ShowModal();
}

// Also runs on deselection, where item is null: OK is disabled and the preview cleared, but Kind
// and TemplateFile keep the last pick.
void TTemplateChooser::templateChosen() {
    TListItem* item = lstTemplates->Selected();
    btnOK->SetEnabled(item != nullptr);
    memDescription->Lines()->Clear();
    imgPicture->Picture()->SetGraphic(nullptr);
    if (!item) return;
    Kind = nrTemplate;
    TemplateFile = files_[size_t(item->Index())];
    // The blank item has no file to read, and without a reader the description stays empty.
    if (TemplateFile.empty() || !reader_) return;
    // Only the description and the picture: the body waits for OK.
    std::vector<std::string> description;
    std::string picture;
    // On false, the preview stays cleared while the choice and the enabled OK remain.
    if (!reader_(TemplateFile, description, picture)) return;
    for (const std::string& line : description) memDescription->Lines()->Add(line);
    ShowBitmapBytes(imgPicture, picture);
}

void TTemplateChooser::wizardChosen() {
    TListItem* item = lstWizards->Selected();
    btnOK->SetEnabled(item != nullptr);
    if (!item) return;
    Kind = nrWizard;
    // The index into the captions the wizard callback returned.
    Wizard = item->Index();
}

void TTemplateChooser::tabChanged() {
    lstTemplates->SetVisible(TabControl1->TabIndex() == 0);
    lstWizards->SetVisible(TabControl1->TabIndex() == 1);
    // A selection in the newly shown list is needed before OK works again.
    btnOK->SetEnabled(false);
}

TTemplateDescriber::TTemplateDescriber(std::string className, const TTemplateNewTexts& texts)
    : TForm(nullptr), className_(std::move(className)), filter_(texts.BitmapFilter) {
    SetCaption(texts.Caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(400);
    SetClientHeight(240);
    Label1 = TBuild(this).Add<TLabel>("Label1").At(8, 8, 200, 17).Caption(texts.CommentLabel);
    memComment = TBuild(this).Add<TMemo>("memComment").At(8, 28, 200, 168);
    Label1->SetFocusControl(memComment);
    GroupBox2 = TBuild(this).Add<TGroupBox>("GroupBox2").At(216, 8, 176, 188).Caption(texts.PictureGroup);
    imgPicture = TBuild(this).In(GroupBox2).Add<TImage>("imgPicture").At(8, 20, 160, 124);
    imgPicture->SetCenter(true);
    imgPicture->SetProportional(true);
    btnBrowse = TBuild(this).In(GroupBox2).Add<TButton>("btnBrowse").At(48, 154, 80, 25).Caption(texts.Browse);
    btnBrowse->OnClick = [this](TObject*) { browse(); };
    btnOK = TBuild(this).Add<TButton>("btnOK").At(236, 206, 75, 25).Caption(texts.Ok);
    btnOK->SetModalResult(mrOk);
    btnCancel = TBuild(this).Add<TButton>("btnCancel").At(317, 206, 75, 25).Caption(texts.Cancel);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
}

int TTemplateDescriber::Execute() {
    memComment->Lines()->Clear();
    PictureBytes.clear();
    imgPicture->Picture()->SetGraphic(nullptr);
    // Each run starts empty, with focus in the comment memo.
    SetActiveControl(memComment);
    return ShowModal();
}

std::vector<std::string> TTemplateDescriber::Description() const {
    std::vector<std::string> lines;
    TStrings* l = memComment->Lines();
    for (int i = 0; i < l->Count(); ++i) lines.push_back(l->Strings(i));
    return lines;
}

// Cancelling or an unreadable file returns before PictureBytes changes, so the previous picture
// stays.
void TTemplateDescriber::browse() {
    TOpenDialog dlg(this);
    dlg.SetFilter(filter_);
    if (!dlg.Execute() || dlg.FileName().empty()) return;
    TMemoryStream m;
    try {
        m.LoadFromFile(dlg.FileName());
    } catch (const Exception&) {
        return;
    }
    PictureBytes = m.Bytes();
    // ShowBitmapBytes clears the image first, so a failed load leaves Graphic null for the check
    // below.
    ShowBitmapBytes(imgPicture, PictureBytes);
    // A file that is no bitmap is not kept.
    if (!imgPicture->Picture()->Graphic()) PictureBytes.clear();
}

} // namespace designkit
