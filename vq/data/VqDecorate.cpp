// Form decoration and caption conversion; see VqDecorate.h.
#include "vq/data/VqDecorate.h"

#include "Classes.h"
#include "DB.h"
#include "Forms.h"
#include "Menus.h"
#include "vq/controls/VqDBCombos.h"
#include "vq/data/VqRctStr.h"
#include "vq/grid/VQDBGrid.h"

#include <cstdint>

int CaptionConvertMode = 0;

// Returns the text unchanged, so even mode 3 leaves every caption as designed and DecorateForm's
// comparisons never set one.
std::string ConvertCaptionByTable(const std::string& text) { return text; }

std::string ConvertDoubleByteText(TStream& table, const std::string& gbk) {
    std::string out;
    out.reserve(gbk.size() + 1);
    const int64_t size = table.Size();
    for (size_t i = 0; i < gbk.size(); ++i) {
        const uint8_t lead = uint8_t(gbk[i]);
        if (lead <= 160) {
            out += char(lead);
            continue;
        }
        // A lead byte at the end pairs with 0 without advancing i; otherwise ++i takes the trail
        // byte. Example: A1 A1 gives 161 * 256 + 161 + 24159 = 65536, mod 65536 is 0, so its entry
        // is the first, at offset 0.
        const uint8_t trail = i + 1 < gbk.size() ? uint8_t(gbk[++i]) : 0;
        const int64_t at = int64_t((lead * 256 + trail + 24159) % 65536) * 2;
        char entry[2] = {char(lead), char(trail)};
        // An entry beyond the table keeps the two input bytes already in entry; the stream is left
        // where its last read put it.
        if (at + 2 <= size) {
            table.SetPosition(at);
            table.ReadBuffer(entry, 2);
        }
        out.append(entry, 2);
    }
    return out;
}

std::string ConvertCaption(const std::string& text) {
    return CaptionConvertMode == 3 ? ConvertCaptionByTable(text) : text;
}

namespace {

// A labelled control bound to a bill structure takes its field's caption,
// is hidden when the structure hides the field, and has a navy label when
// the field must not stay empty; any other keeps its label converted.
template <class Labelled>
void decorateLabelled(Labelled* c, const std::string& fieldName) {
    TDataSource* src = c->DataSource();
    auto* rct = src ? dynamic_cast<TVQRctStr*>(src->DataSet()) : nullptr;
    const int i = rct && !fieldName.empty() ? IndexOfSection(rct->MstSections(), fieldName) : -1;
    // No data source, a data set that is not a bill structure, an empty field name or no section
    // of that alias all end here.
    if (i < 0) {
        const std::string t = ConvertCaption(c->LabelCaption());
        if (t != c->LabelCaption()) c->SetLabelCaption(t);
        return;
    }
    const TMstSection* s = rct->MstSections().Items(i);
    // Only hides and only colours: a visible or nullable section never shows the control again or
    // restores its label colour.
    if (!s->Visible) c->SetVisible(false);
    if (!s->CanNull) c->SetLabelColor(TColor(0x800000));
    c->SetLabelCaption(ConvertCaption(s->CFieldName));
}

} // namespace

void DecorateForm(TCustomForm* form) {
    if (!form) return;
    const std::string caption = ConvertCaption(form->Caption());
    if (caption != form->Caption()) form->SetCaption(caption);
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* c = form->Components(i);
        // The first matching cast wins, so the catch-all TControl branch comes after the specific
        // ones.
        if (auto* combo = dynamic_cast<TVQDBLabelComboBox*>(c)) {
            decorateLabelled(combo, combo->DataField());
        } else if (auto* edit = dynamic_cast<tVQDBLabelEdit*>(c)) {
            decorateLabelled(edit, edit->LookupField().CodeField);
        } else if (auto* grid = dynamic_cast<TVQCustomDBGrid*>(c)) {
            // One wider and back: the grid lays itself out again for the
            // form it now stands in.
            if (const int n = grid->Columns()->Count(); n > 0) {
                TVQColumn* last = grid->Columns()->GetColumn(n - 1);
                // A width below 0 is skipped, so the column is never given a width it did not
                // have.
                if (const int w = last->GetWidth(); w >= 0) {
                    last->SetWidth(w + 1);
                    last->SetWidth(w);
                }
            }
        } else if (auto* item = dynamic_cast<TMenuItem*>(c)) {
            const std::string t = ConvertCaption(item->Caption());
            if (t != item->Caption()) item->SetCaption(t);
        } else if (auto* control = dynamic_cast<TControl*>(c)) {
            const std::string t = ConvertCaption(control->Caption());
            if (t != control->Caption()) control->SetCaption(t);
        }
        // Runs for every component, after whichever branch above applied.
        if (auto* d = dynamic_cast<TVqDecoratable*>(c)) d->DecorateForShow();
    }
}

void ToggleImeMode() {}
