/*
 * Helpers for the composition editor: loading a kit's lines with each product's cost added as
 * VALOR, summing cost times quantity over the lines, and formatting that total. CompositionCost
 * reads the VALOR column that LoadKitLines fills, so it needs lines loaded by LoadKitLines.
 */
#include "kits/KitRules.h"

#include "core/SqlHelpers.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "data/ProductStore.h"

#include <QHash>

namespace kits {

void LoadKitLines(vx::MemTable &lines, const QString &kitCode)
{
    LoadLines(lines, kitCode);
    // The cost of each line's product, read once per code.
    QHash<QString, double> costs;
    for (int r = 0; r < lines.count(); ++r) {
        const QString code = lines.value(r, QStringLiteral("CODPROD")).toString();
        if (!costs.contains(code)) {
            const std::optional<products::Product> p = products::ProductByCode(code);
            // A code with no product caches 0, so it adds nothing to the cost and is not looked up
            // again.
            costs.insert(code, p ? p->cost : 0.0);
        }
    }
    // VALOR is added only when the loaded lines lack it, with a "0.00" format.
    if (!lines.hasColumn(QStringLiteral("VALOR")))
        lines.addColumn(QStringLiteral("VALOR"), QMetaType::Double, QStringLiteral("0.00"));
    for (int r = 0; r < lines.count(); ++r)
        lines.setValue(r, QStringLiteral("VALOR"), costs.value(lines.value(r, QStringLiteral("CODPROD")).toString(), 0.0));
    // Filled in for the grid, not changed by the user.
    lines.acceptChanges();
    lines.setDisplayFormat(QStringLiteral("QUANT"), QStringLiteral("0"));
    lines.setCaption(QStringLiteral("CODPROD"), QStringLiteral("Cod Produto"));
    lines.setCaption(QStringLiteral("NOME"), QStringLiteral("Nome"));
    // The first line is made current after loading.
    lines.first();
}

double CompositionCost(const vx::MemTable &lines)
{
    double total = 0;
    for (int r = 0; r < lines.count(); ++r)
        total += lines.value(r, QStringLiteral("VALOR")).toDouble() * lines.value(r, QStringLiteral("QUANT")).toDouble();
    return total;
}

QString CostText(double cost) { return PadNumberLeft(QStringLiteral("0.00"), 12, cost); }

} // namespace kits
