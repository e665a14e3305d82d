// The rules of collecting a fine; see FineCollection.h.
#include "app/circulation/FineCollection.h"

#include "SysUtils.h"

#include <cmath>
#include <limits>

TBoundSql UnpaidFinesSql(TItemKind kind, const std::string& reader) {
    if (kind == TItemKind::Book)
        return {"select a.Id,a.Code,b.Name,a.BorrowDate,a.ReturnDate,a.ExceedDay,a.ExceedFund from Borrowinfo a "
                "left join bookinfo b on a.code=b.code  where a.RCode=? and a.State='已还' and a.IsPay=false and "
                "a.ExceedFund<>0",
                {Trim(reader)}};
    return {"select a.Id,a.Code,b.Name,b.Orderyear,b.PeriodNo,a.BorrowDate,a.ReturnDate,a.ExceedDay,a.ExceedFund "
            "from Borrowinfo1 a left join Magzinfo b on a.code=b.code  where a.RCode=? and a.State='已还' and "
            "a.IsPay=false and a.ExceedFund<>0",
            {Trim(reader)}};
}

// The due amount is the overdue days times the daily rate. For example, 5 days at 0.50 gives Due
// 2.50, and deducting 2 days gives Deducted 1.00 and Real 1.50.
TFineAmounts FineAmounts(int overdueDays, int64_t deductedDays, Currency perDay) {
    TFineAmounts a;
    a.Due = Currency(overdueDays) * perDay;
    // This is the largest raw Currency value. Any deduction whose day count exceeds its whole part
    // is held at this amount rather than multiplied.
    const Currency most = Currency::FromRaw(std::numeric_limits<int64_t>::max());
    try {
        a.Deducted = deductedDays > most.Trunc() ? most : Currency(static_cast<long long>(deductedDays)) * perDay;
    } catch (const EOverflow&) {
        a.Deducted = most;
    }
    // Real is not checked here and can fall below zero. FineRefusal is the step that refuses that
    // case.
    a.Real = a.Due - a.Deducted;
    return a;
}

std::string DeductedDays(const Variant& boxValue, int64_t& days) {
    // Days is reset before any return, so an empty box or a refusal leaves it at zero.
    days = 0;
    if (boxValue.IsNull() || boxValue.IsEmpty()) return "";
    const double v = boxValue.AsDouble();
    // NaN, infinities, negatives and fractions are refused. For example, 2.5 is refused, while 3.0
    // passes as 3.
    if (!std::isfinite(v) || v < 0 || v != std::floor(v)) return "扣减天数必须是不小于0的整数！";
    // Beyond this no count of days is told from the next one, and every
    // such count deducts more than any fine.
    constexpr double most = 9e18;
    // The value is clamped at 9e18, which still fits in int64_t, so the conversion cannot
    // overflow.
    days = v >= most ? int64_t(most) : int64_t(v);
    return "";
}

std::string FineRefusal(const std::string& reader, const std::string& item, const TFineAmounts& amounts) {
    // Only the reader is trimmed before the emptiness test. The item code is tested as given.
    if (Trim(reader).empty()) return "会员卡号必须填写！";
    if (item.empty()) return "书籍编码必须填写！";
    if (amounts.Due == Currency()) return "应罚金额不能为空或零！";
    // A fine below zero would pay the reader.
    if (amounts.Real < Currency()) return "扣减金额不能大于应罚金额！";
    return "";
}

// The where clause repeats the reader, the returned state and the unpaid flag, so a loan that was
// already paid or belongs to another reader is left untouched. ExceedFund is overwritten with the
// amount actually collected. The bound values follow the placeholders in order: amount, reader,
// Id.
TBoundSql FinePaymentSql(TItemKind kind, const std::string& reader, int loanId, Currency real) {
    return {std::string("update ") + CircTables(kind).Loans +
                " set ispay=true,ExceedFund=? where RCode=? and State='已还' and IsPay=false and Id=?",
            {Variant(real), Trim(reader), loanId}};
}
