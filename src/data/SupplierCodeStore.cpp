/*
 * Reads and writes what the shop keeps about its suppliers' NF-e invoices: the product and factor
 * remembered for each supplier code, which invoice keys were processed, the products behind a set
 * of codes, and the supplier matching a document number. RecordProcessed inserts the key's row
 * before it writes the remembered choices, inside one transaction on the given connection, so a
 * key already taken stops the whole unit; ForgetProcessed deletes the key again. The readers run
 * their own statements and return plain hashes or values, keeping nothing between calls.
 */
#include "data/SupplierCodeStore.h"

#include "core/DataScope.h"
#include "base/Seams.h"

#include <QSet>

namespace supplierinvoices {

QHash<QString, RememberedCode> RememberedFor(int supplier)
{
    // Keyed by the supplier's code as stored; if two rows share a code, QHash::insert keeps the
    // last one read. The product code is trimmed and the factor comes back as read.
    QHash<QString, RememberedCode> out;
    QueryScope q(QStringLiteral("select codigo, produto, fator from fornecedor_codigo where fornecedor = ?"), {supplier});
    while (q.next())
        out.insert(q.text(QStringLiteral("CODIGO")), {q.text(QStringLiteral("PRODUTO")).trimmed(), q.number(QStringLiteral("FATOR"))});
    return out;
}

bool IsProcessed(const QString &key)
{
    // Scalar gives an invalid QVariant when no row matches, so a valid value means the key has a
    // row.
    return Scalar(QStringLiteral("select first 1 1 from nfe_processada where chave = ?"), {key}).isValid();
}

void RecordProcessed(const ProcessedInvoice &invoice, fb::Connection *on)
{
    // The insert and the upserts share one transaction, so a refusal or failure in either writes
    // nothing. The 3 is passed to RunInTransaction along with the connection.
    RunInTransaction(
        [&] {
            // The key's row first: a second workstation waits here for this unit, then is refused.
            try {
                Exec(QStringLiteral("insert into nfe_processada (chave, nfiscal, fornecedor, processada, usuario) "
                                    "values (?, ?, ?, ?, ?)"),
                     {invoice.key, invoice.number.left(9), invoice.supplier, vx::now(), invoice.user.left(20)}, on);
            } catch (const StatedRefusal &) {
                throw;
            } catch (const vx::DbError &e) {
                // A conflict, or a failure while no row holds the key, is rethrown unchanged. Any
                // other failure while the key's row already exists becomes the user-facing
                // StatedRefusal.
                if (IsConflict(e) || !Scalar(QStringLiteral("select first 1 1 from nfe_processada where chave = ?"), {invoice.key}, on).isValid())
                    throw;
                throw StatedRefusal(QStringLiteral("A NF-e de chave %1 já foi processada numa entrada.").arg(invoice.key));
            }
            // "update or insert ... matching (fornecedor, codigo)" keeps one row per supplier and
            // code, so a new choice for a code replaces the old product and factor.
            for (const Choice &c : invoice.choices)
                Exec(QStringLiteral("update or insert into fornecedor_codigo (fornecedor, codigo, produto, fator, alterado) "
                                    "values (?, ?, ?, ?, ?) matching (fornecedor, codigo)"),
                     {invoice.supplier, c.supplierCode.left(60), c.product, c.factor, vx::now()}, on);
        },
        3, on);
}

void ForgetProcessed(const QString &key, fb::Connection *on)
{
    Exec(QStringLiteral("delete from nfe_processada where chave = ?"), {key}, on);
}

QHash<QString, ProductBrief> ProductsByCodes(const QStringList &codes)
{
    // `wanted` keeps the first-seen order of the codes and `seen` drops duplicates; a code longer
    // than 14 characters is skipped, not cut.
    QStringList wanted;
    QSet<QString> seen;
    for (const QString &c : codes)
        // CODIGO holds 14 characters; a blank code is no product even where an old database has one.
        if (!c.trimmed().isEmpty() && c.size() <= 14 && !seen.contains(c)) {
            seen.insert(c);
            wanted << c;
        }
    QHash<QString, ProductBrief> out;
    constexpr int kChunk = 100;
    // Codes are bound in groups of at most 100 placeholders per statement; 250 codes give three
    // statements of 100, 100 and 50.
    for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
        const QStringList part = wanted.mid(from, kChunk);
        QVariantList params;
        for (const QString &c : part)
            params << c;
        QStringList marks(part.size(), QStringLiteral("?"));
        QueryScope q(QStringLiteral("select codigo, nome, valor from produtos where codigo in (") + marks.join(u',') + u')', params);
        while (q.next()) {
            const QString code = q.text(QStringLiteral("CODIGO"));
            // The answer is keyed by the trimmed code, and the first row found wins.
            // ProductBrief.code keeps the code exactly as stored.
            if (!out.contains(code.trimmed()))
                out.insert(code.trimmed(), {code, q.text(QStringLiteral("NOME")), q.number(QStringLiteral("VALOR"))});
        }
    }
    return out;
}

std::optional<int> SupplierByDocument(const QString &digits)
{
    // An empty search would match every stored CNPJ that has no digits at all, so it is refused up
    // front.
    if (digits.isEmpty())
        return std::nullopt;
    std::optional<int> found;
    // Each stored CNPJ is reduced to its digits in code, so masks such as dots and slashes don't
    // matter; rows come in code order, so the first match is the lowest code.
    QueryScope q(QStringLiteral("select codigo, cnpj from fornecedor where cnpj is not null order by codigo"));
    while (q.next()) {
        QString d;
        for (const QChar c : q.text(QStringLiteral("CNPJ")))
            if (c.isDigit())
                d += c;
        // A row with a null code is passed over and the scan goes on to the next matching
        // document.
        if (d == digits && !q.isNull(QStringLiteral("CODIGO"))) {
            found = int(q.integer(QStringLiteral("CODIGO")));
            break;
        }
    }
    return found;
}

} // namespace supplierinvoices
