// The book catalogue's statements as plain functions with bound values:
// the list's quick search, the condition dialog's criteria, the editor's
// duplicate-code test and the side updates of a save. What the operator
// types is matched as typed (a quote or a % included), so the windows and
// the tests agree on every statement.
// Not here: the windows (uBookData, uBookDataEdit, uBookCond).
#pragma once

#include "ADODB.h"
#include "System.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// The list's quick search: with code text T, the code (withCode: records
// of the pre-catalogue have none) or title contains T, the call number is
// T, or an input code begins with T; else, with class text S, the class
// code contains S; else "" (every row).
TBoundSql BookSearchWhere(const std::string& text, const std::string& sortText, bool withCode);

// What the book condition dialog holds when confirmed; empty texts add
// nothing.
struct TBookCondition {
    std::string Code, Name, YName, Scode, Publisher, Isbn, Sort, Writer, Translator, Posi, State, Remarks,
        Remarks1;
    // New copies: at most InDay days between RegDate and Today.
    bool OnlyNew = false;
    TDateTime Today = 0;
    int InDay = 0;
    // A code range, used as typed (also when a box is empty).
    bool Range = false;
    std::string From, To;
};

// The condition (without "where") in the dialog's order: code, the title
// group (title contains, input codes begin with), original title, call
// number, publisher, ISBN, class, writer, translator, shelf (equal),
// state (在馆 / 外借 / 报废), synopsis, abstract, new copies, code range.
// Criteria are joined with "and"; "" when nothing was filled in.
TBoundSql BookConditionWhere(const TBookCondition& c);

// "select * from <table> where <condition> order by Id", or without the
// where for an empty condition.
TBoundSql BookListSql(const std::string& table, const TBoundSql& where);

// Whether another copy than the one with id selfId (0: none) holds code.
bool BookCodeTaken(TADOConnection* c, const std::string& code, int64_t selfId);

// The title of a copy in the catalogue other than selfId (0: none) that
// holds the call number scode (as the spine reads it, SpineText) for
// another title than the one of name and isbn; nullopt when none does.
// Copies are of one title when both have an ISBN and it is the same book
// (IsbnKey), or, when either has none, their titles are the same
// (TitleKey). An empty number is nobody's.
// The catalogue stores call numbers as the spine reads them, so one
// look-up of the number's index finds every copy that holds it.
std::optional<std::string> CallNumberHolder(TADOConnection* c, const std::string& scode, const std::string& name,
                                            const std::string& isbn, int64_t selfId);

// The rows of table (Bookinfo, BookinfoPre) whose ISBN is the same book as
// isbn (IsbnKey), as a condition on their Id: copy cataloguing finds a
// record however its ISBN was spelt. "1=0" when none is.
TBoundSql SameIsbnWhere(TADOConnection* c, const std::string& table, const std::string& isbn);

// Whether CallNumberHolder finds one.
bool CallNumberOfAnotherTitle(TADOConnection* c, const std::string& scode, const std::string& name,
                              const std::string& isbn, int64_t selfId);

// The look-ups the call-number rule runs, each on an index of its table,
// so that a look-up costs the same in a catalogue of any size (the rule
// runs these statements and no others on the catalogue):
// the copies other than selfId that hold scode (spine form);
TBoundSql CallNumberCopiesSql(const std::string& scode, int64_t selfId);
// the rows of table (Bookinfo, BookinfoPre) other than selfId whose ISBN
// may be the book of key (IsbnKey, non-empty): those whose key the table's
// keys hold (db/schema.sql) is key, and those whose keys are not written
// yet, which the caller reads with IsbnKey;
TBoundSql IsbnCopiesSql(const std::string& table, const std::string& key, int64_t selfId);
// the copies other than selfId whose title may be name: those whose
// TitleKey the keys hold is name's, and those whose keys are not written
// yet (the caller compares the titles);
TBoundSql NameCopiesSql(const std::string& name, int64_t selfId);
// the largest running number among the copies of class sortCode other
// than selfId: one row (SortNum), none when the class has no number yet.
TBoundSql LargestRunningNumberSql(const std::string& sortCode, int64_t selfId);

// The indexes the look-ups above stand on, and the tables of keys with the
// triggers that keep them (db/schema.sql), as statements that make each
// one unless the file has it (the shipped schema makes them too).
const std::vector<std::string>& CallNumberIndexStatements();

// Whether a row of Bookinfo or BookinfoPre has keys not written yet.
bool BookKeysUnknown(TADOConnection* c);
// Gives every row of Bookinfo and BookinfoPre a row of keys, unknown, in
// place of those the tables of keys held: for a file whose keys were made
// before the rows came (rows copied from another file take new Ids), or
// that had no keys. Inside the caller's transaction.
void ForgetBookKeys(TADOConnection* c);
// Writes the keys (IsbnKey, TitleKey) of every row of Bookinfo and
// BookinfoPre whose keys are unknown; returns how many. Inside the
// caller's write transaction, so that no row changes between the read of
// its ISBN and title and the write of their keys.
int FillBookKeys(TADOConnection* c);

// A copy that gave up a call number it shared with another title, read as
// the spine reads it: its code and title, the number as it was stored and
// the one it was given.
struct TRenumberedCopy {
    std::string Code, Name, Stored, Given;
};

// Brings the call numbers the catalogue holds to the form the rule stores
// (CatalogueCallNumber): as the spine reads them, the class taken from the
// number where the copy had none, SortNum the number's running number, so
// that one look-up of a number finds every copy holding it. For a file
// whose copies were numbered before numbers were stored so, or whose
// titles were compared by an older reading of their ISBN; numbers that
// are no call number of the copy's class are read as the spine reads
// them and otherwise kept for the copy's next save to settle.
// Spellings of one number on several titles ("K2/1", "K2/01", "K2 / 1")
// would make them share it, as would one number two titles hold that an
// older reading of their ISBNs took for one: the title keeps it whose copy
// stores exactly the spine form (the earliest such by Id), else the title
// of the earliest copy. The copies of each other title move, all of them,
// to one number of that title: the number it holds on a copy that no
// other title shares (of the earliest such copy, as CatalogueCallNumber,
// step 1, takes it, so that no later save moves a copy again), else one
// fresh number of their class, as a new title would get (step 3).
// renumbered, when given, hears of every copy moved so, in the order of
// their Id. A class that cannot go on leaves its copy's number as it was
// stored. The work grows with the copies in step, each read and written
// once; progress, when given, hears (copies done, copies in all) as it
// goes, and the two are equal at the end. Inside the caller's
// transaction; returns the copies changed.
int SpineFormStoredCallNumbers(TADOConnection* c, std::vector<TRenumberedCopy>* renumbered = nullptr,
                               const std::function<void(int, int)>& progress = {});

// A copy's call number as the catalogue files it: the class, the running
// number within the class and the text on the spine ("K2/3").
struct TShelfMark {
    std::string SortCode, SortNum, Scode;
    bool operator==(const TShelfMark&) const = default;
};

// The numbers the rows of one run (an import) bring, kept for them: a
// fresh number passes them, so that a later row whose own number is free
// keeps it instead of giving way to a number made for an earlier one.
class TKeptNumbers {
public:
    // The number scode brings (as the spine reads it), or sortCode and
    // sortNum when scode is blank; nothing when they make no call number.
    void Add(const std::string& scode, const std::string& sortCode = "", const std::string& sortNum = "");
    // Whether scode (spine form) is one of them.
    bool Holds(const std::string& scode) const;

private:
    std::unordered_set<std::string> scodes_; // upper case, as the column compares
};

// The call number a copy of the title (name, isbn) takes in the catalogue
// when it comes with `brought` (the number of the record it was copied,
// transferred or imported from, or typed; an empty Scode when none came),
// so that the copies of a title share one number and two titles never
// share one. Everything is read as the spine reads it (SpineText): the
// class, and the number from Scode (from the class and SortNum when Scode
// is blank), its running number without leading zeros; the mark returned
// is in that form, its SortNum the number of its Scode. ISBNs compare as
// IsbnKey does, titles without an ISBN by their names:
// 1. when the catalogue holds copies (other than selfId) of the same title,
//    their number: brought itself when it is one of theirs, else that of
//    the earliest of them; numbers another title holds too are passed over;
// 2. else brought, when it has a number and no other title holds it;
// 3. else one more than the class's largest running number in the
//    catalogue, passing over any that another title holds or that `kept`
//    holds; no number at all when brought has no class.
// inClass: the person chose brought's class, so the copy stays in it and
// step 1 looks at the title's copies of that class only.
// Raises ECallNumberMalformed when brought's Scode is not class "/"
// running number, is wider than the column, or names another class than
// brought's SortCode; ECallNumberExhausted when the class cannot go on.
// held: brought is the number the copy holds already, not one brought
// now; one of another class (an older release kept it when a copy moved)
// is then left as it stands rather than refused.
TShelfMark CatalogueCallNumber(TADOConnection* c, const TShelfMark& brought, bool inClass, const std::string& name,
                               const std::string& isbn, int64_t selfId, const TKeptNumbers* kept = nullptr,
                               bool held = false);

// A number that was typed, copied or brought and gave way because another
// title holds it: what it was, the title holding it, what the copy got.
struct TCallNumberNote {
    std::string Brought, HeldBy, Given;
};

// The note when brought's number gave way to `given` because another title
// holds it (CallNumberHolder); nullopt otherwise.
std::optional<TCallNumberNote> CallNumberGaveWay(TADOConnection* c, const TShelfMark& brought,
                                                 const TShelfMark& given, const std::string& name,
                                                 const std::string& isbn, int64_t selfId);

// What the person is told of a note: the number, the title holding it and
// the number the copy got.
std::string CallNumberNoteText(const TCallNumberNote& note);

// How SettleCallNumber treats the copy's number.
struct TSettling {
    // A copy without a number is numbered in its class; else it takes only
    // the number its title has in the catalogue, if any.
    bool NumberUnnumbered = true;
    // The copy's class before the write that is being settled, when that
    // write gave the copy a class and no number: a copy so moved to another
    // class is numbered in it, as the editor numbers a copy whose class the
    // person changed.
    std::optional<std::string> FormerClass;
    // Numbers a fresh one passes (CatalogueCallNumber).
    const TKeptNumbers* Kept = nullptr;
    // Whether the write being settled brought the copy's number (else it
    // is the number the copy held: CatalogueCallNumber's held).
    bool Brought = true;
};

// The call number SettleCallNumber gives a copy of the title (name, isbn)
// that holds `held`, without reading or writing the copy: for a row about
// to be written (selfId 0 for one the catalogue does not hold yet). Writes
// the keys not written yet first (FillBookKeys), so it runs inside the
// writer's transaction.
TShelfMark DueCallNumber(TADOConnection* c, const TShelfMark& held, const std::string& name, const std::string& isbn,
                         int64_t selfId, const TSettling& settling = {},
                         std::optional<TCallNumberNote>* note = nullptr);

// Gives the catalogue's copy copyId the call number CatalogueCallNumber
// makes of the number it holds, and returns it. For rows written outside
// an editor, inside the transaction that wrote them. note, when given,
// hears of a number that gave way to another title's. Raises what
// CatalogueCallNumber raises, having written nothing.
TShelfMark SettleCallNumber(TADOConnection* c, int64_t copyId, const TSettling& settling = {},
                            std::optional<TCallNumberNote>* note = nullptr);

// The side updates of saving a copy, run inside the save's transaction:
// a copy whose code changed from oldCode (non-empty, the code as loaded)
// takes the rows of both loan tables and its write-offs along; a new copy
// counts one received on every ordering line of its title, or of its
// ISBN when it has one.
void BookSaveSideUpdates(TADOConnection* c, bool adding, const std::string& oldCode, const std::string& code,
                         const std::string& name, const std::string& isbn);

// What became of a pre-catalogue record's transfer into the catalogue.
enum class TTransferResult { Done, DuplicateCode, NoRecord };

// Transfers the pre-catalogue record preId into the catalogue as a copy
// with barcode code, in one transaction: its bibliographic columns, the
// abstract and the input codes of its title go over, the circulation
// columns stay empty, and the record is deleted unless keepRecord. The
// record's call number counts pre-catalogue records only, so the copy's
// is settled by CatalogueCallNumber; a record kept takes the number its
// copy was given, so the list shows it and a later copy from the record
// joins this one. DuplicateCode (nothing written) when a copy already
// has the code; ECallNumberRefused raised (nothing written) when the
// record's number cannot be filed.
// note, when given, hears of the record's number giving way to another
// title's.
TTransferResult TransferToCatalogue(TADOConnection* c, int64_t preId, const std::string& code, bool keepRecord,
                                    std::optional<TCallNumberNote>* note = nullptr);

// Bulk delete of the pre-catalogue's listed records: those matching
// condition, or, for the unfiltered list (an empty condition, which shows
// only the first records by Id), those up to lastListedId. One statement;
// returns the number deleted.
int DeletePreCatalogue(TADOConnection* c, const TBoundSql& condition, int64_t lastListedId);

// A copy's state once it has no write-off left: "外借" while it has an open
// loan, else "" (in the library).
void RestoreCopyState(TADOConnection* c, const std::string& code);

// The item updates of saving a write-off, inside the save's transaction:
// the copy code is written off ("报废"); when an edit moved the write-off
// from formerCode to another copy, the former copy gets its state back
// unless another write-off still holds it.
void WriteOffSideUpdates(TADOConnection* c, const std::string& code, const std::string& formerCode);

// Deletes every write-off of the copy and gives it its state back.
void DeleteWriteOffs(TADOConnection* c, const std::string& code);
