// The logged-in operator's password change: the old password must match
// exactly as the login compares it (PasswordMatches), the two new boxes
// must agree exactly, and the new password is stored as typed, blanks
// included, since the login counts them; one longer than its column is
// refused, never cut. Typed text reaches SQL only as a bound value. The
// password changes only where the old one still stands: another desk's
// change since the window opened is said, never overwritten.
#pragma once

#include "Variants.h"
#include "app/core/uBaseD.h"

#include <optional>
#include <string>

class TPanel;
class TLabel;
class TEdit;
class TButton;
class TADOQuery;
class TADOConnection;

class TFrmChangePassword : public TFrmBaseD {
public:
    explicit TFrmChangePassword(TComponent* AOwner);
    std::string ClassName() const override { return "TFrmChangePassword"; }

    // Also reads the operator's password as it stands when the window opens.
    void InitForm() override;
    // Refusals and failures are said in a box and leave the window open
    // with nothing written.
    void BtSaveClick(TObject* Sender);
    void BtCloseClick(TObject* Sender);
    // Enter moves to the next control.
    void EditOldKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    TPanel* Panel1;
    TEdit* EditOld;
    TEdit* EditNew;
    TEdit* EditNew1;
    TButton* BtSave;
    TButton* BtClose;
    TADOQuery* ADOQueryPass;

private:
    // The stored password read as the window opened; none when the
    // operator had no row.
    std::optional<Variant> passwordRead_;
};

// Sets the operator's password to `now` only while the stored one is `old`
// (as PasswordMatches compares them); whether it did. Raises
// EDatabaseError, writing nothing, when the statement fails.
bool ReplacePassword(TADOConnection* c, const std::string& code, const std::string& old, const std::string& now);
