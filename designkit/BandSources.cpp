/*
 * Maps a band's stored source text to and from the rows of a list: row 0 is "[无]", row 1 the
 * virtual data set, and rows 2 onward the sorted sources. TSourceControls selects the row for a
 * text (Show), turns the selection back into a text (Value) and enables the count edit on row 1
 * only (Follow). CrossBandValue reads one band's value out of the pair text the cross dialog
 * writes.
 */
#include "designkit/BandSources.h"

#include <algorithm>

#include "Build.h"
#include "SysUtils.h"

namespace designkit {

std::vector<std::string> DataSourceRows(std::vector<std::string> sources) {
    std::sort(sources.begin(), sources.end());
    // The two fixed rows go in after the sort, so they stay at 0 and 1 whatever the names.
    sources.insert(sources.begin(), {"[无]", "虚拟数据集"});
    return sources;
}

// "0" and "05" are not counts, while "12a" is; CountMissing checks for digits only.
bool IsRecordCount(const std::string& text) { return !text.empty() && text[0] >= '1' && text[0] <= '9'; }

std::string CrossBandValue(const std::string& text, const std::string& name) {
    // A text without ";" is one value for every band. "Data1=Rows;Child1=3;" gives "3" for child1
    // and "0" for Data2; a pair without "=" is skipped, and the trailing ";" ends the loop.
    if (text.find(';') == std::string::npos) return text;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && SameText(pair.substr(0, eq), name)) return pair.substr(eq + 1);
        start = end + 1;
    }
    return "0";
}

TSourceControls::TSourceControls(TForm* owner, TWinControl* parent, TRect r, const std::vector<std::string>& sources) {
    TBuild<TForm> b = TBuild<TForm>(owner).In(parent);
    List = b.Add<TListBox>("SourceList").At(r.Left, r.Top, r.Width(), r.Height());
    for (const std::string& s : DataSourceRows(sources)) List->Items()->Add(s);
    CountLabel = b.Add<TLabel>("CountLabel").Caption("记录数(&R)").At(r.Left, r.Bottom + 12);
    CountEdit = b.Add<TEdit>("CountEdit").At(r.Left + 82, r.Bottom + 8, 80, 21);
    CountEdit->SetText("1");
    CountLabel->SetFocusControl(CountEdit);
    // A count is a number: letters never reach it.
    CountEdit->OnKeyPress = [](TObject*, char32_t& key) {
        // Control keys below 32, such as Backspace, pass through; any other non-digit key is
        // dropped.
        if (key >= 32 && (key < '0' || key > '9')) key = 0;
    };
}

void TSourceControls::Follow() {
    const bool virt = List->ItemIndex() == 1;
    CountLabel->SetEnabled(virt);
    CountEdit->SetEnabled(virt);
}

void TSourceControls::Show(const std::string& text, const TNameMap& aliasOf) {
    int row = 0;
    // A count selects row 1; a name mapped by aliasOf is taken only from row 2 on, so an unknown
    // name selects "[无]". A text that is not a count leaves the count edit's old text.
    if (IsRecordCount(text)) {
        row = 1;
        CountEdit->SetText(text);
    } else if (!text.empty()) {
        const int i = List->Items()->IndexOf(aliasOf(text));
        if (i >= 2) row = i;
    }
    List->SetItemIndex(row);
    Follow();
}

std::string TSourceControls::Value(const TNameMap& realOf) const {
    const int i = List->ItemIndex();
    // No selection (-1) also reads as NoneValue.
    if (i <= 0) return NoneValue;
    if (i == 1) return CountEdit->Text();
    return realOf(List->Items()->Strings(i));
}

bool TSourceControls::CountMissing() const {
    // A virtual data set of no records would read back as a source's name,
    // and digits after a letter as no count at all.
    const std::string t = CountEdit->Text();
    const bool whole =
        IsRecordCount(t) && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (List->ItemIndex() != 1 || whole) return false;
    if (CountEdit->CanFocus()) {
        CountEdit->SetFocus();
        CountEdit->SelectAll();
    }
    return true;
}

} // namespace designkit
