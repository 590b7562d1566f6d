/*
 * The negative-stock switch dialog, working through named queries. The constructor wires
 * "Confirmar" and sets the box from EMPRESA.SCL1. "Confirmar" writes 0 or 1 into SCL1 and closes.
 */
#include "settings/UnitCFG.h"
#include "ui_UnitCFG.h"

#include "core/SqlHelpers.h"
#include "core/UnitLogON.h"
#include "platform/Seams.h"

namespace cfg {

bool NegativeStockRefused()
{
    NamedQuery &empresa =
        ExecNamedQuery(QStringLiteral("Empresa"), QStringLiteral("select * from empresa"), QStringLiteral("open"));
    const QVariant scl1 = empresa.value(QStringLiteral("SCL1"));
    empresa.close();
    // SCL1 is read before the query is closed. A null, or any value but 1, reads as allowed.
    return !scl1.isNull() && scl1.toInt() == 1;
}

void StoreNegativeStockRefused(bool refused)
{
    // No WHERE: the company record is the table's one row.
    ExecNamedQuery(QStringLiteral("Atualiza"),
                   QStringLiteral("update empresa  set SCL1 = ")
                       + QuotedSql(refused ? QStringLiteral("1") : QStringLiteral("0")),
                   QStringLiteral("exec"));
}

} // namespace cfg

TFormCFG::TFormCFG(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormCFG>())
{
    ui->setupUi(this);
    // The click runs under runGuarded, as the constructor's load does.
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });
    vx::runGuarded([this] { FormCreate(); });
}

TFormCFG::~TFormCFG() = default;

// These accessors hand the designer's widgets to callers outside the class.
QCheckBox *TFormCFG::CheckBox1() const { return ui->CheckBox1; }
QPushButton *TFormCFG::BitBtn1() const { return ui->BitBtn1; }

void TFormCFG::FormCreate() { ui->CheckBox1->setChecked(cfg::NegativeStockRefused()); }

void TFormCFG::BitBtn1Click()
{
    cfg::StoreNegativeStockRefused(ui->CheckBox1->isChecked());
    // The dialog closes only when the update returned. An exception from it skips accept.
    accept();
}
