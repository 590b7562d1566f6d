/*
 * Turns typed product codes into their stored form and reads one product together with its
 * supplier's name. NormaliseCode pads whole decimal numbers to six digits and returns any other
 * text trimmed. ProductByCode expects such a stored code and builds a Product from the first row
 * of one query. DeleteCodelessProducts removes rows whose code is empty or null.
 */
#include "stock/ProductStore.h"
#include "core/DataScope.h"
#include "platform/Locale.h"

#include <QRegularExpression>

namespace products {

QString NormaliseCode(const QString &typed)
{
    // Decimal digits only: a general integer parser would also take "$1F" as hexadecimal.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch())
        return t;
    bool fits = false;
    // A number too large for an int sets fits to false, and the text is then kept as typed.
    const int v = t.toInt(&fits, 10);
    // "12" gives "000012", and "1234567" keeps all seven digits.
    return fits ? vx::FormatFloat(QStringLiteral("000000"), v) : t;
}

std::optional<Product> ProductByCode(const QString &code, fb::Connection *on)
{
    // PRODUTOS.CODIGO holds 14 characters: a longer text names no product, and bound as the
    // parameter it would be refused as a truncation.
    if (code.trimmed().isEmpty() || code.size() > 14)
        return std::nullopt;
    // The subquery yields the supplier's name, or null when no supplier row matches.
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
    // A null FORNECEDOR leaves supplier empty rather than 0.
    if (!q.isNull(QStringLiteral("FORNECEDOR")))
        p.supplier = int(q.integer(QStringLiteral("FORNECEDOR")));
    p.supplierName = q.text(QStringLiteral("FORNOME"));
    return p;
}

void DeleteCodelessProducts()
{
    // Two statements are needed because "= ''" never matches a null code.
    Exec(QStringLiteral("delete from produtos where codigo = ''"));
    Exec(QStringLiteral("delete from produtos where codigo is null"));
}

} // namespace products
