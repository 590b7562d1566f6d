/*
 * Turns a stock count review into grid rows. FillCountReview defines the columns on first use,
 * keeps the lines that pass the filter, and loads them all at once.
 */
#include "data/builders/StockCountBuilders.h"

namespace reports {

void DefineCountReviewColumns(vx::MemTable &rows)
{
    // The quantity columns show up to three decimals and the money columns two.
    rows.defineColumns({
        {QStringLiteral("CODIGO"), QMetaType::QString, QStringLiteral("Código"), {}},
        {QStringLiteral("NOME"), QMetaType::QString, QStringLiteral("Produto"), {}},
        {QStringLiteral("UNIDADE"), QMetaType::QString, QStringLiteral("Und"), {}},
        {QStringLiteral("SALDO"), QMetaType::Double, QStringLiteral("Saldo na data"), QStringLiteral("##,##0.0##")},
        {QStringLiteral("CONTADO"), QMetaType::Double, QStringLiteral("Contado"), QStringLiteral("##,##0.0##")},
        {QStringLiteral("DIFERENCA"), QMetaType::Double, QStringLiteral("Diferença"), QStringLiteral("##,##0.0##")},
        {QStringLiteral("MEDIO"), QMetaType::Double, QStringLiteral("Custo médio"), QStringLiteral("##,##0.00")},
        {QStringLiteral("VALOR"), QMetaType::Double, QStringLiteral("Valor da diferença"), QStringLiteral("##,##0.00")},
    });
}

// Both filters may be on at once. A line is then kept only when it has a difference and was not
// counted.
void FillCountReview(vx::MemTable &rows, const stockcount::Review &review, const CountReviewFilter &filter)
{
    if (rows.columns().isEmpty())
        DefineCountReviewColumns(rows);
    // The rows are built apart and handed over in one loadRows call. Lines keep the review's
    // order.
    QVector<QVector<QVariant>> out;
    out.reserve(review.lines.size());
    for (const stockcount::ReviewLine &l : review.lines) {
        if (filter.differencesOnly && l.difference == 0)
            continue;
        if (filter.notCountedOnly && l.counted)
            continue;
        // An uncounted product gets a null Double in CONTADO, not a zero, so the grid can tell
        // "not counted" from "counted zero".
        out.append({l.code, l.name, l.unit, l.balance, l.counted ? QVariant(l.countedQuantity) : QVariant(QMetaType(QMetaType::Double)),
                    l.difference, l.average, l.value});
    }
    rows.loadRows(std::move(out));
}

} // namespace reports
