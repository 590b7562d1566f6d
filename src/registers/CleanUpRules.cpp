#include "registers/CleanUpRules.h"

#include "core/DataScope.h"
#include "data/OrderStore.h"
#include "data/PartyStore.h"
#include "data/ProductStore.h"
#include "data/LedgerCleanUpRules.h"

#include <functional>

namespace registers {

namespace {

// Same order as CleanUpGroups().
const std::function<void()> kStatements[] = {
    [] {
        products::DeleteAll();
        ledger::DeleteAllLines();
    },
    [] { ledger::ClearLedger(); },
    [] { purchasing::DeleteAllOrders(); },
    [] { parties::DeleteAll(parties::Kind::Client); },
    [] { parties::DeleteAll(parties::Kind::Supplier); },
};

} // namespace

const std::vector<CleanUpGroup> &CleanUpGroups()
{
    static const std::vector<CleanUpGroup> groups = {
        {"Edit2", QStringLiteral("Arquivo de Produtos"),
         QStringLiteral("Tem Certeza que deseja Excluir cadastro de Produtos ?")},
        {"Edit3", QStringLiteral("Ficha de Movimento do estoque"),
         QStringLiteral("Tem Certeza que deseja Excluir  Ficha de MovimentoProdutos ?")},
        {"Edit4", QStringLiteral("Controle de Compras"), QStringLiteral("Tem Certeza que deseja Excluir Controle de Compras ?")},
        {"Edit5", QStringLiteral("Cadastro Clientes"), QStringLiteral("Tem Certeza que deseja Excluir Cadastros de Clientes ?")},
        {"Edit6", QStringLiteral("Cadastro fornecedores"),
         QStringLiteral("Tem Certeza que deseja Excluir Cadastros de Fornecedores ?")},
    };
    return groups;
}

void EmptyGroup(int index)
{
    // Products without their ledger, or a ledger emptied with ESTGERAL still counting it, would
    // be worse than either state: the group goes whole or not at all.
    RunInTransaction(kStatements[index]);
}

} // namespace registers
