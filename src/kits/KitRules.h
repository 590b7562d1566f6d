#pragma once
// kits: the rules of the kit register and the composition editor, as plain functions of texts
// and the database, so they can be driven without the screens.
#include <QString>
#include <optional>

namespace vx {
class MemTable;
}

namespace kits {

// Every kit in code order, through the shared kit query.
void LoadKits(vx::MemTable &set);
// Probe of the table itself (another workstation may have created the code meanwhile).
bool KitExists(const QString &code);
// A new kit row holding only ID and CODIGO.
void InsertKit(const QString &code);
// The kit row and its component lines, in one unit. The lines go only with the row: when the
// row is gone already (deleted at another workstation, its code perhaps given to a new kit),
// nothing is deleted and false is returned.
bool DeleteKit(int id, const QString &code);

// The kit's lines through the shared kit-line query, with VALOR: the cost of each line's
// product (0 when no product has that code any more).
void LoadKitLines(vx::MemTable &lines, const QString &kitCode);
// Sum of product cost times quantity over the lines loaded by LoadKitLines.
double CompositionCost(const vx::MemTable &lines);
// How the editor shows it: width 12, two decimals.
QString CostText(double cost);

// A component line; the name is cut to 19 characters.
void AddKitLine(const QString &kitCode, const QString &productCode, const QString &name, double quantity);
void DeleteKitLine(int id);

} // namespace kits
