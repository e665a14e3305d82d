// The query windows' money shown as money; see MoneyColumns.h.
#include "app/queries/MoneyColumns.h"

#include "DB.h"

void ShowMoneyAsMoney(TDataSet* result) {
    for (const char* name : {"BookPrice", "AvePrice", "BookSum", "ExceedFund", "Finesum"})
        if (auto* money = dynamic_cast<TFloatField*>(result->FindField(name))) money->SetCurrency(true);
}
