// The band dialogs of both designers: a data band's source, the sources a
// cross data band gives the other bands of its page, the frame of the
// one-line condition dialog, and the type of a band to insert. They work on
// texts and names only: each designer reads its band, hands the text in,
// records its own undo step through beforeChange and writes the text back,
// and names the forms and (where they differ) the controls as its own.
// Both engines number band types alike, so the type rules live here.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/BandSources.h"

namespace designkit {

// The open designer's undo step, taken just before a band changes.
using TBeforeChange = std::function<void()>;

// A data band's source: the rows of TSourceControls filling the dialog.
class TBandSourceDialog : public TForm {
public:
    // noneValue: the text "[无]" stores (see TSourceControls::NoneValue).
    TBandSourceDialog(const std::string& name, const std::vector<std::string>& sources, const std::string& noneValue);

    // Opens on text; on OK runs beforeChange and sets text to the choice.
    // Returns the modal result; text is untouched otherwise.
    int Edit(std::string& text, const TNameMap& aliasOf, const TNameMap& realOf, const TBeforeChange& beforeChange);

    TSourceControls Source;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

// A band of the page a cross data band stands on, in page order.
struct TPageBand {
    std::string Name;
    int Type = 0;
};

// Whether a cross data band gives band type t a source: not the titles,
// the page bands, the overlay or the cross bands themselves.
bool FedByCrossBand(int t);

// The sources of the bands under a cross data band: the bands on the left,
// the chosen band's source on the right. Each band's choice is kept while
// another is shown; "[无]" is stored as its own text.
class TCrossSourceDialog : public TForm {
public:
    TCrossSourceDialog(const std::string& name, const std::vector<std::string>& sources, TNameMap aliasOf,
                       TNameMap realOf);

    // Lists the bands the cross band feeds (caption name + ": " + the
    // type's name) with their values from text (CrossBandValue). With none,
    // mrCancel without showing. On OK runs beforeChange and sets text to
    // "name=value;" for every listed band in order.
    int Edit(std::string& text, const std::vector<TPageBand>& bands, const std::vector<std::string>& typeNames,
             const TBeforeChange& beforeChange);

    TGroupBox* BandGroup = nullptr;
    TGroupBox* SourceGroup = nullptr;
    TSourceControls Source;
    TListBox* BandList = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    void showBand();
    void storeBand();
    std::vector<std::string> names_, values_;
    TNameMap aliasOf_, realOf_;
    int shown_ = -1; // the band whose choice the controls show
};

// The frame of a one-line condition: the group "条件(&C)" that takes the
// designer's own edit with its builder button, and OK and Cancel.
class TConditionDialog : public TForm {
public:
    TConditionDialog(const std::string& name, const std::string& caption);

    // Opens with text in TextEdit; on OK runs beforeChange and sets text to
    // the edit's. Returns the modal result; text is untouched otherwise.
    int EditText(std::string& text, const TBeforeChange& beforeChange);

    // What the builder gave replaces the edit's whole text unless it is
    // empty; the edit takes the keyboard back either way.
    void TakeBuilt(const std::string& built);

    TGroupBox* Group = nullptr;
    // The designer's edit, placed in Group.
    TWinControl* TextEdit = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

// One radio button per band type 0 to 21 in two columns; a type that
// stands once on a page is off while the page has one, and a sub-report's
// page takes no titles, page bands, column bands or groups.
class TBandTypesDialog : public TForm {
public:
    // names: the types' captions from 0; the widest of all of them sets the
    // columns' width. bandTypeExists: whether the page holds a band of a type.
    TBandTypesDialog(const std::string& name, const std::vector<std::string>& names, bool isSubReportPage,
                     const std::function<bool(int)>& bandTypeExists);

    // The chosen type: the first enabled one until a button is clicked.
    int SelectedBandType = -1;
    bool IsSubReportPage = false;
    TGroupBox* GroupBox1 = nullptr;
    std::vector<TRadioButton*> Buttons;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;
};

} // namespace designkit
