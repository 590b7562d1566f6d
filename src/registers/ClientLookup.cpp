#include "registers/ClientLookup.h"

TFormBusca::TFormBusca(QWidget *parent)
    : PartyLookup({QStringLiteral("Pesquisa Cliente"),
                   QStringLiteral("Clientes"),
                   QStringLiteral("Select First 20 * from clientes  order by nome"),
                   QStringLiteral("| Tipo de Busca |"),
                   {{QStringLiteral("Nome"), QStringLiteral("SELECT first 25 * FROM Clientes WHERE NOME LIKE ")},
                    {QStringLiteral("Endereço"), QStringLiteral("SELECT first 25 * FROM clientes WHERE Endereco LIKE ")}}},
                  parent)
{
}
