#include "settings/ConfigurationScreen.h"
#include "settings/ConfigurationRules.h"
#include "ui_ConfigurationScreen.h"

#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "platform/Seams.h"


TFormCFG::TFormCFG(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormCFG>())
{
    ui->setupUi(this);
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });
    vx::runGuarded([this] { FormCreate(); });
}

TFormCFG::~TFormCFG() = default;

QCheckBox *TFormCFG::CheckBox1() const { return ui->CheckBox1; }
QPushButton *TFormCFG::BitBtn1() const { return ui->BitBtn1; }

void TFormCFG::FormCreate() { ui->CheckBox1->setChecked(settings::NegativeStockRefused()); }

void TFormCFG::BitBtn1Click()
{
    settings::StoreNegativeStockRefused(ui->CheckBox1->isChecked());
    accept();
}
