/*
 * Keeps the client and supplier registers, plus the cost-centre and supplier lookups the movement
 * screens use. Each function maps its Kind to one of two fixed table names and one of two
 * generator names, then runs its statement with the values bound. The register screens load a
 * working set with LoadRows and write it back with WritePending, or with WriteNewRow for an
 * appended row, which chooses a free code in the same transaction as the insert.
 */
#include "data/PartyStore.h"
#include "core/DataScope.h"
#include "data/RegisterRules.h"

namespace parties {

namespace {
// The first column of the first row, read by its name; nothing when the typed code is not a whole
// number or no row has it.
std::optional<QString> nameByCode(const QString &sql, const QString &codeText)
{
    const auto code = registers::WholeCode(codeText);
    if (!code)
        return std::nullopt;
    QueryScope q(sql, {*code});
    if (!q.next())
        return std::nullopt;
    return q.text(q.columns().value(0));
}

// Client gives clientes and any other Kind gives fornecedor, so each Kind keeps one fixed table
// name that is safe to splice into the text.
QString table(Kind kind) { return kind == Kind::Client ? QStringLiteral("clientes") : QStringLiteral("fornecedor"); }
// The generator that GEN_ID draws a new ID from, paired with the table above.
QString generator(Kind kind) { return kind == Kind::Client ? QStringLiteral("CLIENTE") : QStringLiteral("FORNE"); }
} // namespace

std::optional<QString> SupplierName(const QString &codeText)
{
    return nameByCode(QStringLiteral("select first 1 nome from fornecedor where codigo = ?"), codeText);
}

std::optional<QString> ClientName(const QString &codeText)
{
    return nameByCode(QStringLiteral("select first 1 nome from clientes where codigo = ?"), codeText);
}

std::optional<QString> CostCentreName(const QString &codeText)
{
    // A cost centre's name is the GENERO column of the genero table.
    return nameByCode(QStringLiteral("select first 1 genero from genero where codigo = ?"), codeText);
}

QList<QPair<qint64, QString>> CostCentres()
{
    QList<QPair<qint64, QString>> out;
    QueryScope q(QStringLiteral("select codigo, genero from genero order by codigo"));
    while (q.next())
        out.append({q.integer(QStringLiteral("CODIGO")), q.text(QStringLiteral("GENERO"))});
    return out;
}

void LoadRows(vx::MemTable &set, Kind kind, std::optional<int> code)
{
    // With a code the set holds at most the matching rows, in no stated order; without one it
    // holds the whole table by code.
    if (code)
        LoadTable(set, QStringLiteral("select * from %1 where codigo = ?").arg(table(kind)), {*code});
    else
        LoadTable(set, QStringLiteral("select * from %1 order by codigo").arg(table(kind)));
}

int HighestCode(Kind kind)
{
    // On an empty table max(codigo) is null, and toInt turns that into 0, so the first new code
    // becomes 1.
    return Scalar(QStringLiteral("select max(codigo) from %1").arg(table(kind))).toInt();
}

bool CodeExists(Kind kind, int code)
{
    // Whether Scalar returned a valid value is the existence test, so a row with a null codigo is
    // never matched here.
    return Scalar(QStringLiteral("select first 1 codigo from %1 where codigo = ?").arg(table(kind)), {code}).isValid();
}

void InsertCode(Kind kind, int code)
{
    // ID comes from the generator, stepped by 1, and only CODIGO is bound.
    Exec(QStringLiteral("insert into %1 (id,codigo) values (GEN_ID(%2,1),?)").arg(table(kind), generator(kind)), {code});
}

void DeleteById(Kind kind, int id) { Exec(QStringLiteral("delete from %1 where id = ?").arg(table(kind)), {id}); }

void DeleteAll(Kind kind) { Exec(QStringLiteral("delete from %1").arg(table(kind))); }

void WritePending(vx::MemTable &set, Kind kind) { WritePendingRows(set, table(kind)); }

int WriteNewRow(vx::MemTable &set, Kind kind)
{
    const int row = set.currentRow();
    int code = set.integer(QStringLiteral("CODIGO"));
    // The check for a taken code and the write share one transaction, so a code another
    // workstation wrote meanwhile is seen before this row is inserted.
    RunInTransaction([&] {
        code = set.integer(QStringLiteral("CODIGO"));
        // For example, a typed CODIGO of 0, or one already in the table while the highest code is
        // 57, becomes 58.
        if (code <= 0 || CodeExists(kind, code))
            code = HighestCode(kind) + 1;
        set.setValue(row, QStringLiteral("CODIGO"), code);
        // The row goes in under the chosen code, and ApplyPendingRows fills ID from the Kind's
        // generator.
        ApplyPendingRows(set, table(kind), QStringLiteral("ID"), generator(kind));
    });
    // This runs only after the transaction returns, so the set clears its pending row only once
    // the write has finished.
    set.acceptChanges();
    return code;
}

void LoadFirstByName(vx::MemTable &set, Kind kind)
{
    LoadTable(set, QStringLiteral("select first 20 * from %1 order by nome").arg(table(kind)));
}

void Search(vx::MemTable &set, Kind kind, SearchBy by, const QString &pattern)
{
    // Name searches use the nome column and address searches use endereco; left(1000) keeps the
    // bound text inside the varchar(1000) of the cast.
    const QString column = by == SearchBy::Name ? QStringLiteral("nome") : QStringLiteral("endereco");
    // Cast, so that a pattern longer than the column is no truncation error but matches nothing.
    LoadTable(set, QStringLiteral("select first 25 * from %1 where %2 like cast(? as varchar(1000))").arg(table(kind), column),
              {pattern.left(1000)});
}

Address SupplierAddress(int code)
{
    Address a;
    QueryScope q(QStringLiteral("select first 1 nome, endereco, cidade, estado, cnpj, estadual from fornecedor where codigo = ?"),
                 {code});
    // Without a row, a default Address is returned, so every text is empty.
    if (q.next())
        a = {q.text(QStringLiteral("NOME")),   q.text(QStringLiteral("ENDERECO")), q.text(QStringLiteral("CIDADE")),
             q.text(QStringLiteral("ESTADO")), q.text(QStringLiteral("CNPJ")),     q.text(QStringLiteral("ESTADUAL"))};
    return a;
}

QList<QPair<QVariant, QString>> Suppliers()
{
    QList<QPair<QVariant, QString>> out;
    QueryScope q(QStringLiteral("select codigo, nome from fornecedor order by codigo"));
    // CODIGO is kept as the QVariant the query gives, not converted.
    while (q.next())
        out.append({q.value(QStringLiteral("CODIGO")), q.text(QStringLiteral("NOME"))});
    return out;
}

QList<QPair<QVariant, QString>> NamesByName(Kind kind)
{
    QList<QPair<QVariant, QString>> out;
    QueryScope q(QStringLiteral("select codigo, nome from %1 order by nome").arg(table(kind)));
    while (q.next())
        out.append({q.value(QStringLiteral("CODIGO")), q.text(QStringLiteral("NOME"))});
    return out;
}

void LoadListing(vx::MemTable &set, Kind kind, bool byName)
{
    // byName only picks the order column; every row is loaded either way.
    LoadTable(set, QStringLiteral("select * from %1 order by %2").arg(table(kind), byName ? QStringLiteral("nome") : QStringLiteral("codigo")));
}

qint64 SupplierCount() { return Scalar(QStringLiteral("select count(*) from fornecedor")).toLongLong(); }

void ReadSupplierExport(const std::function<void(const QStringList &)> &columns,
                        const std::function<void(const QVariantList &)> &row)
{
    // ReadRows hands the nine column names to `columns`, then each row in code order to `row`.
    ReadRows(QStringLiteral("select codigo,nome,cidade,estado,cep,fone,fax,estadual,cnpj from fornecedor order by codigo"), columns, row);
}

} // namespace parties
