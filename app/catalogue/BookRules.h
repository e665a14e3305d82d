// The book catalogue's statements as plain functions with bound values:
// the list's quick search, the condition dialog's criteria, the editor's
// duplicate-code test and the side updates of a save. What the operator
// types is matched as typed (a quote or a % included), so the windows and
// the tests agree on every statement.
// Not here: the windows (uBookData, uBookDataEdit, uBookCond).
#pragma once

#include "ADODB.h"
#include "System.h"

#include <optional>
#include <string>
#include <unordered_map>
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
// holds the call number scode for another title than the one of name and
// isbn; nullopt when none does. Copies are of one title when both have an
// ISBN and it is the same book (IsbnKey), or, when either has none, their
// titles are the same. Call numbers compare without the blanks around
// them (TrimCallNumber); an empty one is nobody's.
std::optional<std::string> CallNumberHolder(TADOConnection* c, const std::string& scode, const std::string& name,
                                            const std::string& isbn, int64_t selfId);

// The rows of table (Bookinfo, BookinfoPre) whose ISBN is the same book as
// isbn (IsbnKey), as a condition on their Id: copy cataloguing finds a
// record however its ISBN was spelt. "1=0" when none is.
TBoundSql SameIsbnWhere(TADOConnection* c, const std::string& table, const std::string& isbn);

// Whether CallNumberHolder finds one.
bool CallNumberOfAnotherTitle(TADOConnection* c, const std::string& scode, const std::string& name,
                              const std::string& isbn, int64_t selfId);

// A copy's call number as the catalogue files it: the class, the running
// number within the class and the text on the spine ("K2/3").
struct TShelfMark {
    std::string SortCode, SortNum, Scode;
    bool operator==(const TShelfMark&) const = default;
};

// The copies of the catalogue by ISBN, read once for work on many rows
// (an import): a copy found here is checked against its stored ISBN, so
// an entry outdated by a later write only costs a look.
class TIsbnIndex {
public:
    explicit TIsbnIndex(TADOConnection* c);
    // The copy id now has ISBN isbn.
    void Add(int64_t id, const std::string& isbn);
    // The ids that may have an ISBN of key (IsbnKey); none when empty.
    std::vector<int64_t> Find(const std::string& key) const;

private:
    std::unordered_map<std::string, std::vector<int64_t>> ids_;
};

// The call number a copy of the title (name, isbn) takes in the catalogue
// when it comes with `brought` (the number of the record it was copied,
// transferred or imported from, or typed; an empty Scode when none came),
// so that the copies of a title share one number and two titles never
// share one. The number and the class are taken without the blanks around
// them (TrimCallNumber), and ISBNs compare as IsbnKey does:
// 1. when the catalogue holds copies (other than selfId) of the same ISBN,
//    their number: brought itself when it is one of theirs, else that of
//    the earliest of them; numbers another title holds too are passed over;
// 2. else brought, when it has a number and no other title holds it;
// 3. else the class's next number in the catalogue (NextBookCallNumber over
//    the class's copies), passing over any that another title holds; no
//    number at all when brought has no class. Raises ECallNumberExhausted
//    when the class cannot go on.
// inClass: the person chose brought's class, so the copy stays in it and
// step 1 looks at the title's copies of that class only. index, when
// given, finds the copies of an ISBN for step 1.
TShelfMark CatalogueCallNumber(TADOConnection* c, const TShelfMark& brought, bool inClass, const std::string& name,
                               const std::string& isbn, int64_t selfId, const TIsbnIndex* index = nullptr);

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

// Gives the catalogue's copy copyId the call number CatalogueCallNumber
// makes of the number it holds, and returns it. For rows written outside
// an editor, inside the transaction that wrote them. A copy without a
// number is numbered in its class only when numberUnnumbered; else it
// takes only the number its title has in the catalogue, if any. note, when
// given, hears of a number that gave way to another title's.
TShelfMark SettleCallNumber(TADOConnection* c, int64_t copyId, bool numberUnnumbered = true,
                            const TIsbnIndex* index = nullptr, std::optional<TCallNumberNote>* note = nullptr);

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
// has the code.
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
