/*
 * Builds the supplier register by handing PartyScreen a filled setup. The setup pairs each box
 * with its column, lowercases e-mail and web page, and sets the flags that decide how the shared
 * party screen behaves.
 */
#include "registers/SupplierScreen.h"
#include "registers/SupplierLookup.h"
#include "ui_SupplierScreen.h"

namespace {

PartySetup supplierSetup()
{
    PartySetup s;
    s.kind = parties::Kind::Supplier;
    s.notRegistered = QStringLiteral("Fornecedor Nao Cadastrado");
    s.noun = QStringLiteral("fornecedor");
    // Boxes are named as in the form, and each one is bound to the column beside it; only EMAIL
    // and PAGINA change the case of their text.
    s.fields = {
        {.box = "DBEdit1", .column = "NOME"},
        {.box = "DBEdit2", .column = "ENDERECO"},
        {.box = "DBEdit3", .column = "CIDADE"},
        {.box = "DBEdit4", .column = "ESTADO"},
        {.box = "DBEdit5", .column = "CEP"},
        {.box = "DBEdit6", .column = "CNPJ"},
        {.box = "DBEdit7", .column = "ESTADUAL"},
        {.box = "DBEdit8", .column = "FONE"},
        {.box = "DBEdit9", .column = "FAX"},
        {.box = "DBEdit10", .column = "EMAIL", .charCase = vx::BoundField::Lower},
        {.box = "DBEdit11", .column = "PAGINA", .charCase = vx::BoundField::Lower},
        {.box = "DBEdit12", .column = "CONTATO"},
    };
    // The Ui object is a temporary used only to build the dialog's widgets, so no Ui pointer is
    // kept and the fields reach the boxes by name.
    s.setupUi = [](QDialog *d) { Ui::TFormForne().setupUi(d); };
    // Each call returns a new lookup dialog, owned by the caller through the unique_ptr.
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
    s.novoCancels = true;
    return s;
}

} // namespace

TFormForne::TFormForne(QWidget *parent) : PartyScreen(supplierSetup(), parent) {}
