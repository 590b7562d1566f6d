#include "registers/SupplierLookup.h"

TFormBuscaForne::TFormBuscaForne(QWidget *parent)
    : PartyLookup({QStringLiteral("Pesquisa Fornecedor"),
                   QStringLiteral("Fornecedor"),
                   QStringLiteral("Select First 20 * from Fornecedor  order by nome"),
                   QString(),
                   {{QString(), QStringLiteral("SELECT first 25 * FROM fornecedor WHERE NOME LIKE ")}}},
                  parent)
{
}
