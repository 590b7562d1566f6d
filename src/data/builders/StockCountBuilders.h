#pragma once
// The stock count's review as rows: one per product of the count with its balance at the count
// date, what was counted, the difference and its value at MEDIO, filtered as the review screen
// asks. The screen shows the same rows the printed review walks.
#include "data/StockCountStore.h"
#include "base/MemTable.h"

namespace reports {

struct CountReviewFilter {
    bool differencesOnly = false;   // only the products posting would move
    bool notCountedOnly = false;    // only the products nobody counted
};

// Columns: CODIGO, NOME, UNIDADE, SALDO, CONTADO (null when not counted), DIFERENCA, MEDIO, VALOR.
void DefineCountReviewColumns(vx::MemTable &rows);
void FillCountReview(vx::MemTable &rows, const stockcount::Review &review, const CountReviewFilter &filter);

} // namespace reports
