/*
 * Builds the in-memory rows that the kit listing and kit sheet reports walk. The listing loads
 * every kit line once, groups the lines by kit code in a hash, then walks the kits and writes one
 * row per component, or one placeholder row for a kit with no components. The sheet hands its work
 * to the kit store's cost read and only moves to the first row.
 */
#include "data/builders/KitReportBuilders.h"

#include "data/KitStore.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace kits {

namespace {

// One kit line held as raw variants, so code, name and quantity reach the report exactly as read.
struct Component {
    QVariant code, name, quantity;
};

} // namespace

void BuildKitListingRows(vx::MemTable &rows)
{
    rows.addColumn(QStringLiteral("KITID"), QMetaType::Int);
    for (const char *text : {"CODIGO", "NOME"})
        rows.addColumn(QString::fromLatin1(text), QMetaType::QString);
    rows.addColumn(QStringLiteral("VALOT"), QMetaType::Double, QStringLiteral("0.00"));
    for (const char *text : {"CODPROD", "PRODUTO"})
        rows.addColumn(QString::fromLatin1(text), QMetaType::QString);
    rows.addColumn(QStringLiteral("QUANT"), QMetaType::Double);
    rows.addColumn(QStringLiteral("LINHA"), QMetaType::Bool);
    // A kit's components are the lines of its code, in the order they were added.
    QHash<QString, QVector<Component>> components;
    vx::MemTable lines;
    kits::LoadAllLines(lines);
    for (int i = 0; i < lines.count(); ++i)
        components[lines.value(i, QStringLiteral("CODIGO")).toString()].append(
            {lines.value(i, QStringLiteral("CODPROD")), lines.value(i, QStringLiteral("NOME")),
             lines.value(i, QStringLiteral("QUANT"))});
    vx::MemTable kitRows;
    kits::LoadKits(kitRows);
    for (int k = 0; k < kitRows.count(); ++k) {
        // A code with no lines yields an empty vector from QHash::value, which the loop below
        // still turns into one row.
        const QVector<Component> lines = components.value(kitRows.value(k, QStringLiteral("CODIGO")).toString());
        // std::max gives a kit without components one pass; a kit with 2 components gives 2 rows,
        // each repeating the kit's KITID, CODIGO, NOME and VALOT.
        for (int i = 0; i < std::max<int>(1, lines.size()); ++i) {
            rows.append();
            rows.setValue(QStringLiteral("KITID"), kitRows.value(k, QStringLiteral("ID")));
            rows.setValue(QStringLiteral("CODIGO"), kitRows.value(k, QStringLiteral("CODIGO")));
            rows.setValue(QStringLiteral("NOME"), kitRows.value(k, QStringLiteral("NOME")));
            rows.setValue(QStringLiteral("VALOT"), kitRows.value(k, QStringLiteral("VALOT")));
            // LINHA tells the report whether the row carries a component; on a placeholder row the
            // component columns stay unset.
            rows.setValue(QStringLiteral("LINHA"), i < lines.size());
            if (i < lines.size()) {
                rows.setValue(QStringLiteral("CODPROD"), lines[i].code);
                rows.setValue(QStringLiteral("PRODUTO"), lines[i].name);
                rows.setValue(QStringLiteral("QUANT"), lines[i].quantity);
            }
        }
    }
    // Runs only after every row has been appended, just before the table is rewound for the
    // report.
    rows.acceptChanges();
    rows.first();
}


void BuildKitSheetRows(vx::MemTable &rows, const QString &kitCode)
{
    LoadLinesWithCost(rows, kitCode);
    rows.first();
}

} // namespace kits
