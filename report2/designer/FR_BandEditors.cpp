/*
 * Builds the designer's band dialogs on top of the shared designkit dialogs. The data-band and
 * cross-band editors take their source list from ListBandDataSources. That function gathers named
 * TfrDataset components from the report's owner and the application's other forms, filters them by
 * the dictionary and shows them by alias. Each editor renames the base dialog's controls so its
 * members point at them, then passes the view's FormatStr, the alias and real-name mappers and an
 * undo callback to Edit or EditText.
 */
#include "report2/designer/FR_BandEditors.h"

#include <algorithm>

#include "Application.h"
#include "Build.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Page.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Globals.h"

std::vector<std::string> ListBandDataSources(TfrReport* report) {
    std::vector<std::string> found;
    if (!report) return found;
    // The owner's datasets are listed without a prefix; with no owner, collect skips it, and every
    // named form below gets a prefix.
    auto* owner = dynamic_cast<TComponent*>(report->Owner());
    auto collect = [&](TComponent* holder, const std::string& prefix) {
        for (int i = 0; holder && i < holder->ComponentCount(); ++i)
            if (auto* d = dynamic_cast<TfrDataset*>(holder->Components(i)); d && !d->Name().empty())
                found.push_back(prefix + d->Name());
    };
    collect(owner, "");
    if (Application)
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            TComponent* form = Application->Components(i);
            // The owner, already collected, and unnamed forms are skipped; a dataset Orders on a
            // form Main comes out as Main.Orders.
            if (form && form != owner && !form->Name().empty()) collect(form, form->Name() + ".");
        }
    const TfrVariables& listed = report->Dictionary.BandDatasources;
    std::vector<std::string> rows;
    for (const std::string& name : found) {
        // An empty BandDatasources list admits every name; otherwise only names listed exactly as
        // collected, form prefix included, pass.
        if (listed.Count() > 0 && listed.IndexOf(name) < 0) continue;
        rows.push_back(report->Dictionary.RealNameToAlias(name));
    }
    // Sorting is by alias, not by the real names collected above.
    std::sort(rows.begin(), rows.end());
    return rows;
}

namespace {

TfrDataDictionary* dictionary() { return CurrentReport ? &CurrentReport->Dictionary : nullptr; }

designkit::TNameMap aliasMap() {
    // dictionary() is looked up on each call, so the map follows CurrentReport as it is then; with
    // no report the name passes through unchanged.
    return [](const std::string& n) { return dictionary() ? dictionary()->RealNameToAlias(n) : n; };
}

designkit::TNameMap realMap() {
    return [](const std::string& a) { return dictionary() ? dictionary()->AliasToRealDataSource(a) : a; };
}

void recordUndo() {
    if (CurrentDesigner) CurrentDesigner->RecordUndo();
}

// The second designer's controls keep their own names.
template <class T>
T* renamed(T* control, const char* name) {
    // Returns the same pointer, so the member initialised from it is the base dialog's own
    // control.
    control->SetName(name);
    return control;
}

} // namespace

// ------------------------------------------------------------ data band

TfrBandEditorForm::TfrBandEditorForm()
    // "[无]" names no source; the files keep the text itself.
    : designkit::TBandSourceDialog("frBandEditorForm", ListBandDataSources(CurrentReport), "[无]"),
      LB1(renamed(Source.List, "LB1")), Label2(renamed(Source.CountLabel, "Label2")),
      Edit1(renamed(Source.CountEdit, "Edit1")) {}

int TfrBandEditorForm::EditObject(TfrView* view) {
    if (!view) return mrCancel;
    return Edit(view->FormatStr, aliasMap(), realMap(), recordUndo);
}

// ------------------------------------------------------------ cross band

TfrVBandEditorForm::TfrVBandEditorForm()
    : designkit::TCrossSourceDialog("frVBandEditorForm", ListBandDataSources(CurrentReport), aliasMap(), realMap()),
      LB1(renamed(BandList, "LB1")), CB1(renamed(Source.List, "CB1")), Label1(renamed(Source.CountLabel, "Label1")),
      Edit1(renamed(Source.CountEdit, "Edit1")) {
    BandGroup->SetName("GroupBox1");
    SourceGroup->SetName("GroupBox2");
}

int TfrVBandEditorForm::EditObject(TfrView* view) {
    if (!view) return mrCancel;
    // The designer's current page wins over the view's owner page; with neither, there is nothing
    // to list.
    TfrPage* page = CurrentDesigner && CurrentDesigner->Page ? CurrentDesigner->Page : view->OwnerPage;
    if (!page) return mrCancel;
    std::vector<designkit::TPageBand> bands;
    // Only band views are collected, in the page's view order, by name and band type.
    for (const auto& o : page->Views)
        if (auto* b = dynamic_cast<TfrBandView*>(o.get())) bands.push_back({b->Name, b->GetBandType()});
    return Edit(view->FormatStr, bands, BandTypeNames(), recordUndo);
}

// ------------------------------------------------------------ group

TfrGroupEditorForm::TfrGroupEditorForm()
    : designkit::TConditionDialog("frGroupEditorForm", "分组"), GroupBox1(renamed(Group, "GroupBox1")) {
    // Built inside GroupBox1 and made the base dialog's text field on the next line, so EditText
    // works on this edit.
    Edit1 = TBuild<TForm>(this).In(GroupBox1).Add<TfrComboEdit>("Edit1").At(10, 8, 304, 21);
    TextEdit = Edit1;
    Edit1->SetButtonHint("插入数据字段");
    // Without a designer the builder is not opened, and an empty string goes to TakeBuilt.
    Edit1->OnButtonClick = [this](TObject*) {
        TakeBuilt(CurrentDesigner ? CurrentDesigner->PickExpression("") : std::string());
    };
}

int TfrGroupEditorForm::EditObject(TfrView* view) {
    if (!view) return mrCancel;
    SetActiveControl(Edit1);
    return EditText(view->FormatStr, recordUndo);
}

// ------------------------------------------------------------ band types

namespace {

// The widest of the types 0 to 21 sets the columns: "无" is never offered.
std::vector<std::string> offeredTypeNames() {
    const std::vector<std::string>& names = BandTypeNames();
    // Takes the first btChild + 1 names, types 0 through btChild, or all of them when
    // BandTypeNames is shorter.
    return {names.begin(), names.begin() + std::min<size_t>(names.size(), btChild + 1)};
}

} // namespace

TfrBandTypesForm::TfrBandTypesForm(bool isSubReportPage, const std::function<bool(int)>& bandTypeExists)
    : designkit::TBandTypesDialog("frBandTypesForm", offeredTypeNames(), isSubReportPage, bandTypeExists) {}
