#include "settings/ConfigurationScreen.h"
#include "ui_ConfigurationScreen.h"

#include "core/DataScope.h"
#include "platform/Errors.h"
#include "platform/MessageScreen.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "settings/ConfigurationRules.h"

TFormCFG::TFormCFG(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormCFG>())
{
    ui->setupUi(this);
    vx::Wiring<TFormCFG> wire(this);
    wire.click("BitBtn1", &TFormCFG::BitBtn1Click);
    vx::runGuarded([this] { ui->CheckBox1->setChecked(settings::NegativeStockRefused()); });
}

TFormCFG::~TFormCFG() = default;

void TFormCFG::BitBtn1Click()
{
    try {
        settings::StoreNegativeStockRefused(ui->CheckBox1->isChecked());
    } catch (const vx::DbError &e) {
        // The screen stays open with the box as the user left it, to confirm again.
        ShowMessageBox(QStringLiteral("Atenção"),
                       RefusalNotice(QStringLiteral("A configuração não foi gravada: confirme novamente."), e),
                       QStringLiteral("1"));
        return;
    }
    accept();
}
