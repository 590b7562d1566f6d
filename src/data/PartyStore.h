#pragma once
// parties: the store of clients and suppliers (and the cost-centre names the movement screens
// show): the only place that names their tables. Values are bound, never spliced.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vx {
class MemTable;
}

namespace parties {

// A code is typed text: one that is not a whole number names nothing.
std::optional<QString> SupplierName(const QString &codeText);
std::optional<QString> ClientName(const QString &codeText);
std::optional<QString> CostCentreName(const QString &codeText);
// Every cost centre, by code: (code, name).
QList<QPair<qint64, QString>> CostCentres();

// The two registers of parties.
enum class Kind { Client, Supplier };

// Every row in code order; only the row of `code` when given.
void LoadRows(vx::MemTable &set, Kind kind, std::optional<int> code = std::nullopt);
// Highest CODIGO, 0 when there is none.
int HighestCode(Kind kind);
// Probe of the table itself, not of a working set.
bool CodeExists(Kind kind, int code);
// A new row holding only ID and CODIGO.
void InsertCode(Kind kind, int code);
void DeleteById(Kind kind, int id);
void DeleteAll(Kind kind);
// Writes the pending rows of a set loaded by LoadRows (WritePendingRows).
void WritePending(vx::MemTable &set, Kind kind);
// Writes the current row, appended to a set loaded by LoadRows, as a new row: under its CODIGO,
// or the next free code when another workstation took that one meanwhile. Returns the code.
int WriteNewRow(vx::MemTable &set, Kind kind);

// The lookups: the first 20 by name, or the first 25 whose column holds `pattern` (LIKE).
enum class SearchBy { Name, Address };
void LoadFirstByName(vx::MemTable &set, Kind kind);
void Search(vx::MemTable &set, Kind kind, SearchBy by, const QString &pattern);

// A party's name and address as printed; empty texts when there is no such row.
struct Address {
    QString nome, endereco, cidade, estado, cnpj, estadual;
};
Address SupplierAddress(int code);

// Every supplier in code order: (CODIGO, NOME).
QList<QPair<QVariant, QString>> Suppliers();

// Every party in name order: (CODIGO, NOME).
QList<QPair<QVariant, QString>> NamesByName(Kind kind);
// Every row, by name or by code, into a listing's working set.
void LoadListing(vx::MemTable &set, Kind kind, bool byName);
// How many suppliers there are, and the export list of them in code order: CODIGO, NOME, CIDADE,
// ESTADO, CEP, FONE, FAX, ESTADUAL, CNPJ. `columns` gets the names first, then `row` each row.
qint64 SupplierCount();
void ReadSupplierExport(const std::function<void(const QStringList &)> &columns,
                        const std::function<void(const QVariantList &)> &row);

} // namespace parties
