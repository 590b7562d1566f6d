#pragma once
// kits (store): the kits (KITMASTER) and their component lines (KITPROD); the only place that
// names those tables. Values are bound, never spliced.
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
// A kit's name and total value (VALOT, 0 when null); none when no kit has the code.
struct KitHead {
    QString name;
    double value = 0;
};
std::optional<KitHead> ReadKitHead(const QString &code);
// Writes the pending rows of the kit set LoadKits read.
void WritePendingKits(vx::MemTable &set);
// A new kit row holding only ID and CODIGO.
void InsertKit(const QString &code);
// The kit row and its component lines, in one unit. The lines go only with the row: when the
// row is gone already (deleted at another workstation, its code perhaps given to a new kit),
// nothing is deleted and false is returned.
bool DeleteKit(int id, const QString &code);

// The kit's component lines as stored.
void LoadLines(vx::MemTable &lines, const QString &kitCode);
// A component line; the name is cut to 19 characters.
void AddKitLine(const QString &kitCode, const QString &productCode, const QString &name, double quantity);
void DeleteKitLine(int id);

// Every component line of every kit in the order they were added: CODIGO (the kit), CODPROD,
// NOME, QUANT.
void LoadAllLines(vx::MemTable &lines);
// The kit's lines in the order read, each with CUSTO, the cost of its product (null when no
// product has that code any more). A code too long for the column has no lines.
void LoadLinesWithCost(vx::MemTable &lines, const QString &kitCode);

} // namespace kits
