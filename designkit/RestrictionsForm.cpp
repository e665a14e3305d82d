/*
 * Builds a dialog of seven check boxes, box i standing for bit 1 << i, with OK and Cancel.
 * SetRestrictions and Restrictions convert between the boxes and a bit mask.
 */
#include "designkit/RestrictionsForm.h"

#include "Build.h"

namespace designkit {

TRestrictionsForm::TRestrictionsForm(const char* name, const TBoxNames& boxNames) : TForm(nullptr) {
    SetName(name);
    SetCaption("对象限定");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(250);
    SetClientHeight(218);
    static const char* const kCaptions[] = {"不能编辑 &memo",  "不能编辑 &script",  "不能编辑内容 &contents",
                                            "不能修改(&d)",    "不能改变大小(&z)", "不能移动(&v)",
                                            "不能删除(&l)"};
    // Box i stands at y = 8 + 24 * i, so the last box (i = 6) is at 152, above the buttons at 184.
    for (size_t i = 0; i < Boxes.size(); ++i)
        Boxes[i] = TBuild<TForm>(this).Add<TCheckBox>(boxNames[i]).Caption(kCaptions[i]).At(12, 8 + int(i) * 24, 150, 20);
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 84, mrOk},
                                                              {"BtnCancel", "取消", 166, mrCancel}, 184, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

void TRestrictionsForm::SetRestrictions(uint16_t bits) {
    // Box i is checked when bit 1 << i is set: bits 36 check boxes 2 and 5. Bits above the seventh
    // have no box, so Restrictions never returns them.
    for (size_t i = 0; i < Boxes.size(); ++i) Boxes[i]->SetChecked(bits & (1u << i));
}

uint16_t TRestrictionsForm::Restrictions() const {
    uint16_t bits = 0;
    for (size_t i = 0; i < Boxes.size(); ++i)
        if (Boxes[i]->Checked()) bits |= uint16_t(1u << i);
    return bits;
}

} // namespace designkit
