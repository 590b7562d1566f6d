/*
 * Edits the workstation's server address, which is the first line of SetupRede.Ini. The field
 * starts with that line, or empty. "Confirmar" rewrites the file, tells the user, and asks the
 * application to end, since a restart is needed for the new address to be used. "Retornar" closes
 * without writing.
 */
#include "settings/NetworkScreen.h"
#include "ui_NetworkScreen.h"

#include "platform/MessageScreen.h"
#include "base/Paths.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "settings/NetworkRules.h"

TFormSetupRede::TFormSetupRede(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSetupRede>())
{
    ui->setupUi(this);
    vx::Wiring<TFormSetupRede> wire(this);
    wire.click("BitBtn1", &TFormSetupRede::BitBtn1Click);
    wire.click("BitBtn2", &TFormSetupRede::BitBtn2Click);
    ui->Edit1->setText(settings::ReadServerLine(vx::Paths::setupRedeIni()));
}

TFormSetupRede::~TFormSetupRede() = default;

void TFormSetupRede::BitBtn1Click()
{
    // A write that fails throws here, before the success message, so the application is not ended.
    settings::WriteServerLine(vx::Paths::setupRedeIni(), ui->Edit1->text());
    ShowMessageBox(QStringLiteral("Atenção"),
                   QStringLiteral("** IP do Servidor Gravado com sucesso...\r\n"
                                  "** O sistema precisa ser reiniciado para reconhecer o novo IP"),
                   QStringLiteral("1"));
    vx::requestApplicationEnd();
}

void TFormSetupRede::BitBtn2Click() { reject(); }
