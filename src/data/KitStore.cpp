/*
 * Reads and writes kits: heads in kitmaster, and lines in kitprod linked by the kit's CODIGO text.
 * Lookups and loads by kit code check fits first, so a code longer than 10 characters matches no
 * kit or loads an empty set that still has the lines' columns. Deleting a kit removes the head and
 * its lines in one transaction.
 */
#include "data/KitStore.h"

#include "core/DataScope.h"
#include "base/MemTable.h"

namespace kits {

namespace {
// KITMASTER.CODIGO and KITPROD.CODIGO hold 10 characters: a longer code names no kit, and bound
// as a parameter it would be refused as a truncation.
bool fits(const QString &code) { return code.size() <= 10; }
} // namespace

void LoadKits(vx::MemTable &set)
{
    LoadTable(set, QStringLiteral("select * from KitMaster order by codigo"));
    // The VALOT column is shown as VALOR with two decimals.
    set.setCaption(QStringLiteral("VALOT"), QStringLiteral("VALOR"));
    set.setDisplayFormat(QStringLiteral("VALOT"), QStringLiteral("0.00"));
}

bool KitExists(const QString &code)
{
    // A code that does not fit returns false at once, without a query.
    return fits(code) && Scalar(QStringLiteral("select first 1 id from kitmaster where codigo = ?"), {code}).isValid();
}

std::optional<KitHead> ReadKitHead(const QString &code)
{
    QueryScope q(QStringLiteral("select first 1 nome, valot from kitmaster where codigo = ?"), {code});
    if (!q.next())
        return std::nullopt;
    return KitHead{q.text(QStringLiteral("NOME")), q.number(QStringLiteral("VALOT"))};
}

void WritePendingKits(vx::MemTable &set)
{
    WritePendingRows(set, QStringLiteral("KITMASTER"), QStringLiteral("ID"), QStringLiteral("KITMASTER"));
}

void InsertKit(const QString &code)
{
    Exec(QStringLiteral("insert into kitmaster (id,codigo) values (GEN_ID(KITMASTER,1),?)"), {code});
}

bool DeleteKit(int id, const QString &code)
{
    bool deleted = false;
    // Both deletes run in one transaction. Lines are removed only when a head row with this id was
    // deleted, and the result is true only in that case.
    RunInTransaction([&] {
        deleted = Exec(QStringLiteral("delete from kitmaster where id = ?"), {id}) > 0;
        if (deleted && fits(code))
            Exec(QStringLiteral("delete from kitprod where codigo = ?"), {code});
    });
    return deleted;
}

void LoadLines(vx::MemTable &lines, const QString &kitCode)
{
    // A code that does not fit binds an empty string instead, so the statement still runs and the
    // set gets its columns.
    LoadTable(lines, QStringLiteral("select * from kitprod where codigo = ?"), {fits(kitCode) ? kitCode : QString()});
    // A code too long for the column still gives the lines' columns, without rows.
    if (!fits(kitCode))
        lines.clear();
}

void AddKitLine(const QString &kitCode, const QString &productCode, const QString &name, double quantity)
{
    // The line's name is cut to 19 characters; quantity is bound as given.
    Exec(QStringLiteral("insert into kitprod (id,codigo,codprod,nome,quant) values (GEN_ID(KITPROD,1),?,?,?,?)"),
         {kitCode, productCode, name.left(19), quantity});
}

void DeleteKitLine(int id) { Exec(QStringLiteral("delete from kitprod where id = ?"), {id}); }

void LoadAllLines(vx::MemTable &lines)
{
    // Ordered by id, which is the order the KITPROD generator handed out ids.
    LoadTable(lines, QStringLiteral("select codigo, codprod, nome, quant from kitprod order by id"));
}

void LoadLinesWithCost(vx::MemTable &lines, const QString &kitCode)
{
    // custo comes from the first product whose code matches the line's codprod, and is null when
    // no product matches.
    LoadTable(lines,
              QStringLiteral("select k.*, (select first 1 p.custo from produtos p where p.codigo = k.codprod) as custo "
                             "from kitprod k where k.codigo = ?"),
              {fits(kitCode) ? kitCode : QString()});
    if (!fits(kitCode))
        lines.clear();
}

} // namespace kits
