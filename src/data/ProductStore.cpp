/*
 * Reads and writes the PRODUTOS table: the stored form of a typed code, one product read by code,
 * counts, probes, inserts and deletes, working sets for the register and the lookup, and a free
 * six-digit code. WriteNewRow runs FreeCode and ApplyPendingRows inside one transaction, so the
 * code it picks is the one written. LoadFirstByName and Search record their statement and bound
 * values in a file-local variable before loading, and LastSearch returns that record. Codes longer
 * than the 14-character column are screened out before they are bound.
 */
#include "data/ProductStore.h"
#include "core/DataScope.h"
#include "base/Locale.h"
#include "data/LedgerRules.h"

#include <QRegularExpression>

namespace products {

QString NormaliseCode(const QString &typed)
{
    // Decimal digits only: a general integer parser would also take "$1F" as hexadecimal.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch())
        return t;
    // A value past 32 bits makes toInt fail, so the trimmed text comes back unchanged. "-5" parses
    // to -5, and the "000000" mask gives "-000005".
    bool fits = false;
    const int v = t.toInt(&fits, 10);
    return fits ? vx::FormatFloat(QStringLiteral("000000"), v) : t;
}

std::optional<Product> ProductByCode(const QString &code, fb::Connection *on)
{
    // PRODUTOS.CODIGO holds 14 characters: a longer text names no product, and bound as the
    // parameter it would be refused as a truncation.
    if (code.trimmed().isEmpty() || code.size() > 14)
        return std::nullopt;
    // The subselect gives the supplier's name. It gives null when no supplier row matches
    // FORNECEDOR, and "first 1" keeps it to one value if supplier codes repeat.
    QueryScope q(QStringLiteral("select first 1 p.codigo, p.nome, p.unidade, p.locacao, p.classe, p.custo, p.medio, "
                                "p.valor, p.minimo, p.fornecedor, "
                                "(select first 1 f.nome from fornecedor f where f.codigo = p.fornecedor) as fornome "
                                "from produtos p where p.codigo = ?"),
                 {code}, on);
    if (!q.next())
        return std::nullopt;
    Product p;
    p.code = q.text(QStringLiteral("CODIGO"));
    p.name = q.text(QStringLiteral("NOME"));
    p.unit = q.text(QStringLiteral("UNIDADE"));
    p.location = q.text(QStringLiteral("LOCACAO"));
    p.group = q.text(QStringLiteral("CLASSE"));
    p.cost = q.number(QStringLiteral("CUSTO"));
    p.average = q.number(QStringLiteral("MEDIO"));
    p.price = q.number(QStringLiteral("VALOR"));
    p.minimum = q.number(QStringLiteral("MINIMO"));
    // A null FORNECEDOR leaves the optional empty, so "no supplier" stays distinct from supplier
    // 0.
    if (!q.isNull(QStringLiteral("FORNECEDOR")))
        p.supplier = int(q.integer(QStringLiteral("FORNECEDOR")));
    p.supplierName = q.text(QStringLiteral("FORNOME"));
    return p;
}

int Count() { return Scalar(QStringLiteral("select count(*) from produtos")).toInt(); }

bool CodeExists(const QString &code)
{
    if (code.size() > 14)
        return false;
    // The test is "> 0", so duplicate rows under one code count the same as one row.
    return Scalar(QStringLiteral("select count(*) from produtos where codigo = ?"), {code}).toInt() > 0;
}

bool InsertCode(const QString &code)
{
    if (CodeExists(code))
        return false;
    // The ID is drawn from the PRODUTO generator inside the statement; every other column is left
    // unset.
    Exec(QStringLiteral("insert into produtos (id,codigo) values (GEN_ID(PRODUTO,1),?)"), {code});
    return true;
}

bool DeleteRow(qint64 id) { return Exec(QStringLiteral("delete from produtos where id = ?"), {id}) > 0; }

void DeleteAll() { Exec(QStringLiteral("delete from produtos")); }

QHash<QString, int> TextColumnWidths()
{
    QueryScope q(QStringLiteral("select r.rdb$field_name as coluna, f.rdb$character_length as tamanho "
                                "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
                                "where r.rdb$relation_name = 'PRODUTOS'"));
    QHash<QString, int> widths;
    // Columns with no character length are skipped, so only text columns appear. Names are trimmed
    // because Firebird system tables pad them, and upper-cased so lookups match.
    while (q.next())
        if (!q.isNull(QStringLiteral("TAMANHO")))
            widths.insert(q.text(QStringLiteral("COLUNA")).trimmed().toUpper(), int(q.integer(QStringLiteral("TAMANHO"))));
    return widths;
}

void LoadAll(vx::MemTable &set)
{
    LoadTable(set, QStringLiteral("Select * from Produtos order by codigo"));
}

void WritePending(vx::MemTable &set) { WritePendingRows(set, QStringLiteral("PRODUTOS")); }

QString FreeCode(const QString &wanted)
{
    // A blank wanted code, one already taken or one over 14 characters falls through to the
    // numbering below.
    const QString code = wanted.trimmed();
    if (!code.isEmpty() && code.size() <= 14 && !CodeExists(code))
        return code;
    // Six-digit codes only: a barcode used as a code must not set the numbering.
    const QVariant last = Scalar(QStringLiteral("select max(codigo) from produtos where char_length(codigo) = 6 "
                                                "and codigo between '000000' and '999999'"));
    // With a maximum of "000041", numbering starts at 42 and yields "000042", or "000043" if that
    // is taken too. When the maximum is not valid, numbering starts at 1 ("000001").
    int next = last.isValid() ? last.toString().toInt() + 1 : 1;
    QString free;
    do
        free = vx::FormatFloat(QStringLiteral("000000"), next++);
    while (CodeExists(free));
    return free;
}

QString WriteNewRow(vx::MemTable &set)
{
    // The row is captured first, so the code chosen inside the transaction goes into the same row
    // that ApplyPendingRows then stores.
    const int row = set.currentRow();
    QString code;
    RunInTransaction([&] {
        code = FreeCode(set.text(QStringLiteral("CODIGO")));
        set.setValue(row, QStringLiteral("CODIGO"), code);
        ApplyPendingRows(set, QStringLiteral("PRODUTOS"), QStringLiteral("ID"), QStringLiteral("PRODUTO"));
    });
    // This runs only after RunInTransaction has returned, so the set is marked unchanged only once
    // the rows have been applied.
    set.acceptChanges();
    return code;
}

void SetCostAndPrice(const QString &code, double cost, double price, fb::Connection *on)
{
    // Three decimals, as every ledger writer writes a cost.
    Exec(QStringLiteral("update produtos set custo = ?, valor = ? where codigo = ?"),
         {ledger::NumberValue(cost), ledger::NumberValue(price), code}, on);
}

namespace {
// Shared by every lookup and overwritten before each load, so it holds the statement even when
// that load fails.
SearchRead g_lastSearch;
void runLookup(vx::MemTable &set, const QString &sql, const QVariantList &values = {})
{
    g_lastSearch = {sql, values};
    LoadTable(set, sql, values);
}
} // namespace

SearchRead LastSearch() { return g_lastSearch; }

void LoadFirstByName(vx::MemTable &set)
{
    runLookup(set, QStringLiteral("Select  first 20 * from Produtos \norder by nome"));
}

void Search(vx::MemTable &set, bool byCode, const QString &pattern)
{
    const QString column = byCode ? QStringLiteral("CODIGO") : QStringLiteral("NOME");
    // Cast, so that a pattern longer than the column is no truncation error but matches nothing.
    runLookup(set, QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE %1 LIKE cast(? as varchar(1000))").arg(column),
               {pattern.left(1000)});
}

std::pair<QString, QString> CodeRange()
{
    // Lowest and highest by text order, not by number: "000010" comes before "9".
    return {Scalar(QStringLiteral("select first 1 codigo from produtos order by codigo")).toString(),
            Scalar(QStringLiteral("select first 1 codigo from produtos order by codigo desc")).toString()};
}

void LoadCodeRange(vx::MemTable &set, const QString &first, const QString &last)
{
    // Both ends are inclusive and compared as text. The casts work as in Search, so an overlong
    // bound matches nothing instead of raising a truncation error.
    LoadTable(set,
              QStringLiteral("select * from produtos where codigo between cast(? as varchar(1000)) and cast(? as varchar(1000)) "
                             "order by codigo"),
              {first.left(1000), last.left(1000)});
}

void DeleteCodelessProducts()
{
    // Two statements are needed because "codigo = ''" never matches a null code in SQL.
    Exec(QStringLiteral("delete from produtos where codigo = ''"));
    Exec(QStringLiteral("delete from produtos where codigo is null"));
}

void ReadExport(const std::function<void(const QStringList &)> &columns,
                const std::function<void(const QVariantList &)> &row)
{
    // CLASSE is aliased to GRUPO, so the export's column list names it GRUPO.
    ReadRows(QStringLiteral("select codigo,nome,valor,classe as grupo,unidade,custo,medio from produtos order by codigo"), columns, row);
}

} // namespace products
