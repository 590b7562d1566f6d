/*
 * TFormAltLan picks a product and a date period, then opens TFormAltLan2 on the ledger lines that
 * ChoosePeriodLines returns. The product comes either from the typed code or from the lookup
 * screen. Both routes go through showProduct, which fills code and name from the stored product or
 * clears both.
 */
#include "movements/LedgerCorrectionScreen.h"
#include "ui_LedgerCorrectionScreen.h"

#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "movements/LedgerLinesScreen.h"
#include "movements/MovementRules.h"
#include "platform/KeyHandling.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"
#include "data/ProductStore.h"

TFormAltLan::TFormAltLan(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormAltLan>())
{
    ui->setupUi(this);
    vx::installEnterAsTab(this);
    vx::setUpperCase(ui->Edit1);
    // Filled by the lookups only.
    ui->Edit2->setReadOnly(true);
    ui->MaskEdit1->clearDate();
    ui->MaskEdit2->clearDate();

    vx::Wiring<TFormAltLan> wire(this);
    wire.exit("Edit1", &TFormAltLan::Edit1Exit);
    wire.click("BitBtn1", &TFormAltLan::BitBtn1Click);
    wire.click("BitBtn2", &TFormAltLan::BitBtn2Click);
    wire.click("BitBtn3", &TFormAltLan::BitBtn3Click);
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

TFormAltLan::~TFormAltLan() = default;

void TFormAltLan::showProduct(const QString &code)
{
    const std::optional<products::Product> p = products::ProductByCode(code);
    // An unknown code empties both boxes, the typed code included.
    ui->Edit1->setText(p ? p->code : QString());
    ui->Edit2->setText(p ? p->name : QString());
}

void TFormAltLan::Edit1Exit()
{
    const QString code = products::NormaliseCode(ui->Edit1->text());
    ui->Edit1->setText(code);
    // An empty code leaves the name box as it was.
    if (code.isEmpty())
        return;
    showProduct(code);
}

void TFormAltLan::BitBtn1Click()
{
    TFormLcPro lookup(this);
    OpenModalScreen(lookup);
    // SelectedCode is read after the lookup closes; when it is empty, nothing was chosen and the
    // boxes stay unchanged.
    if (SelectedCode.isEmpty()) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Produto não localizado"), QStringLiteral("1"));
        return;
    }
    showProduct(SelectedCode);
}

void TFormAltLan::BitBtn2Click()
{
    // A period box that holds no date stops here: the list does not open.
    const ledger::LinePeriod period =
        movements::ChoosePeriodLines(ui->Edit1->text(), ui->MaskEdit1->maskedText(), ui->MaskEdit2->maskedText());
    // The code is passed as the box shows it, already normalised when Edit1 was left.
    TFormAltLan2 lines(period, this);
    OpenModalScreen(lines);
}

void TFormAltLan::BitBtn3Click() { close(); }

