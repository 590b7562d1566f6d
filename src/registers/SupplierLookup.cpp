/*
 * A supplier lookup built entirely from a PartyLookup setup that searches by name only.
 */
#include "registers/SupplierLookup.h"

TFormBuscaForne::TFormBuscaForne(QWidget *parent)
    : PartyLookup({QStringLiteral("Pesquisa Fornecedor"),
                   parties::Kind::Supplier,
                   QString(),
                   {{QString(), parties::SearchBy::Name}}},
                  parent)
{
}
