#include "report/designer/RM_Restrictions.h"

#include "Build.h"

TRMRestrictionsForm::TRMRestrictionsForm() : TForm(nullptr) {
    SetName("RMRestrictionsForm");
    SetCaption("对象限定");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(250);
    SetClientHeight(218);
    static const struct {
        const char* name;
        const char* caption;
    } kBoxes[] = {
        {"chkDontEditMemo", "不能编辑 &memo"},       {"chkDontEditScript", "不能编辑 &script"},
        {"chkDontEditContents", "不能编辑内容 &contents"}, {"chkDontModify", "不能修改(&d)"},
        {"chkDontSize", "不能改变大小(&z)"},         {"chkDontMove", "不能移动(&v)"},
        {"chkDontDelete", "不能删除(&l)"},
    };
    for (size_t i = 0; i < boxes_.size(); ++i) {
        auto* c = new TCheckBox(this);
        c->SetName(kBoxes[i].name);
        c->SetParent(this);
        c->SetCaption(kBoxes[i].caption);
        c->SetBounds(12, 8 + int(i) * 24, 150, 20);
        boxes_[i] = c;
    }
    chkDontEditMemo = boxes_[0];
    chkDontEditScript = boxes_[1];
    chkDontEditContents = boxes_[2];
    chkDontModify = boxes_[3];
    chkDontSize = boxes_[4];
    chkDontMove = boxes_[5];
    chkDontDelete = boxes_[6];
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 84, mrOk},
                                                              {"BtnCancel", "取消", 166, mrCancel}, 184, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

void TRMRestrictionsForm::SetRestrictions(uint16_t bits) {
    for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->SetChecked(bits & (1u << i));
}

uint16_t TRMRestrictionsForm::Restrictions() const {
    uint16_t bits = 0;
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->Checked()) bits |= uint16_t(1u << i);
    return bits;
}
