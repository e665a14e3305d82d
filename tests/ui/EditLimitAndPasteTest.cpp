// An edit's limit counts characters, as a string field's size does, so a
// character outside the Basic Multilingual Plane is kept or left out whole,
// never cut in half; and a paste is typed: it passes the box's own key
// filter, loses its control characters and keeps the rest. Keys go through
// the window system; the clipboard is the toolkit's.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Clipbrd.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TestKit.h"

#include <memory>
#include <string>

namespace {

// Nineteen ASCII characters, one short of the limit of 20 set in SetUp, so whatever follows is the
// twentieth character.
const std::string E19(19, 'E');
// One character in four UTF-8 bytes; being above U+FFFF, it takes two UTF-16 code units, which is
// where a limit counted in code units would cut it.
const std::string Emoji = "\xF0\x9F\x98\x80";    // U+1F600
// Also outside the Basic Multilingual Plane, so it is likewise four UTF-8 bytes and two UTF-16
// code units.
const std::string RareName = "\xF0\xA0\x80\x80"; // U+20000

// Repeats s n times; n of zero or less gives an empty string.
std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Gives each test a fresh form holding an edit and a combo box, both limited to 20 characters.
class EditLimit : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetName("FrmReaderDataEdit");
        form->SetClientWidth(300);
        form->SetClientHeight(100);
        edit = new TEdit(form.get());
        edit->SetName("EditCode");
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 200, 21);
        edit->SetMaxLength(20);
        combo = new TComboBox(form.get());
        combo->SetName("CmbCode");
        combo->SetParent(form.get());
        combo->SetBounds(10, 40, 200, 21);
        combo->SetMaxLength(20);
        // Keys go through the window system, so the form must be shown and active before any are
        // sent.
        ShowAndActivate(form.get());
    }
    void TearDown() override {
        // The form is destroyed first, and then the events its teardown queued are drained, so
        // none reach the next test.
        form.reset();
        ProcessEvents();
    }
    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    TComboBox* combo = nullptr;
};

struct LimitRow {
    const char* name;
    std::string typed;
    std::string kept;
};

class EditLimitTyped : public EditLimit, public ::testing::WithParamInterface<LimitRow> {};

// The same text goes to both boxes; each starts empty because SetUp builds a new form for every
// row.
TEST_P(EditLimitTyped, countsCharactersAndNeverCutsOneInHalf) {
    const LimitRow& row = GetParam();
    SendText(edit, row.typed);
    EXPECT_EQ(edit->Text(), row.kept);
    SendText(combo, row.typed);
    EXPECT_EQ(combo->Text(), row.kept);
}

// For example, E19 + Emoji is 20 characters, so all are kept; E19 + "E" already fills 20, so the
// emoji would be the 21st and is dropped whole; 21 rare characters keep 20, although those 20 take
// 80 UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Rows, EditLimitTyped,
                         ::testing::Values(LimitRow{"emojiAsTwentiethCharacter", E19 + Emoji, E19 + Emoji},
                                           LimitRow{"rareNameCharacterAsTwentieth", E19 + RareName, E19 + RareName},
                                           LimitRow{"emojiPastTheLimitLeftOutWhole", E19 + "E" + Emoji, E19 + "E"},
                                           LimitRow{"twentyRareNameCharacters", Times(RareName, 21),
                                                    Times(RareName, 20)}),
                         RowName());

struct PasteRow {
    const char* name;
    std::string clipboard;
    std::string kept;
};

class EditPaste : public EditLimit, public ::testing::WithParamInterface<PasteRow> {};

// Ctrl+V as a person presses it.
TEST_P(EditPaste, keepsAllButControlCharactersWithinTheLimit) {
    const PasteRow& row = GetParam();
    // Each row sets the clipboard itself, so nothing carries over from an earlier row.
    Clipboard()->SetAsText(row.clipboard);
    SendKey(edit, 'V', {ssCtrl});
    EXPECT_EQ(edit->Text(), row.kept);
}

// The literal is split so that "\0" is not read together with the following "01" as the octal
// escape "\001", and the length 5 keeps the NUL inside the string; CR, LF, tab and NUL are all
// dropped, leaving "R001".
INSTANTIATE_TEST_SUITE_P(Rows, EditPaste,
                         ::testing::Values(PasteRow{"nulInTheMiddle",
                                                    std::string("R0\0"
                                                                "01",
                                                                5),
                                                    "R001"},
                                           PasteRow{"lineBreakAndTab", "R0\r\n0\t1", "R001"},
                                           PasteRow{"longerThanTheLimit", E19 + "EEE", E19 + "E"},
                                           PasteRow{"emojiStraddlingTheLimit", E19 + "E" + Emoji, E19 + "E"},
                                           PasteRow{"emojiAsTwentiethCharacter", E19 + Emoji + "E", E19 + Emoji}),
                         RowName());

// A box that refuses typed letters refuses pasted ones: the paste is typed
// through its key filter and stops at the first character refused.
class FilteredPaste : public EditLimit {
protected:
    void SetUp() override {
        EditLimit::SetUp();
        // Every printable character that is not a digit becomes 0 and is refused; codes below 32
        // pass unchanged.
        edit->OnKeyPress = [](TObject*, char32_t& Key) {
            if (Key >= 32 && !(Key >= '0' && Key <= '9')) Key = 0;
        };
    }
};

// "NA" is refused at its first letter, so nothing is pasted; for "12A3" over the selected "2026",
// pasting stops at "A", so "3" is left out even though it is a digit.
TEST_F(FilteredPaste, lettersPastedByTheKeysAreRefusedAsTyped) {
    Clipboard()->SetAsText("NA");
    SendKey(edit, 'V', {ssCtrl});
    EXPECT_EQ(edit->Text(), "");
    Clipboard()->SetAsText("2026");
    SendKey(edit, VK_INSERT, {ssShift});
    EXPECT_EQ(edit->Text(), "2026");
    Clipboard()->SetAsText("12A3");
    edit->SelectAll();
    SendKey(edit, 'V', {ssCtrl});
    EXPECT_EQ(edit->Text(), "12");
}

TEST_F(FilteredPaste, lettersPastedFromTheContextMenuAreRefusedAsTyped) {
    Clipboard()->SetAsText("1N2");
    SendClick(edit, -1, -1, mbRight);
    std::string paste;
    for (const std::string& caption : OpenMenuCaptions())
        if (caption.find("Ctrl+V") != std::string::npos) paste = caption;
    ASSERT_FALSE(paste.empty()) << "the box's menu has no paste";
    ClickMenuItem(paste);
    // "1N2" stops at "N", so the "2" after it never arrives.
    EXPECT_EQ(edit->Text(), "1");
}

TEST_F(FilteredPaste, lettersPastedByTheProgramAreRefusedAsTyped) {
    Clipboard()->SetAsText("NA");
    edit->SetFocus();
    // A paste called from code goes through the same filter as a typed one.
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), "");
}

} // namespace
