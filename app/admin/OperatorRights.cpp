// The rights rule; see OperatorRights.h.
#include "app/admin/OperatorRights.h"

#include "ADODB.h"

TRights ReadRights(TADOConnection* c, const std::string& code) {
    TRights granted{};
    std::array<bool, ModuleCount> withheld{};
    TRowLookup rows(c, "select ModuleId, Ifcheck from UserModule where Usecode=?", {code});
    TADOQuery& q = rows.Query();
    for (q.First(); !q.Eof(); q.Next()) {
        const int id = q.FieldByName("ModuleId")->AsInteger();
        if (id < 0 || id >= ModuleCount) continue;
        TField* flag = q.FieldByName("Ifcheck");
        if (!flag->IsNull() && flag->AsBoolean())
            granted[size_t(id)] = true;
        else
            withheld[size_t(id)] = true;
    }
    for (int id = 0; id < ModuleCount; ++id)
        if (withheld[size_t(id)]) granted[size_t(id)] = false;
    return granted;
}

void WriteRights(TADOConnection* c, const std::string& code, const TRights& rights) {
    c->Execute("delete from UserModule where Usecode=?", {code});
    for (int id = 0; id < ModuleCount; ++id)
        c->Execute("insert into UserModule(Usecode,ModuleId,Ifcheck) values(?,?,?)",
                   {code, id, rights[size_t(id)] ? 1 : 0});
}
