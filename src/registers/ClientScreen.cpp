/*
 * Describes the client register as a PartySetup and hands it to PartyScreen. The field list binds
 * each edit box, by its object name, to a column: VEDEDOR is read as a whole number, EMAIL is
 * lower-cased and REF is kept as typed. The flags and masks that follow choose how the shared
 * screen behaves for clients. This includes returning the last client shown through SelectedCode
 * when the screen closes.
 */
#include "registers/ClientScreen.h"
#include "registers/ClientLookup.h"
#include "ui_ClientScreen.h"

namespace {

PartySetup clientSetup()
{
    PartySetup s;
    s.kind = parties::Kind::Client;
    s.notRegistered = QStringLiteral("Cliente Nao Cadastrado");
    s.noun = QStringLiteral("cliente");
    s.fields = {
        {.box = "DBEdit1", .column = "NOME"},
        {.box = "DBEdit2", .column = "ENDERECO"},
        {.box = "DBEdit3", .column = "CENDERECO"},
        {.box = "DBEdit4", .column = "CIDADE"},
        {.box = "DBEdit5", .column = "ESTADO"},
        {.box = "DBEdit6", .column = "CEP"},
        {.box = "DBEdit7", .column = "CNPJ"},
        {.box = "DBEdit8", .column = "ESTADUAL"},
        {.box = "DBEdit9", .column = "FAX"},
        {.box = "DBEdit10", .column = "VEDEDOR", .kind = vx::BoundField::Whole},
        {.box = "DBEdit11", .column = "EMAIL", .charCase = vx::BoundField::Lower},
        {.box = "DBEdit12", .column = "REF", .charCase = vx::BoundField::AsTyped},
    };
    // A temporary Ui object only lays out the dialog; its widget pointers are not kept, so the
    // fields above refer to the widgets by their box names.
    s.setupUi = [](QDialog *d) { Ui::TFormCliente().setupUi(d); };
    // The lookup is created on demand as a TFormBusca, and ownership goes to the caller through
    // the unique_ptr.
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
    s.novoCancels = false;
    return s;
}

} // namespace

TFormCliente::TFormCliente(QWidget *parent) : PartyScreen(clientSetup(), parent) {}
