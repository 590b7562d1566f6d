#include "registers/SupplierScreen.h"
#include "registers/SupplierLookup.h"
#include "ui_SupplierScreen.h"

namespace {

PartySetup supplierSetup()
{
    PartySetup s;
    s.table = QStringLiteral("fornecedor");
    s.generator = QStringLiteral("FORNE");
    s.queryName = QStringLiteral("FORNECEDOR");
    s.allSql = QStringLiteral("select * from fornecedor order by codigo");
    s.oneSql = QStringLiteral("select * from fornecedor where codigo = ");
    s.notRegistered = QStringLiteral("Fornecedor Nao Cadastrado");
    s.noun = QStringLiteral("fornecedor");
    s.fields = {
        {QStringLiteral("DBEdit1"), QStringLiteral("NOME"), PartyField::Upper},
        {QStringLiteral("DBEdit2"), QStringLiteral("ENDERECO"), PartyField::Upper},
        {QStringLiteral("DBEdit3"), QStringLiteral("CIDADE"), PartyField::Upper},
        {QStringLiteral("DBEdit4"), QStringLiteral("ESTADO"), PartyField::Upper},
        {QStringLiteral("DBEdit5"), QStringLiteral("CEP"), PartyField::Upper},
        {QStringLiteral("DBEdit6"), QStringLiteral("CNPJ"), PartyField::Upper},
        {QStringLiteral("DBEdit7"), QStringLiteral("ESTADUAL"), PartyField::Upper},
        {QStringLiteral("DBEdit8"), QStringLiteral("FONE"), PartyField::Upper},
        {QStringLiteral("DBEdit9"), QStringLiteral("FAX"), PartyField::Upper},
        {QStringLiteral("DBEdit10"), QStringLiteral("EMAIL"), PartyField::Lower},
        {QStringLiteral("DBEdit11"), QStringLiteral("PAGINA"), PartyField::Lower},
        {QStringLiteral("DBEdit12"), QStringLiteral("CONTATO"), PartyField::Upper},
    };
    s.setupUi = [](QDialog *d) { Ui::TFormForne().setupUi(d); };
    s.lookup = [](QWidget *parent) -> std::unique_ptr<QDialog> { return std::make_unique<TFormBuscaForne>(parent); };
    s.closeOnInvalidCode = false;
    s.codeEnterToProcura = false;
    s.lastFieldEnterConfirms = true;
    s.createCodeMask = QString();
    s.lookupCodeMask = QStringLiteral("0");
    s.stripAccentsFromName = false;
    s.successMessage = false;
    s.countLine = false;
    s.keepsConsumer = false;
    s.setsSelectedCodeOnClose = false;
    s.alterarCancels = true;
    return s;
}

} // namespace

TFormForne::TFormForne(QWidget *parent) : PartyScreen(supplierSetup(), parent) {}
