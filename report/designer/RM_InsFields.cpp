/*
 * Builds the insert-fields tool window: a data set list above a splitter and a field list below,
 * both filled from the TRMExprSource it owns. Showing the window or calling RefreshData refills
 * the data sets, selects the last one used and fills its fields; clicking a data set refills the
 * fields alone. Starting a drag or closing the window records the current choice in fieldText_ and
 * in lastDataSet, which every instance shares.
 */
#include "report/designer/RM_InsFields.h"

#include "Registry.h"
#include "designkit/IconRows.h"
#include "report/model/RM_Utils.h"

namespace {

// Offered first the next time the lists fill; the field picker keeps its
// own.
std::string lastDataSet;

const char* const kSection = "Form\\TRMInsFieldsForm";

// No selected row gives an empty text.
std::string chosen(const TListBox* list) {
    const int i = list->ItemIndex();
    return i >= 0 ? list->Items()->Strings(i) : std::string();
}

} // namespace

TRMInsFieldsForm::TRMInsFieldsForm(TComponent* owner, std::unique_ptr<TRMExprSource> source)
    : TRMResizeableToolWindow(owner), source_(std::move(source)) {
    SetName("RMInsFieldsForm");
    SetCaption(RMLoadStr(45450).empty() ? std::string("插入数据字段") : RMLoadStr(45450));
    ClientAreaWidth = 180;
    ClientAreaHeight = 420;
    FullSize = false;
    SetCloseButtonWhenDocked(true);
    SetUseLastDock(false);
    SetFloatingPosition(TPoint(372, 202));

    DataSetList = new TListBox(this);
    DataSetList->SetName("DataSetList");
    DataSetList->SetParent(this);
    DataSetList->SetAlign(alTop);
    TRegIniFile ini(RMRegRootKey);
    // The data set list's height is read back from the registry, 120 when nothing was stored.
    DataSetList->SetHeight(ini.ReadInteger(kSection, "SplitterPos", 120));
    Splitter1 = new TSplitter(this);
    Splitter1->SetName("Splitter1");
    Splitter1->SetParent(this);
    Splitter1->SetAlign(alTop);
    Splitter1->SetTop(DataSetList->Height() + 1);
    Splitter1->SetHeight(3);
    FieldList = new TListBox(this);
    FieldList->SetName("FieldList");
    FieldList->SetParent(this);
    FieldList->SetAlign(alClient);
    FieldList->SetDragMode(dmAutomatic);

    dataSetIcon_ = RMLoadBitmap("RM_FLD1");
    fieldIcon_ = RMLoadBitmap("RM_FLD2");
    designkit::ShowIconRows(DataSetList, dataSetIcon_.get());
    designkit::ShowIconRows(FieldList, fieldIcon_.get());
    DataSetList->OnClick = [this](TObject*) { fillFields(); };
    FieldList->OnStartDrag = [this](TObject*) { takeChoice(); };
    // Hidden until shown, so that showing it fills the lists.
    TRMResizeableToolWindow::SetVisible(false);
    // The hook runs first, then the current choice is recorded.
    OnClose = [this](TObject*) {
        if (OnCloseHook) OnCloseHook();
        takeChoice();
    };
}

// The list's height is kept for the next time; nothing else writes it.
TRMInsFieldsForm::~TRMInsFieldsForm() {
    TRegIniFile ini(RMRegRootKey);
    ini.WriteInteger(kSection, "SplitterPos", DataSetList->Height());
}

void TRMInsFieldsForm::SetVisible(bool v) {
    const bool was = Visible();
    TRMResizeableToolWindow::SetVisible(v);
    // Only a change from hidden to shown refills the lists; showing an already visible window does
    // not.
    if (v && !was) fill();
}

void TRMInsFieldsForm::RefreshData() {
    // The current choice is remembered before the list is cleared, so the refill can select it
    // again.
    if (DataSetList->Items()->Count() > 0) lastDataSet = chosen(DataSetList);
    fill();
}

void TRMInsFieldsForm::fill() {
    DataSetList->Items()->Clear();
    for (const std::string& s : source_->DataSets()) DataSetList->Items()->Add(s);
    if (DataSetList->Items()->Count() == 0) {
        FieldList->Items()->Clear();
        return;
    }
    const int i = DataSetList->Items()->IndexOf(lastDataSet);
    // When the remembered data set is no longer listed, the first one is selected.
    DataSetList->SetItemIndex(i >= 0 ? i : 0);
    fillFields();
}

void TRMInsFieldsForm::fillFields() {
    FieldList->Items()->Clear();
    const std::string ds = chosen(DataSetList);
    if (!ds.empty())
        for (const std::string& s : source_->Fields(ds)) FieldList->Items()->Add(s);
}

void TRMInsFieldsForm::takeChoice() {
    // With nothing chosen in the field list, fieldText_ keeps what the last drag set.
    if (DataSetList->Items()->Count() > 0) lastDataSet = chosen(DataSetList);
    const std::string field = chosen(FieldList);
    if (!field.empty()) fieldText_ = lastDataSet + ".\"" + field + "\"";
}
