// Bringing a database made by an earlier release up to this one's schema
// as it opens: the unique index on the item codes (Bookinfo.Code,
// Magzinfo.Code), which circulation relies on to find one copy by its code,
// and the ISBN / ISSN indexes that copy cataloguing looks copies up by;
// the indexes and the tables of keys the call-number rule looks up
// (BookRules.h), and the call numbers stored as the spine reads them, once
// for a file written before they were (or before the ISBN was read by its
// number's shape), the copies that gave up a number another title keeps
// recorded beside the database once their moves are committed; and rights
// granted as -1, which become 1.
// A file whose items already share codes keeps its data and its plain
// index, and the duplicates are reported each time it opens, until they
// are mended; then the next opening makes the index unique.
// Not here: copying an older file's rows into this one (uParameter).
#pragma once

#include <functional>
#include <string>
#include <vector>

class TADOConnection;
struct TRenumberedCopy;

// The record of renumbered copies, written beside the database.
inline constexpr const char* RenumberedRecordName = "索书号变更记录.txt";

// The codes one table holds more than once (compared as the column
// compares: without regard to case), each with its number of rows.
struct TDuplicateCodes {
    std::string Table;
    std::vector<std::pair<std::string, int>> Codes;
};

// The item tables whose Code is unique, in the order they are reported.
const std::vector<std::string>& UniqueCodeTables();

// Whether table's code index is the unique one.
bool CodeIsUnique(TADOConnection* c, const std::string& table);

// The codes of table that occur more than once.
TDuplicateCodes DuplicateCodes(TADOConnection* c, const std::string& table);

// Makes each item table's code index unique where it is not yet and the
// rows allow it, the call-number rule's indexes, keys and stored forms as
// above (SettleStoredCallNumbers, then RecordRenumberedCopies); returns
// the tables whose duplicates kept it plain. Each table changes in a
// transaction of its own: a failure leaves its index as it was. Raises
// EDatabaseError only when the file cannot be read at all.
// renumberedNote, when given, receives what the person is told of copies
// the rewrite of stored forms renumbered (RenumberedCopiesMessage), once,
// by the start that writes their record: "" when none were, or when they
// were told before. progress, when given, hears how far the rewrite of an
// older file's call numbers has come (SpineFormStoredCallNumbers), from
// (0, 1) as it begins; it hears nothing when there is nothing to rewrite.
std::vector<TDuplicateCodes> UpgradeSchema(TADOConnection* c, std::string* renumberedNote = nullptr,
                                           const std::function<void(int, int)>& progress = {});

// The call-number rule's indexes and keys, and for a file of an older
// version its call numbers in the stored form and its version brought up,
// in one transaction that also keeps in the file the record of the copies
// renumbered (nothing of it when it fails: the next opening tries again).
// Raises EDatabaseError only when even the indexes cannot be made.
void SettleStoredCallNumbers(TADOConnection* c, const std::function<void(int, int)>& progress = {});

// Writes the record of renumbered copies that SettleStoredCallNumbers kept
// in the file, by this start or by one that stopped before writing it, to
// the end of RenumberedRecordName beside the database, once, and removes
// it from the file; returns what the person is told of them
// (RenumberedCopiesMessage), "" when no record waited. Raises what writing
// either file raises, the record then left waiting.
std::string RecordRenumberedCopies(TADOConnection* c);

// Marks the file's call numbers as not yet in the form the rule stores,
// for the next UpgradeSchema: rows copied from an older file keep theirs.
void CallNumbersToSettle(TADOConnection* c);

// Turns table's unique code index back into a plain one, inside the
// caller's transaction: for copying an older file's rows that share codes.
void RelaxCodeIndex(TADOConnection* c, const std::string& table);

// The report of duplicates to the operator: which codes, per table, at
// most ten of each; "" when there are none.
std::string DuplicateCodesMessage(const std::vector<TDuplicateCodes>& found);

// What the person is told of the copies renumbered (at most ten of them,
// then their number) and of the record file that lists them all; "" when
// none were.
std::string RenumberedCopiesMessage(const std::vector<TRenumberedCopy>& renumbered, const std::string& record);

// Runs UpgradeSchema on the shared connection and shows its reports, if
// any, through the dialog seam. Never raises: a file the upgrade cannot
// touch opens as it is.
void UpgradeOpenedDatabase(TADOConnection* c);
