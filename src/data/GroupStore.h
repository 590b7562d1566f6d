#pragma once
// groups: the store of the registers of numbered names, the product groups (TIPOS) and the cost
// centres (GENERO): the only place that names their tables. Values are bound, never spliced.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>

namespace vx {
class MemTable;
}

namespace groups {

// One register of numbered names.
struct NumberedNames {
    QString table;        // as written in the statements: "tipos", "genero"
    QString nameColumn;   // "nome", "genero"
    QString generator;    // "TIPO", "GENERO"
    int nameWidth = 0;    // the column's width; longer names are cut
};
const NumberedNames &Groups();
const NumberedNames &CostCentres();

// Every entry in code order.
void LoadAll(vx::MemTable &set, const NumberedNames &t);
// Highest CODIGO of the table, 0 when there is none.
int HighestCode(const NumberedNames &t);
// Probe of the table itself, not of a working set.
bool CodeExists(const NumberedNames &t, int code);
void DeleteById(const NumberedNames &t, int id);
void Insert(const NumberedNames &t, int code, const QString &name);
void Rename(const NumberedNames &t, int code, const QString &name);

// Every group in code order: (CODIGO as text, NOME).
QList<QPair<QString, QString>> GroupNames();

// Every entry of the register as (CODIGO, name): in code order, by name, or as the table gives them.
enum class EntryOrder { Code, Name, Stored };
QList<QPair<QVariant, QString>> Entries(const NumberedNames &t, EntryOrder order);
// The name of the group whose CODIGO is `code` (as a record holds it); none when no group has it
// or the column cannot take the text ("A", "5,5").
std::optional<QString> GroupNameByCode(const QString &code);

} // namespace groups
