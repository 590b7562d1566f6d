/*
 * Shows the negative-stock switch and the open-order days, and stores them on "Confirmar". The
 * days are checked first, then both values are written together. A refused write keeps the dialog
 * open with the user's values, so they can confirm again.
 */
#include "settings/ConfigurationScreen.h"
#include "ui_ConfigurationScreen.h"

#include "core/DataScope.h"
#include "base/Errors.h"
#include "platform/MessageScreen.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "settings/ConfigurationRules.h"

TFormCFG::TFormCFG(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormCFG>())
{
    ui->setupUi(this);
    vx::Wiring<TFormCFG> wire(this);
    wire.click("BitBtn1", &TFormCFG::BitBtn1Click);
    // The box and the field are filled from the database when the dialog is built.
    vx::runGuarded([this] {
        ui->CheckBox1->setChecked(settings::NegativeStockRefused());
        ui->Edit1->setText(QString::number(settings::OpenOrderDays()));
    });
}

TFormCFG::~TFormCFG() = default;

void TFormCFG::BitBtn1Click()
{
    const std::optional<int> days = settings::OpenOrderDaysFromText(ui->Edit1->text());
    // Days out of 1 to 3650, or not a whole number, keep the dialog open with focus back on the
    // field. Nothing is written.
    if (!days) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Informe de 1 a 3650 dias para um pedido de compra contar como em aberto."),
                       QStringLiteral("1"));
        ui->Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        settings::StoreConfiguration(ui->CheckBox1->isChecked(), *days);
    } catch (const vx::DbError &e) {
        // The screen stays open with the box as the user left it, to confirm again.
        ShowMessageBox(QStringLiteral("Atenção"),
                       RefusalNotice(QStringLiteral("A configuração não foi gravada: confirme novamente."), e),
                       QStringLiteral("1"));
        return;
    }
    // The dialog closes only after both settings were stored.
    accept();
}
