// The insert-fields tool window: the report's data sets above, the chosen
// one's fields below; a field dragged from the lower list onto the page
// becomes a text object showing it. It lists what a TRMExprSource offers,
// so either engine's designer can dock it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "report/designer/RM_ExprBuilder.h"
#include "report/toolkit/RM_Common.h"

class TRMInsFieldsForm : public TRMResizeableToolWindow {
public:
    TRMInsFieldsForm(TComponent* owner, std::unique_ptr<TRMExprSource> source);
    ~TRMInsFieldsForm() override;
    std::string ClassName() const override { return "TRMInsFieldsForm"; }

    // The lists again, after the dictionary or the report changed.
    void RefreshData();
    // The field being dragged, always with its data set: Books."Name".
    const std::string& FieldText() const { return fieldText_; }
    // The window's own close button was pressed (it hides).
    std::function<void()> OnCloseHook;

    TListBox *DataSetList = nullptr, *FieldList = nullptr;
    TSplitter* Splitter1 = nullptr;

    void SetVisible(bool v) override;

private:
    void fill();
    void fillFields();
    void takeChoice();
    std::unique_ptr<TRMExprSource> source_;
    std::string fieldText_;
    std::unique_ptr<TBitmap> dataSetIcon_, fieldIcon_;
};
