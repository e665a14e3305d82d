/*
 * Builds the text toolbar and mirrors the selection in it. Alignment and style buttons report
 * their Tag, their down state and a value through OnClick. The colour button opens the frame
 * toolbar's palette and reports 17 with the chosen colour, and the font name box reports 7 with
 * the name. Sync only sets down states, texts and enabling from the selected objects.
 */
#include "report2/designer/FR_TextToolbar.h"

TfrTextToolbar::TfrTextToolbar(TComponent* owner, TfrFrameToolbar* frame) : TfrPropertyToolbar(owner, "Panel3") {
    // AlB6, AlB5 and AlB7 are made with the same numbers, so only the value 0, 1 or 2 passed here
    // tells top, middle and bottom apart.
    auto report = [this](TSpeedButton* b, int value = 0) {
        b->OnClick = [this, b, value](TObject*) {
            if (OnClick) OnClick({int(b->Tag()), b->Down(), {}, TColor(0), value});
        };
    };
    AlB1 = AddButton("AlB1", "左对齐", 11, 20);
    AlB2 = AddButton("AlB2", "右对齐", 12, 20);
    AlB3 = AddButton("AlB3", "中间对齐", 13, 20);
    AlB8 = AddButton("AlB8", "宽度对齐", 22, 20);
    for (TSpeedButton* b : {AlB1, AlB2, AlB3, AlB8}) report(b);
    AlB4 = AddButton("AlB4", "转90度", 14, 21);
    // Lets the rotate button be raised again by a second click.
    AlB4->SetAllowAllUp(true);
    report(AlB4);
    Gap();
    AlB6 = AddButton("AlB6", "顶端对齐", 15, 22);
    AlB5 = AddButton("AlB5", "垂向中间对齐", 15, 22);
    AlB7 = AddButton("AlB7", "底端对齐", 15, 22);
    report(AlB6, 0);
    report(AlB5, 1);
    report(AlB7, 2);
    Gap();
    FnB1 = AddButton("FnB1", "粗体", 9, 23);
    FnB2 = AddButton("FnB2", "斜体", 10, 24);
    FnB3 = AddButton("FnB3", "下划线", 18, 25);
    for (TSpeedButton* b : {FnB1, FnB2, FnB3}) {
        b->SetAllowAllUp(true);
        report(b);
    }
    ClB2 = AddButton("ClB2", "字体颜色", 17);
    TfrFrameToolbar::ShowColor(ClB2, fontColor_);
    ClB2->OnClick = [this, frame](TObject*) {
        frame->DropPalette(ClB2, fontColor_, [this](TColor c) {
            // Kept so the palette next opens on this colour and Sync can replace it.
            fontColor_ = c;
            TfrFrameToolbar::ShowColor(ClB2, c);
            if (OnClick) OnClick({17, false, {}, c});
        });
    };
    HlB1 = AddButton("HlB1", "条件高亮度", 59);
    HlB1->OnClick = [this](TObject*) {
        if (OnHighlight) OnHighlight();
    };
    Gap();
    C2 = new designkit::TFontNameBox(this);
    C2->SetName("C2");
    C2->SetHint("字体名称");
    C2->SetShowHint(true);
    C2->SetTag(7);
    Place(C2, 130);
    C2->PopulateFonts();
    C2->OnFontChosen = [this](const std::string& name) {
        if (OnClick) OnClick({7, false, name});
    };
    C2->OnDblClick = [this](TObject*) {
        if (OnFontDialog) OnFontDialog();
    };
    C3 = AddBox("C3", "字体大小", 8, 48,
                {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
}

void TfrTextToolbar::Sync(const TfrDesignSurface& s) {
    const std::vector<TfrView*> sel = s.Selection();
    const auto* memo = sel.size() == 1 ? dynamic_cast<const TfrMemoView*>(sel.front()) : nullptr;
    const bool on = memo || sel.size() > 1;
    for (TControl* c : std::initializer_list<TControl*>{AlB1, AlB2, AlB3, AlB8, AlB4, AlB6, AlB5, AlB7, FnB1, FnB2,
                                                         FnB3, ClB2, HlB1, C3, C2})
        c->SetEnabled(on);
    // With no selection, or one object that is not a memo, neither branch runs: the controls are
    // only disabled and keep what they last showed.
    if (memo) {
        // Bits 0-1 pick the horizontal button (0 left, 1 right, 2 centre, 3 width) and bits 3-4
        // pick the vertical one, where 0 and 3 both mean top: a = 9 shows right (AlB2) and middle
        // (AlB5).
        const int a = memo->Alignment;
        (a & 3) == 0 ? AlB1->SetDown(true) : (a & 3) == 1 ? AlB2->SetDown(true)
                                           : (a & 3) == 2 ? AlB3->SetDown(true)
                                                          : AlB8->SetDown(true);
        AlB4->SetDown(a & frtaRotated);
        const int v = (a >> 3) & 3;
        (v == 1 ? AlB5 : v == 2 ? AlB7 : AlB6)->SetDown(true);
        FnB1->SetDown(memo->Font.Style().Contains(fsBold));
        FnB2->SetDown(memo->Font.Style().Contains(fsItalic));
        FnB3->SetDown(memo->Font.Style().Contains(fsUnderline));
        if (C3->GetText() != std::to_string(memo->Font.Size())) C3->SetText(std::to_string(memo->Font.Size()));
        C2->ShowFont(memo->Font.Name());
        fontColor_ = memo->Font.Color();
        TfrFrameToolbar::ShowColor(ClB2, fontColor_);
    } else if (sel.size() > 1) {
        AlB1->SetDown(true);
        for (TSpeedButton* b : {AlB4, AlB5, FnB1, FnB2, FnB3}) b->SetDown(false);
        C3->SetText("");
        C2->ShowFont("");
    }
}
