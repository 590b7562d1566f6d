#pragma once
// groups: the store of the registers of numbered names, the product groups (TIPOS) and the cost
// centres (GENERO): the only place that names their tables. Values are bound, never spliced.
#include <QList>
#include <QPair>
#include <QString>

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

// Every entry in code order, through the shared query `queryName` (the system's own name).
void LoadAll(vx::MemTable &set, const NumberedNames &t, const QString &queryName);
// Highest CODIGO of the table, 0 when there is none.
int HighestCode(const NumberedNames &t);
// Probe of the table itself, not of a working set.
bool CodeExists(const NumberedNames &t, int code);
void DeleteById(const NumberedNames &t, int id);
void Insert(const NumberedNames &t, int code, const QString &name);
void Rename(const NumberedNames &t, int code, const QString &name);

// Every group in code order: (CODIGO as text, NOME).
QList<QPair<QString, QString>> GroupNames();

} // namespace groups
