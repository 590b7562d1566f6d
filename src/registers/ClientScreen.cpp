#include "registers/ClientScreen.h"
#include "registers/ClientLookup.h"
#include "ui_ClientScreen.h"

namespace {

PartySetup clientSetup()
{
    PartySetup s;
    s.table = QStringLiteral("clientes");
    s.generator = QStringLiteral("CLIENTE");
    s.queryName = QStringLiteral("CLIENTES");
    s.allSql = QStringLiteral("select * from clientes order by codigo");
    s.oneSql = QStringLiteral("select * from clientes where codigo = ");
    s.notRegistered = QStringLiteral("Cliente Nao Cadastrado");
    s.noun = QStringLiteral("cliente");
    s.fields = {
        {QStringLiteral("DBEdit1"), QStringLiteral("NOME"), PartyField::Upper},
        {QStringLiteral("DBEdit2"), QStringLiteral("ENDERECO"), PartyField::Upper},
        {QStringLiteral("DBEdit3"), QStringLiteral("CENDERECO"), PartyField::Upper},
        {QStringLiteral("DBEdit4"), QStringLiteral("CIDADE"), PartyField::Upper},
        {QStringLiteral("DBEdit5"), QStringLiteral("ESTADO"), PartyField::Upper},
        {QStringLiteral("DBEdit6"), QStringLiteral("CEP"), PartyField::Upper},
        {QStringLiteral("DBEdit7"), QStringLiteral("CNPJ"), PartyField::Upper},
        {QStringLiteral("DBEdit8"), QStringLiteral("ESTADUAL"), PartyField::Upper},
        {QStringLiteral("DBEdit9"), QStringLiteral("FAX"), PartyField::Upper},
        {QStringLiteral("DBEdit10"), QStringLiteral("VEDEDOR"), PartyField::Whole},
        {QStringLiteral("DBEdit11"), QStringLiteral("EMAIL"), PartyField::Lower},
        {QStringLiteral("DBEdit12"), QStringLiteral("REF"), PartyField::AsTyped},
    };
    s.setupUi = [](QDialog *d) { Ui::TFormCliente().setupUi(d); };
    s.lookup = [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormBusca>(parent); };
    s.closeOnInvalidCode = true;
    s.codeEnterToProcura = true;
    s.lastFieldEnterConfirms = false;
    s.createCodeMask = QStringLiteral("000000");
    s.lookupCodeMask = QStringLiteral("00");
    s.stripAccentsFromName = true;
    s.successMessage = true;
    s.countLine = true;
    s.keepsConsumer = true;
    s.setsSelectedCodeOnClose = true;
    s.alterarCancels = false;
    return s;
}

} // namespace

TFormCliente::TFormCliente(QWidget *parent) : PartyScreen(clientSetup(), parent) {}
