// The money of the query windows' results that reaches them as a plain
// number: a sum or a fine the statement counts, and the prices the
// catalogue keeps in number columns. Shown, printed and exported as the
// money columns the file declares are: two decimals, the value unchanged.
// Not here: the adding up, which the statements do in whole
// ten-thousandths (QueryConditions.h).
#pragma once

class TDataSet;

// Marks the money fields of an open result (BookPrice, AvePrice, BookSum,
// ExceedFund, Finesum) to show as money. Runs after every open: the fields
// are made anew each time.
void ShowMoneyAsMoney(TDataSet* result);
