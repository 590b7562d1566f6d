/*
 * Reads and replaces rows of produto_codbarras, where each row maps a barcode to a product code
 * and a factor. All three readers build their results through fromRow, which trims both codes.
 * Replace checks the whole list in memory before it touches the database. Inside one transaction
 * it then checks each code against the other products, and every refusal from that check comes
 * before it deletes the product's rows and inserts the list again.
 */
#include "data/BarcodeStore.h"

#include "core/DataScope.h"

#include <QSet>

namespace barcodes {

namespace {
Barcode fromRow(const QueryScope &q)
{
    return {q.text(QStringLiteral("CODBARRAS")).trimmed(), q.text(QStringLiteral("PRODUTO")).trimmed(),
            q.number(QStringLiteral("FATOR"))};
}
} // namespace

std::optional<Barcode> ByBarcode(const QString &barcode)
{
    const QString b = barcode.trimmed();
    // Blank or over-20-character input cannot match a barcode that Replace accepts, so it returns
    // none without a query.
    if (b.isEmpty() || b.size() > 20)
        return std::nullopt;
    QueryScope q(QStringLiteral("select codbarras, produto, fator from produto_codbarras where codbarras = ?"), {b});
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

QHash<QString, Barcode> All()
{
    QHash<QString, Barcode> out;
    QueryScope q(QStringLiteral("select codbarras, produto, fator from produto_codbarras"));
    while (q.next()) {
        const Barcode b = fromRow(q);
        // If the same barcode were stored twice, the row read last would win.
        out.insert(b.barcode, b);
    }
    return out;
}

QVector<Barcode> OfProduct(const QString &product)
{
    QVector<Barcode> out;
    QueryScope q(QStringLiteral("select codbarras, produto, fator from produto_codbarras where produto = ? order by codbarras"),
                 {product});
    while (q.next())
        out.append(fromRow(q));
    return out;
}

void Replace(const QString &product, const QVector<Barcode> &list)
{
    QSet<QString> seen;
    for (const Barcode &b : list) {
        const QString code = b.barcode.trimmed();
        if (code.isEmpty())
            throw StatedRefusal(QStringLiteral("Há um código de barras em branco."));
        if (code.size() > 20)
            throw StatedRefusal(QStringLiteral("O código de barras %1 tem mais de 20 caracteres.").arg(code));
        // The test is written as not above zero so that a NaN factor is refused as well.
        if (!(b.factor > 0))
            throw StatedRefusal(QStringLiteral("O fator do código de barras %1 deve ser maior que zero.").arg(code));
        if (seen.contains(code))
            throw StatedRefusal(QStringLiteral("O código de barras %1 aparece duas vezes.").arg(code));
        seen.insert(code);
    }
    RunInTransaction([&] {
        // Seen holds the trimmed codes without duplicates; the factors are taken from list when
        // inserting.
        for (const QString &code : seen) {
            const QVariant other = Scalar(
                QStringLiteral("select first 1 produto from produto_codbarras where codbarras = ? and produto <> ?"), {code, product});
            if (other.isValid())
                throw StatedRefusal(QStringLiteral("O código de barras %1 já é do produto %2.").arg(code, other.toString().trimmed()));
            // A code of at most 14 characters that is another product's CODIGO is refused. For
            // example, code 123 on product 456 is refused when product 123 exists. A code equal to
            // the product's own code passes.
            if (code != product && code.size() <= 14
                && Scalar(QStringLiteral("select first 1 1 from produtos where codigo = ?"), {code}).isValid())
                throw StatedRefusal(QStringLiteral("%1 já é o código de outro produto.").arg(code));
        }
        // The delete runs only after every code has passed, and the whole list is then inserted
        // again with trimmed barcodes.
        Exec(QStringLiteral("delete from produto_codbarras where produto = ?"), {product});
        for (const Barcode &b : list)
            Exec(QStringLiteral("insert into produto_codbarras (codbarras, produto, fator) values (?, ?, ?)"),
                 {b.barcode.trimmed(), product, b.factor});
    });
}

} // namespace barcodes
