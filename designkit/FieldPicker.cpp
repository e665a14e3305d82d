/*
 * Fills a field picker's two lists from a TExprSource and keeps track of which data-set rows are
 * categories. DoShow fills the data-set list and chooses again the data set chosen last, then
 * fills the field list for that row. Later clicks on the data-set list refill the fields through
 * fillFields. tieLists must run before the window shows, because every method reads the two list
 * pointers it stores. category_ runs parallel to the data-set rows and decides whether a row's
 * names come from Variables or from Fields.
 */
#include "designkit/FieldPicker.h"

namespace designkit {

namespace {

std::string chosen(const TListBox* list) {
    const int i = list->ItemIndex();
    // A list with nothing chosen gives an empty string, which takeDataSet reads as no choice and
    // so leaves the last data set as it was.
    return i >= 0 ? list->Items()->Strings(i) : std::string();
}

} // namespace

void FillList(TListBox* list, const std::vector<std::string>& items) {
    list->Items()->BeginUpdate();
    list->Items()->Clear();
    for (const std::string& s : items) list->Items()->Add(s);
    list->Items()->EndUpdate();
}

void FillDataSets(TListBox* list, const TExprSource& source, std::vector<bool>& isCategory, const std::string& last) {
    std::vector<std::string> rows = source.DataSets();
    // The data-set rows come first, each flagged false, so the flags stay index for index with the
    // category rows appended after them.
    isCategory.assign(rows.size(), false);
    if (source.CategoriesAsDataSets())
        for (const std::string& c : source.Categories()) {
            rows.push_back(c);
            isCategory.push_back(true);
        }
    FillList(list, rows);
    if (!rows.empty()) {
        const int i = list->Items()->IndexOf(last);
        list->SetItemIndex(i >= 0 ? i : 0);
    }
}

TFieldPicker::TFieldPicker(const TExprSource& source, std::string& lastDataSet)
    : TForm(nullptr), source_(source), lastDataSet_(lastDataSet) {}

void TFieldPicker::tieLists(TListBox* dataSets, TListBox* fields) {
    dataSets_ = dataSets;
    fields_ = fields;
    dataSets_->OnClick = [this](TObject*) { fillFields(); };
    fields_->OnDblClick = [this](TObject*) {
        if (fields_->ItemIndex() >= 0) SetModalResult(mrOk);
    };
}

void TFieldPicker::DoShow() {
    TForm::DoShow();
    FillDataSets(dataSets_, source_, category_, lastDataSet_);
    fillFields();
    TListBox* focus = fieldsAlwaysTakeFocus_ || fields_->Items()->Count() > 0 ? fields_ : dataSets_;
    if (focus->CanFocus()) focus->SetFocus();
}

void TFieldPicker::fillFields() {
    const int row = dataSets_->ItemIndex();
    std::vector<std::string> fields;
    if (row >= 0) {
        const std::string name = dataSets_->Items()->Strings(row);
        fields = categoryChosen() ? source_.Variables(name) : source_.Fields(name);
    }
    FillList(fields_, fields);
    if (!fields.empty()) fields_->SetItemIndex(0);
}

std::string TFieldPicker::takeDataSet() {
    const std::string ds = chosen(dataSets_);
    if (!ds.empty()) lastDataSet_ = ds;
    return ds;
}

std::string TFieldPicker::chosenField() const { return chosen(fields_); }

bool TFieldPicker::categoryChosen() const {
    const int row = dataSets_->ItemIndex();
    return row >= 0 && size_t(row) < category_.size() && category_[size_t(row)];
}

} // namespace designkit
