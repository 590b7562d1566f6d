#include "settings/NetworkScreen.h"
#include "settings/NetworkRules.h"
#include "ui_NetworkScreen.h"

#include "core/MessageScreen.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Seams.h"

#include <QDir>
#include <QFile>


TFormSetupRede::TFormSetupRede(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormSetupRede>())
{
    ui->setupUi(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });
    connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn2Click(); }); });
    vx::runGuarded([this] { FormCreate(); });
}

TFormSetupRede::~TFormSetupRede() = default;

QLineEdit *TFormSetupRede::Edit1() const { return ui->Edit1; }
QPushButton *TFormSetupRede::BitBtn1() const { return ui->BitBtn1; }
QPushButton *TFormSetupRede::BitBtn2() const { return ui->BitBtn2; }
QPlainTextEdit *TFormSetupRede::Memo1() const { return ui->Memo1; }

void TFormSetupRede::FormCreate() { ui->Edit1->setText(settings::ReadServerLine(vx::Paths::setupRedeIni())); }

void TFormSetupRede::BitBtn1Click()
{
    settings::WriteServerLine(vx::Paths::setupRedeIni(), ui->Edit1->text());
    ShowMessageBox(QStringLiteral("Atenção"),
                   QStringLiteral("** IP do Servidor Gravado com sucesso...\r\n"
                                  "** O sistema precisa ser reiniciado para reconhecer o novo IP"),
                   QStringLiteral("1"));
    vx::requestApplicationEnd();
}

void TFormSetupRede::BitBtn2Click() { reject(); }
