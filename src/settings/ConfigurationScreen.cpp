#include "settings/ConfigurationScreen.h"
#include "ui_ConfigurationScreen.h"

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
    settings::StoreNegativeStockRefused(ui->CheckBox1->isChecked());
    accept();
}
