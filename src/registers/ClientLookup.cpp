/*
 * Configures the shared party lookup for clients, with its title, frame caption and two search
 * modes, by name and by address.
 */
#include "registers/ClientLookup.h"

TFormBusca::TFormBusca(QWidget *parent)
    : PartyLookup({QStringLiteral("Pesquisa Cliente"),
                   parties::Kind::Client,
                   QStringLiteral("| Tipo de Busca |"),
                   {{QStringLiteral("Nome"), parties::SearchBy::Name},
                    {QStringLiteral("Endereço"), parties::SearchBy::Address}}},
                  parent)
{
}
