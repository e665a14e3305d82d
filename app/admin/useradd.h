// The operator editor: adds an operator (UserEditMode 0) or edits the
// current row of the data module's AdoQueryUser (1). Renaming an operator's
// code renames its rights rows in the same transaction, in place of any
// rows left over under the new code, so no rights are lost or orphaned.
// Every typed value reaches SQL as a bound parameter; the code without the
// blanks around it, and no box takes more than its column holds: the code
// and name boxes hold to it, a longer password is refused.
// An edit writes only the columns the person changed, and only while the
// row still holds what the editor read: a change made elsewhere since
// then (a password changed at another desk) is said and kept, never
// written over. Every save is refused, writing nothing, when the logged-in
// operator no longer holds the right to grant rights (taken at another
// desk while the editor was open). A new operator is stored with its 35
// rights rows, all false, in one transaction: never an operator without
// rights rows, and none with rows an earlier operator of its code left
// behind. A code another operator holds is said as such, whether the
// check before the save finds it or the insert does (another desk stored
// it between).
#pragma once

#include "Forms.h"
#include "app/admin/OperatorRights.h"

#include <optional>
#include <string>

class TPanel;
class TLabel;
class TEdit;
class TComboBox;
class TBitBtn;
class TADOCommand;
class TADOQuery;

// An operator's row as the editor read it (a null column reads as "").
struct TOperatorRow {
    std::string Code, Name, Duty, Password;
};

class TFrmUseradd : public TForm {
public:
    explicit TFrmUseradd(TComponent* AOwner);
    std::string ClassName() const override { return "TFrmUseradd"; }

    // Once per opening: colours, and the current operator's values in edit
    // mode (the confirmation box stays empty).
    void FormActivate(TObject* Sender);
    void EditPassword1Exit(TObject* Sender);
    // Checks, then inserts or updates; SavedCode := code and closes. A
    // refusal, a row changed elsewhere or a failed write is said in a box,
    // and the editor stays open with nothing written.
    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
    void EditCodeKeyPress(TObject* Sender, char32_t& Key);

    TPanel* Panel1;
    TEdit* EditCode;
    TEdit* Editname;
    TComboBox* ComboBox1;
    TEdit* Editpassword;
    TEdit* EditPassword1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TADOCommand* ADOCommand1;
    TADOQuery* ADOQuery1;

    // The code saved; empty when the editor was cancelled.
    std::string SavedCode;
    // In edit mode, the operator row the rights window showed, when it
    // says: an edit of another row under that code is refused.
    std::optional<TOperatorIdentity> Edited;

private:
    // The new operator, stamped, and its rights rows, in one transaction.
    // Raises EKeyViolation when the code is taken, EDatabaseError when a
    // statement fails; then nothing is written. The refusal when the
    // logged-in operator no longer holds the right to grant rights, then
    // writing nothing; "" when saved.
    std::string saveNew(const TOperatorRow& typed);
    // The edit of the row read, the rights rows following a new code, in
    // one transaction; the refusal, writing nothing, when the logged-in
    // operator no longer holds the right to grant rights or the row is
    // not the one read or no longer holds what was read ("" when saved).
    // Raises EDatabaseError when a statement fails.
    std::string saveEdit(const TOperatorRow& typed);
    TOperatorRow read_;
    bool activated_ = false;
};
