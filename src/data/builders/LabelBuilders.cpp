/*
 * Builds the label reports' data: it reads products by code range or typed codes, arranges them
 * into sheet rows of up to five positions or roll rows of three, and copies those rows into the
 * MemTables the layouts read. The product readers feed LabelProduct lists to the sheet and roll
 * builders, and FillSheetTable or FillRollTable then gives the rows their column names. Each call
 * builds its result afresh; the only counters live inside a single call.
 */
#include "data/builders/LabelBuilders.h"

#include "base/Locale.h"
#include "base/MemTable.h"
#include "core/SqlHelpers.h"
#include "data/ProductStore.h"

#include <algorithm>

namespace labels {

namespace {

LabelProduct labelProductOf(const vx::MemTable &set)
{
    return {set.text(QStringLiteral("CODIGO")), set.text(QStringLiteral("NOME")), set.number(QStringLiteral("VALOR"))};
}

SheetLabel labelOnSheet(const LabelProduct &p, bool withoutPrice)
{
    // Names are cut to 25 characters; a sheet printed without price gets an empty price text.
    return {p.code, p.name.left(25), withoutPrice ? QString() : PriceText(p.price)};
}

// Row key of the rows filled with consecutive products: the first code as a 14-digit number;
// a code that is not a number takes a counter that runs down from 0.
QString labelSheetIndex(const QString &code, qint64 &counter)
{
    // A numeric code such as "123" keys its row "00000000000123". A non-numeric code takes the
    // counter's value and then lowers it, so such rows in one sheet get 0, -1, -2 and so on.
    bool ok = false;
    const qint64 n = code.trimmed().toLongLong(&ok);
    if (ok)
        return vx::FormatFloat(QStringLiteral("00000000000000"), double(n));
    return vx::FormatFloat(QStringLiteral("00000000000000"), double(counter--));
}

QVector<SheetRow> labelSheetRows(const QVector<LabelProduct> &products, int perRow, bool withoutPrice)
{
    QVector<SheetRow> rows;
    qint64 counter = 0;
    // Each row takes `perRow` consecutive products; 7 products at five a row give one full row and
    // one with two labels, and the unused positions keep empty SheetLabels that print nothing.
    for (int i = 0; i < products.size(); i += perRow) {
        SheetRow row;
        row.index = labelSheetIndex(products[i].code, counter);
        for (int p = 0; p < perRow && i + p < products.size(); ++p)
            row.labels[p] = labelOnSheet(products[i + p], withoutPrice);
        rows.append(row);
    }
    return rows;
}

} // namespace

std::pair<QString, QString> CodeRange() { return products::CodeRange(); }

QVector<LabelProduct> ProductsInRange(const QString &first, const QString &last)
{
    vx::MemTable set;
    products::LoadCodeRange(set, first, last);
    QVector<LabelProduct> out;
    for (set.first(); !set.eof(); set.next())
        out.append(labelProductOf(set));
    return out;
}

QVector<std::optional<LabelProduct>> TypedCodeProducts(const QStringList &codes)
{
    QVector<std::optional<LabelProduct>> out;
    for (const QString &code : codes) {
        const std::optional<products::Product> p = products::ProductByCode(code);
        out.append(p ? std::optional(LabelProduct{p->code, p->name, p->price}) : std::nullopt);
    }
    return out;
}

QString PriceText(double price)
{
    return vx::FormatFloat(QStringLiteral("0.00"), price);
}

QVector<SheetRow> LargeLabelSheet(const QVector<LabelProduct> &products, int copiesEntry, int perRow, bool withoutPrice)
{
    // Entry 0 fills rows with consecutive products; perRow is clamped to 1 to 4, so the fifth
    // position of a large-label row always stays empty.
    if (copiesEntry <= 0)
        return labelSheetRows(products, std::clamp(perRow, 1, 4), withoutPrice);
    QVector<SheetRow> rows;
    int counter = 0;
    for (const LabelProduct &p : products) {
        // The loop runs copiesEntry + 1 times: entry 2 gives three rows of one product, each with
        // the same label in positions 0 to 3.
        for (int r = 0; r <= copiesEntry; ++r) {
            SheetRow row;
            // Rows are keyed by one running counter across all products, so the report keeps the
            // order they were added.
            row.index = vx::FormatFloat(QStringLiteral("0000000000000"), counter++);
            for (int pos = 0; pos < 4; ++pos)
                row.labels[pos] = labelOnSheet(p, withoutPrice);
            rows.append(row);
        }
    }
    return rows;
}

QVector<SheetRow> SmallLabelSheet(const QVector<LabelProduct> &products)
{
    return labelSheetRows(products, 5, false);
}

QVector<SheetRow> TypedCodesSheet(const QVector<std::optional<LabelProduct>> &fields)
{
    QVector<SheetRow> rows;
    // Every field gets its row, even an empty one, so the printed rows line up with the typed
    // fields; a field with no product, or one with an empty code, leaves its row blank.
    for (int i = 0; i < fields.size(); ++i) {
        SheetRow row;
        row.index = vx::FormatFloat(QStringLiteral("0000000000000"), i);
        if (fields[i] && !fields[i]->code.isEmpty())
            for (int pos = 0; pos < 4; ++pos)
                row.labels[pos] = labelOnSheet(*fields[i], false);
        rows.append(row);
    }
    return rows;
}

SheetColumns SheetColumnsOf(int position)
{
    return {QStringLiteral("COD%1").arg(position), QStringLiteral("NOM%1").arg(position),
            QStringLiteral("CUS%1").arg(position)};
}

void FillSheetTable(vx::MemTable &table, const QVector<SheetRow> &rows)
{
    table.clear();
    // Columns are added only on the first fill; after clear() empties the rows, a reused table
    // keeps its existing columns.
    if (table.columns().isEmpty()) {
        table.addColumn(QStringLiteral("INDEX"), QMetaType::QString);
        for (int p = 1; p <= 5; ++p) {
            const SheetColumns c = SheetColumnsOf(p);
            for (const QString &name : {c.code, c.name, c.price})
                table.addColumn(name, QMetaType::QString);
        }
    }
    for (const SheetRow &r : rows) {
        table.append();
        table.setValue(QStringLiteral("INDEX"), r.index);
        // Positions 0 to 4 of a row go to columns numbered 1 to 5, matching SheetColumnsOf.
        for (int p = 0; p < 5; ++p) {
            const SheetColumns c = SheetColumnsOf(p + 1);
            table.setValue(c.code, r.labels[p].code);
            table.setValue(c.name, r.labels[p].name);
            table.setValue(c.price, r.labels[p].price);
        }
    }
    table.first();
}

QVector<RollRow> ArgoxRows(const QVector<LabelProduct> &products, int quantity)
{
    QVector<RollLabel> labels;
    // Each product is repeated `quantity` times in a row, so a quantity of 0 or less gives no
    // labels and no rows.
    for (const LabelProduct &p : products)
        for (int i = 0; i < quantity; ++i)
            labels.append({p.name, p.price, p.code});
    QVector<RollRow> rows;
    for (int i = 0; i < labels.size(); i += 3) {
        RollRow row;
        for (int k = 0; k < 3; ++k)
            row[k] = labels[std::min<int>(i + k, labels.size() - 1)];
        rows.append(row);
    }
    return rows;
}

void FillRollTable(vx::MemTable &table, const QVector<RollRow> &rows)
{
    table.clear();
    // Suffixes "", "1" and "2" name the three roll positions, so position 0 has the unsuffixed
    // columns.
    const QString suffix[3] = {QString(), QStringLiteral("1"), QStringLiteral("2")};
    if (table.columns().isEmpty())
        for (const QString &s : suffix) {
            table.addColumn(QStringLiteral("NOME") + s, QMetaType::QString);
            table.addColumn(QStringLiteral("VALOR") + s, QMetaType::Double, QStringLiteral("0.00"));
            table.addColumn(QStringLiteral("CODIGO") + s, QMetaType::QString);
        }
    for (const RollRow &r : rows) {
        table.append();
        for (int k = 0; k < 3; ++k) {
            table.setValue(QStringLiteral("NOME") + suffix[k], r[k].name);
            table.setValue(QStringLiteral("VALOR") + suffix[k], r[k].value);
            table.setValue(QStringLiteral("CODIGO") + suffix[k], r[k].code);
        }
    }
    table.first();
}

} // namespace labels
