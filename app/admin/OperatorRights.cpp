// The rights rule; see OperatorRights.h.
#include "app/admin/OperatorRights.h"

#include "ADODB.h"
#include "SysUtils.h"

namespace {

// An id as stored, not as a field converts it: a null or a text would read
// as 0 (图书编目), 4294967305 as 9 (借还图书), 9.5 as 9.
const char* const StoredModuleId = "typeof(ModuleId)='integer'";

// A null flag reads as not granting, so in ReadRights and RightsHolders a row with a null flag
// counts as a withholding row.
bool Grants(TField* flag) { return !flag->IsNull() && flag->AsBoolean(); }

} // namespace

TRights ReadRights(TADOConnection* c, const std::string& code) {
    // Starts all false, so an id with no row at all stays withheld.
    TRights granted{};
    // Kept apart from granted so that the order of rows does not matter: rows (5, 1) and (5, 0),
    // in either order, leave granted[5] false after the second loop.
    std::array<bool, ModuleCount> withheld{};
    // The query returns only stored integers from 0 to ModuleCount-1, which keeps the indexing
    // below inside both arrays; a row with ModuleId 35 or the text '3' never comes back.
    TRowLookup rows(c,
                    std::string("select ModuleId, Ifcheck from UserModule where Usecode=? and ") + StoredModuleId +
                        " and ModuleId between 0 and " + std::to_string(ModuleCount - 1),
                    {code});
    TADOQuery& q = rows.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        const size_t id = size_t(q.FieldByName("ModuleId")->AsInteger());
        if (Grants(q.FieldByName("Ifcheck")))
            granted[id] = true;
        else
            withheld[id] = true;
    }
    // Applied only after every row has been seen, so a withholding row wins over a granting row of
    // the same id.
    for (size_t id = 0; id < size_t(ModuleCount); ++id)
        if (withheld[id]) granted[id] = false;
    // Whatever the rows said of RightsModule is dropped here, because that right comes from
    // RightsHolders alone, with its fallbacks.
    granted[RightsModule] = false;
    // SameText ignores letter case, so a code typed as "admin" matches a held "Admin". Each call
    // runs the RightsHolders query over all operators.
    for (const std::string& holder : RightsHolders(c).Held)
        if (SameText(holder, code)) granted[RightsModule] = true;
    return granted;
}

TRightsHolders RightsHolders(TADOConnection* c) {
    struct TOperator {
        std::string Code;
        bool SuperUser = false, Granting = false, Withholding = false;
    };
    std::vector<TOperator> operators;
    // The left join gives an operator without a RightsModule row one row with a null ModuleId, and
    // one row per such row otherwise; the order by UseCode keeps an operator's rows together,
    // which the grouping below needs.
    TRowLookup rows(c, std::string("select u.UseCode, u.Duty, m.ModuleId, m.Ifcheck from SystemUser u left join "
                                   "UserModule m on m.Usecode=u.UseCode and m.ModuleId=") +
                           std::to_string(RightsModule) + " and typeof(m.ModuleId)='integer' order by u.UseCode");
    TADOQuery& q = rows.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        const std::string code = q.FieldByName("UseCode")->AsString();
        // A new entry starts only when the code differs from the previous row's: rows (A,17,1),
        // (A,17,0), (B,null) give A both Granting and Withholding, and B neither.
        if (operators.empty() || operators.back().Code != code)
            operators.push_back({code, q.FieldByName("Duty")->AsString() == "超级用户"});
        // An operator with no RightsModule row keeps both flags false, so only the last fallback
        // can give him the right.
        if (q.FieldByName("ModuleId")->IsNull()) continue;
        (Grants(q.FieldByName("Ifcheck")) ? operators.back().Granting : operators.back().Withholding) = true;
    }
    TRightsHolders holders;
    for (const TOperator& o : operators)
        if (o.Granting && !o.Withholding) holders.ByRows.push_back(o.Code);
    if (!holders.ByRows.empty()) {
        holders.Held = holders.ByRows;
        return holders;
    }
    // Appends every operator the rule accepts and reports whether any was accepted; a failed try
    // appends nothing, so Held is still empty for the next rule.
    auto holdIf = [&](auto&& rule) {
        for (const TOperator& o : operators)
            if (rule(o)) holders.Held.push_back(o.Code);
        return !holders.Held.empty();
    };
    // A, whose rows are (17, 1) and (17, 0), is not in ByRows but holds the right here.
    if (holdIf([](const TOperator& o) { return o.Granting; })) return holders;
    if (holdIf([](const TOperator& o) { return o.SuperUser; })) return holders;
    // With no operators at all, Held stays empty and ReadRights grants RightsModule to nobody.
    holdIf([](const TOperator&) { return true; });
    return holders;
}

// The delete removes the code's leftover rows as well as its current ones; the 35 inserts then
// write ids 0 to 34. Between the two, the code has rows missing, which read as withheld.
void WriteRights(TADOConnection* c, const std::string& code, const TRights& rights) {
    c->Execute("delete from UserModule where Usecode=?", {code});
    for (int id = 0; id < ModuleCount; ++id)
        c->Execute("insert into UserModule(Usecode,ModuleId,Ifcheck) values(?,?,?)",
                   {code, id, rights[size_t(id)] ? 1 : 0});
}

// Because this goes through ReadRights, it counts the fallbacks of RightsHolders too.
bool MayGrantRights(TADOConnection* c, const std::string& writer) { return ReadRights(c, writer)[RightsModule]; }

std::string RightToGrantGoneMessage(const std::string& writer) {
    return "用户(" + writer + ")已没有操作员权限，本次存盘已取消！";
}

std::optional<TOperatorIdentity> OperatorIdentity(TADOConnection* c, const std::string& code) {
    // The binary collation makes the look-up byte-exact, so "admin" does not find "Admin".
    TRowLookup row(c, "select rowid as OperatorRow, * from SystemUser where UseCode=? collate binary", {code});
    if (row.Empty()) return std::nullopt;
    TOperatorIdentity id{row["OperatorRow"]->AsLargeInt(), std::nullopt};
    // Looked up with FindField because the Stamp column exists only once StampNewOperator has
    // added it; a missing column or a null leaves Stamp empty.
    if (TField* stamp = row.Query().FindField("Stamp"); stamp && !stamp->IsNull()) id.Stamp = stamp->AsLargeInt();
    return id;
}

// random() gives a 64-bit integer; the column check and the alter both run inside the caller's
// transaction.
void StampNewOperator(TADOConnection* c, const std::string& code) {
    if (TRowLookup(c, "select 1 from pragma_table_info('SystemUser') where name='Stamp' collate nocase").Empty())
        c->Execute("alter table SystemUser add column Stamp integer");
    // 64 random bits, not the next number after the highest: that is what
    // the deleted last operator had. A later operator drawing an earlier
    // one's bits is no real prospect.
    c->Execute("update SystemUser set Stamp=random() where UseCode=? collate binary", {code});
}
