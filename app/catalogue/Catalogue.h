// The key rules of the catalogue that several windows share: class keys of
// the classification tree, call numbers, and the publisher an ISBN names.
// Everything here is a plain function (the database ones take the
// connection), so the tree window, the editors and the tests agree.
// Not here: the windows and their messages (uSortSet, the editors).
#pragma once

#include "ADODB.h"
#include "System.h"

#include <optional>
#include <string>
#include <vector>

// The root of the classification tree is not a row; its key is "00".
inline constexpr const char* RootClassKey = "00";

// The key of a new class under parentKey, given the keys of its present
// children: parentKey + four digits, "0000" for the first child, else one
// more than the largest number among the children's last four digits
// (compared as numbers, so legacy keys of other widths cannot make the
// maximum repeat an existing key; keys whose last four characters are not
// digits are passed over). nullopt when 9999 is taken: the level is full.
std::optional<std::string> NextClassKey(const std::string& parentKey, const std::vector<std::string>& siblingKeys);

// The same, reading the children of parentKey from table Type.
std::optional<std::string> NextClassKey(TADOConnection* c, const std::string& parentKey);

// A call number: the running number within a class and the text shown on
// the spine ("TP31/8").
struct TCallNumber {
    std::string SortNum;
    std::string Scode;
};

// A call number, a class or a running number as it reads on a spine, the
// form the catalogue compares and stores: without the blanks nobody sees
// there, wherever they stand (spaces, tabs, line breaks such as Alt+Enter
// leaves in a spreadsheet cell, no-break spaces, U+3000 and the other
// Unicode blanks), without the marks that show nothing at all (zero-width
// spaces and joiners, the word joiner, the soft hyphen, direction marks),
// and with full-width forms folded to their ASCII twins (what a Chinese
// input method types: "Ｋ２／１" is "K2/1").
std::string SpineText(const std::string& s);

// A title as two copies' titles compare (copies of a title without an ISBN
// are one title by their names): without the blanks before and after it,
// of any kind, and the marks that show nothing; a blank inside it of any
// kind is a space; full-width forms folded and ASCII letters in upper case.
std::string TitleKey(const std::string& name);

// A call number split as the spine reads it: the class before the last
// "/", and the running number after it, decimal digits without leading
// zeros ("K2/001" is K2 and 1; "K2/0" keeps its 0).
struct TSpineNumber {
    std::string Class, Number;
    std::string Scode() const { return Class + "/" + Number; }
};

// scode's class and running number (SpineText first); nullopt when it is
// not class "/" digits.
std::optional<TSpineNumber> SpineNumber(const std::string& scode);

// How the catalogue reads the ISBN a text holds, here and nowhere else.
// The text is read after folding full-width forms, with blanks of any kind
// and the marks that show nothing as SpineText has them. An ISBN's number
// has a shape: 13 digits beginning 978 or 979, or 10 digits the last of
// which may be the X that checks them, its groups joined by the separators
// people write (hyphens, every kind of dash, dots, blanks). A run of digit
// groups so joined is the number when it has that shape; else, where
// blanks join its groups, each part between the blanks that has the shape
// is one ("2013 978-7-…", "978-7-… 25.00"). Whatever else the text holds
// is no number: a year (2013年), a price (28.00元), an edition (第2版),
// the class a CIP line gives after the number ("/K·12"), and the 13 or 10
// of an "ISBN" label ("ISBN-13:", "ISBN‑13", "ISBN–13", "ISBN (13):",
// "ISBN13 "). The text holds an ISBN only when it holds exactly one such
// number; it never stands for another number it holds, nor for the first
// digits it meets.
enum class TIsbnNumbers { None, One, Several };
TIsbnNumbers IsbnNumbersIn(const std::string& text);

// An ISBN as two spellings of one book compare: the digits of the one
// number the text holds (IsbnNumbersIn) with the X of an ISBN-10 in upper
// case, and an ISBN-10 as its ISBN-13 (978 before its first nine digits,
// the check digit computed again). "" when the text holds no number or
// more than one: such a text names no book by itself, and the catalogue
// compares its copies by their titles (TitleKey), as copies without an
// ISBN, so that a year or an edition number two books share never makes
// them one. The catalogue stores the ISBN as typed and compares it through
// this, and through nothing else.
std::string IsbnKey(const std::string& isbn);

// The widest ISBN the catalogue stores (the column's characters).
inline constexpr size_t IsbnWidth = 20;

// The ISBN text as it can be stored in `width` characters without losing
// its number: as typed when it fits, whatever it holds; else, when it
// holds exactly one number (IsbnNumbersIn), from the number on as
// SpineText has it (without a label, the blanks and what stood before the
// number) when that fits and still reads as the same book, else the
// number's digits and X alone. nullopt when the text does not fit and
// holds no number or more than one (IsbnNumbersIn says which, for the
// person to be told why), or when even the digits do not fit: it is then
// refused, never stored as another number.
std::optional<std::string> IsbnWithinColumn(const std::string& isbn, size_t width = IsbnWidth);

// A call number the catalogue cannot file. Nothing is written then.
class ECallNumberRefused : public Exception {
public:
    using Exception::Exception;
};

// The call number a class cannot have: its next running number would not
// fit the call-number column.
class ECallNumberExhausted : public ECallNumberRefused {
public:
    explicit ECallNumberExhausted(const std::string& sortCode);
};

// A call number that is not class "/" running number, is wider than the
// call-number column even as it reads on the spine, or (sortCode given)
// names another class than the copy's sortCode.
class ECallNumberMalformed : public ECallNumberRefused {
public:
    explicit ECallNumberMalformed(const std::string& scode, const std::string& sortCode = "");
};

// The widest call number the catalogue stores (the column's characters).
inline constexpr size_t CallNumberWidth = 20;

// The next call number of class sortCode for books, given the SortNum
// values the class already uses: one more than the largest numeric value
// ("1" for the first copy), read at any width (SpineText first); empty and
// non-numeric values are passed over. Raises ECallNumberExhausted when the
// number would not fit CallNumberWidth.
TCallNumber NextBookCallNumber(const std::string& sortCode, const std::vector<std::string>& usedSortNums);

// The running number after n (decimal digits without leading zeros, of
// any width).
std::string NextRunningNumber(std::string n);

// The next call number of class sortCode for periodicals, given the Scode
// values of the class's copies: one more than the largest number after the
// last "/" among those that read sortCode + "/" + number; others (another
// class that begins the same, a non-numeric suffix) are passed over.
TCallNumber NextPeriodicalCallNumber(const std::string& sortCode, const std::vector<std::string>& usedScodes);

// The publisher a typed ISBN names: for prefix lengths 4 to 10, the first
// prefix of the ISBN that exactly one publisher holds as its Isbn; "" when
// none does. publishersWithPrefix returns the publishers holding a prefix.
template <class Lookup>
std::string PublisherFromIsbn(const std::string& isbn, Lookup publishersWithPrefix) {
    for (size_t n = 4; n <= 10 && n <= isbn.size(); ++n) {
        const std::vector<std::string> names = publishersWithPrefix(isbn.substr(0, n));
        if (names.size() == 1) return names.front();
    }
    return {};
}
// The same on table Bookpub.
std::string PublisherFromIsbn(TADOConnection* c, const std::string& isbn);
