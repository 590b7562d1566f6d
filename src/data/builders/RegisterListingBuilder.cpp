/*
 * Reads the whole clients or suppliers table into the given rows, ordered by name or by code, and
 * leaves the cursor on the first row.
 */
#include "data/builders/RegisterListingBuilder.h"

#include "core/DataScope.h"

namespace reports {

void BuildRegisterListingRows(vx::MemTable &rows, parties::Kind kind, bool byName)
{
    // Any kind other than Client reads the fornecedor table.
    const QString table = kind == parties::Kind::Client ? QStringLiteral("clientes") : QStringLiteral("fornecedor");
    rows.defineColumns({});
    LoadTable(rows,
              QStringLiteral("select codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax from %1 order by %2")
                  .arg(table, byName ? QStringLiteral("nome") : QStringLiteral("codigo")));
    rows.first();
}

} // namespace reports
