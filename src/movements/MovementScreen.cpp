/*
 * Records one stock entry or exit for a product, or for a kit code starting with "/", in a dialog
 * driven by focus-in, focus-out and click handlers. The handlers are attached by object name in
 * the constructor. Edit1Enter resets to the state with no kind chosen, and leaving the kind box
 * shows the boxes an entry or an exit needs. Leaving the supplier, cost centre and client boxes
 * checks their codes. Lookup screens open modally, and their choice is read from SelectedCode
 * after they close. m_loadedSupplier links the product load to the supplier check. BitBtn1Click
 * prepares the movement from every box, shows its questions and notices, then posts it.
 */
#include "movements/MovementScreen.h"
#include "ui_MovementScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "core/SqlHelpers.h"
#include "core/Session.h"
#include "movements/MovementRules.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ClientLookup.h"
#include "registers/ProductLookup.h"
#include "registers/SupplierLookup.h"
#include "data/LedgerRules.h"
#include "data/PostingRules.h"
#include "data/ProductStore.h"

namespace {

const QString kAttention = QStringLiteral("Atenção");
const QString kNotice = QStringLiteral("1");
const QString kNoKind = QStringLiteral("(0) Saida / (1) Entrada");

// Every notice on this screen uses the same title and button argument, so only the text varies.
void notice(const QString &text) { ShowMessageBox(kAttention, text, kNotice); }

void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

// A code box holding nothing, or the 0 that stands for nothing.
bool noCode(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QStringLiteral("0"); }

} // namespace

TFormMovEst2::TFormMovEst2(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormMovEst2>())
{
    ui->setupUi(this);
    vx::installEnterAsTab(this);
    for (QLineEdit *box : {ui->Edit1, ui->Edit8, ui->Edit2, ui->Edit9, ui->Edit10, ui->Edit6, ui->Edit7, ui->Edit5})
        vx::setUpperCase(box);
    // Edit3 and Edit4 are the quantity and cost (see fields()), the only boxes given the decimal
    // comma.
    vx::setDecimalComma(ui->Edit3);
    vx::setDecimalComma(ui->Edit4);
    // The lot is not offered: every movement goes to the lot "0".
    ui->Edit8->hide();
    ui->CaptionLote->hide();

    // Each handler is tied to a widget through its object name as a string, so renaming a widget
    // in the layout means changing the matching string here.
    vx::Wiring<TFormMovEst2> wire(this);
    wire.focusIn("Edit1", &TFormMovEst2::Edit1Enter);
    wire.exit("Edit1", &TFormMovEst2::Edit1Exit);
    wire.exit("Edit8", &TFormMovEst2::Edit8Exit);
    wire.exit("MaskEdit2", &TFormMovEst2::MaskEdit2Exit);
    wire.focusIn("Edit6", &TFormMovEst2::Edit6Enter);
    wire.exit("Edit6", &TFormMovEst2::Edit6Exit);
    wire.focusIn("ComboBox1", &TFormMovEst2::ComboBox1Enter);
    wire.exit("ComboBox1", &TFormMovEst2::ComboBox1Exit);
    wire.exit("Edit7", &TFormMovEst2::Edit7Exit);
    wire.focusIn("Edit5", &TFormMovEst2::Edit5Enter);
    wire.exit("Edit5", &TFormMovEst2::Edit5Exit);
    wire.click("SpeedButton1", &TFormMovEst2::SpeedButton1Click);
    wire.click("SpeedButton2", &TFormMovEst2::SpeedButton2Click);
    wire.click("SpeedButton3", &TFormMovEst2::SpeedButton3Click);
    wire.click("BitBtn1", &TFormMovEst2::BitBtn1Click);
    wire.click("BitBtn2", &TFormMovEst2::BitBtn2Click);
    wire.click("BitBtn3", &TFormMovEst2::BitBtn3Click);
    wire.click("BitBtn4", &TFormMovEst2::BitBtn4Click);
    wire.click("BitBtn5", &TFormMovEst2::BitBtn5Click);

    // FormCreate
    for (QLineEdit *box : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit9, ui->Edit10})
        box->clear();
    // The cost centre starts at "0", the same value the cost centre check writes back for an
    // unknown code.
    ui->Edit7->setText(QStringLiteral("0"));
    ui->MaskEdit1->setMaskedText(vx::DateToStr(vx::today()));
    ui->MaskEdit2->clear();
    ui->Label11->setText(kNoKind);
    vx::runGuarded([this] {
        ui->ComboBox1->addItems(movements::CostCentreItems());
        // With an empty list the index is -1, so the combo starts with no selection rather than a
        // blank item.
        ui->ComboBox1->setCurrentIndex(ui->ComboBox1->count() > 0 ? 0 : -1);
    });
    ui->BitBtn4->setText(QStringLiteral("Entrada Varios Itens"));
    ui->BitBtn5->setText(QStringLiteral("Saida Varios Itens"));
    // The screen opens in the product box, in the state entering it gives.
    Edit1Enter();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

TFormMovEst2::~TFormMovEst2() = default;

// ---------------------------------------------------------------- product

void TFormMovEst2::Edit1Enter()
{
    // Every box that depends on the kind is hidden here; MaskEdit2Exit decides which of them come
    // back.
    setShown({ui->Edit9, ui->CaptionAplicacao, ui->Edit10, ui->CaptionPagamento, ui->SpeedButton2, ui->SpeedButton3,
              ui->Edit7, ui->CaptionCentro, ui->ComboBox1, ui->Edit6, ui->CaptionFornecedor},
             false);
    ui->Label5->clear();
    ui->Label15->clear();
    ui->Label16->clear();
    ui->Edit6->clear();
    ui->Edit5->clear();
    // The stock label is reset so a product that fails to load does not show the previous
    // product's stock.
    ui->Label13->setText(QStringLiteral("0.0"));
    // The kind and cost may have been disabled or locked by an earlier exit, so both are
    // re-enabled for the next product.
    ui->MaskEdit2->setEnabled(true);
    ui->Edit4->setEnabled(true);
}

void TFormMovEst2::productFieldFocus() { ui->Edit1->setFocus(Qt::OtherFocusReason); }

void TFormMovEst2::unknownProduct()
{
    ui->Label2->clear();
    notice(QStringLiteral("Produto não localizado"));
    productFieldFocus();
}

void TFormMovEst2::Edit1Exit()
{
    ledger::NormaliseLots();
    ui->Label11->setText(kNoKind);
    // History, quantity, cost and kind are cleared each time the product box is left, so a new
    // product never keeps the previous movement's values.
    for (QLineEdit *box : {ui->Edit2, ui->Edit3, ui->Edit4, ui->MaskEdit2})
        box->clear();

    const QString typed = ui->Edit1->text().trimmed();
    // A leading "/" marks a kit. The kit path fills the name and value but no supplier, and it
    // empties m_loadedSupplier, so an unknown supplier typed later falls back to an empty box.
    if (typed.startsWith(u'/')) {
        ui->Edit1->setText(typed);
        const movements::KitShown kit = movements::ShowKit(posting::KitCode(typed));
        if (!kit.found)
            return unknownProduct();
        ui->Label2->setText(kit.name);
        ui->Edit4->setText(kit.value);
        ui->Edit6->clear();
        m_loadedSupplier.clear();
        return;
    }
    const QString code = products::NormaliseCode(typed);
    ui->Edit1->setText(code);
    // When the code normalises to nothing, focus goes to the "Retornar" button, so leaving an
    // empty product box heads towards closing the screen.
    if (code.isEmpty()) {
        ui->BitBtn2->setFocus(Qt::OtherFocusReason);
        return;
    }
    const movements::ProductShown p = movements::ShowProduct(code);
    if (!p.found)
        return unknownProduct();
    ui->Label2->setText(p.name);
    ui->Edit4->setText(p.cost);
    ui->Edit6->setText(p.supplier);
    // This is kept so showSupplier can restore the product's own supplier when the user types an
    // unknown one.
    m_loadedSupplier = p.supplier;
    ui->Label23->setText(p.supplierName);
    ui->Label13->setText(p.stock);
    ui->Label5->setText(p.location);
}

void TFormMovEst2::Edit8Exit()
{
    ui->Label20->setText(movements::LotStockText(ui->Edit1->text(), ui->Edit8->text()));
}

void TFormMovEst2::SpeedButton1Click()
{
    TFormLcPro lookup(this);
    OpenModalScreen(lookup);
    // A code that matches a product shows its stored code and name. Anything else is placed in the
    // box as chosen, and Edit1Exit checks it when the focus leaves the box again.
    if (const auto p = products::ProductByCode(SelectedCode)) {
        ui->Edit1->setText(p->code);
        ui->Label2->setText(p->name);
    } else {
        ui->Edit1->setText(SelectedCode);
    }
    productFieldFocus();
}

// ---------------------------------------------------------------- kind

void TFormMovEst2::MaskEdit2Exit()
{
    // Only "0" (exit) or "1" (entry) is taken; any other text keeps the focus in the box. For
    // example, "1" shows the payment and application boxes, hides the cost centre and enables the
    // cost.
    const QString kind = ui->MaskEdit2->text();
    const bool entry = kind == QStringLiteral("1");
    if (!entry && kind != QStringLiteral("0")) {
        ui->MaskEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui->Label11->setText(entry ? QStringLiteral("Entrada") : QStringLiteral("Saida"));
    setShown({ui->Edit6, ui->CaptionFornecedor, ui->SpeedButton2}, true);
    setShown({ui->Edit9, ui->CaptionAplicacao, ui->Edit10, ui->CaptionPagamento}, entry);
    setShown({ui->Edit7, ui->CaptionCentro, ui->ComboBox1}, !entry);
    // An entry needs its cost; an exit moves at the cost shown.
    ui->Edit4->setEnabled(entry);
}

// ---------------------------------------------------------------- supplier

void TFormMovEst2::Edit6Enter() { ui->SpeedButton2->show(); }

// The product's own supplier is the fallback when the typed supplier is unknown.
void TFormMovEst2::Edit6Exit() { showSupplier(m_loadedSupplier); }

// The supplier in the box, checked: an unknown one gives the product's own back.
void TFormMovEst2::showSupplier(const QString &restore)
{
    // Text that IsNumberSN marks "N" becomes "0", so StrToInt below always gets a number.
    if (IsNumberSN(ui->Edit6->text()) == QStringLiteral("N"))
        ui->Edit6->setText(QStringLiteral("0"));
    const int code = vx::StrToInt(ui->Edit6->text().trimmed());
    const std::optional<QString> name = movements::SupplierName(code);
    // "No supplier" is no unknown supplier: asking again would hold the user in the box.
    if (!name && !noCode(ui->Edit6->text())) {
        notice(QStringLiteral("Fornecedor não localizado"));
        // The box gets the fallback and keeps the focus, so the user must correct the code or
        // accept the restored one.
        ui->Edit6->setText(restore);
        ui->Edit6->setFocus(Qt::OtherFocusReason);
    }
    // A code that is unknown, or is "no supplier", leaves the supplier name empty.
    ui->Label23->setText(name.value_or(QString()));
}

void TFormMovEst2::SpeedButton2Click()
{
    TFormBuscaForne lookup(this);
    OpenModalScreen(lookup);
    // The chosen code goes in unchecked; showSupplier then validates it against the product's own
    // supplier.
    ui->Edit6->setText(SelectedCode);
    showSupplier(m_loadedSupplier);
    ui->Edit6->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- cost centre

void TFormMovEst2::ComboBox1Enter()
{
    // The combo widens to 240 while it has the focus and narrows back to 31 when it is left.
    ui->ComboBox1->setMinimumWidth(240);
    ui->ComboBox1->setMaximumWidth(240);
}

void TFormMovEst2::ComboBox1Exit()
{
    ui->ComboBox1->setMinimumWidth(31);
    ui->ComboBox1->setMaximumWidth(31);
    // The chosen item's cost centre code is written to Edit7, so the box and the combo agree.
    ui->Edit7->setText(movements::CostCentreOfItem(ui->ComboBox1->currentText()));
}

void TFormMovEst2::Edit7Exit()
{
    // If the conversion fails, code stays 0, so the lookup is for code 0.
    int code = 0;
    // A code no cost centre can have (no number, or not a whole one) is as unknown as any other.
    if (!vx::TryStrToInt(ui->Edit7->text().trimmed(), code))
        ui->Edit7->setText(QStringLiteral("0"));
    const std::optional<QString> name = movements::CostCentreName(code);
    if (!name) {
        // An unknown code is reset to "0" rather than refused; the movement can still go ahead
        // without a cost centre.
        ui->Edit7->setText(QStringLiteral("0"));
        return;
    }
    ui->Label16->setText(*name);
}

// ---------------------------------------------------------------- client

void TFormMovEst2::Edit5Enter() { ui->SpeedButton3->show(); }

void TFormMovEst2::Edit5Exit()
{
    int code = 0;
    // A non-number becomes "0", which counts as "no client" below, so no notice is shown for it.
    if (!vx::TryStrToInt(ui->Edit5->text().trimmed(), code))
        ui->Edit5->setText(QStringLiteral("0"));
    const std::optional<QString> name = movements::ClientName(code);
    if (name) {
        ui->Label15->setText(*name);
        return;
    }
    ui->Label15->clear();
    // "No client" is no unknown client: a movement need not have one.
    if (noCode(ui->Edit5->text()))
        return;
    // A real but unknown code is told, then the lookup opens so a known client can be picked.
    notice(QStringLiteral("cliente não localizado"));
    askClient();
}

void TFormMovEst2::SpeedButton3Click() { askClient(); }

// The client lookup, again after each unknown choice, until a known client is chosen. A lookup
// closed with nothing chosen (no clients at all) leaves the movement without a client.
void TFormMovEst2::askClient()
{
    for (;;) {
        TFormBusca lookup(this);
        OpenModalScreen(lookup);
        int code = 0;
        // Only a whole number is copied into the box; any other choice becomes "0".
        ui->Edit5->setText(vx::TryStrToInt(SelectedCode.trimmed(), code) ? SelectedCode.trimmed() : QStringLiteral("0"));
        const std::optional<QString> name = movements::ClientName(code);
        if (name) {
            ui->Label15->setText(*name);
            break;
        }
        ui->Label15->clear();
        // Leaving the loop when the application is ending stops the lookup from reopening while
        // the program closes.
        if (noCode(SelectedCode) || vx::applicationEndRequested())
            break;
        notice(QStringLiteral("cliente não localizado"));
    }
    ui->Edit5->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- commands

posting::MovementFields TFormMovEst2::fields() const
{
    // The fields are a text snapshot of every box, plus the shown name and stock labels, so the
    // posting rules see exactly what the screen shows.
    posting::MovementFields f;
    f.product = ui->Edit1->text();
    f.lot = ui->Edit8->text();
    f.date = ui->MaskEdit1->maskedText();
    f.history = ui->Edit2->text();
    f.kind = ui->MaskEdit2->text();
    f.quantity = ui->Edit3->text();
    f.cost = ui->Edit4->text();
    f.payment = ui->Edit9->text();
    f.application = ui->Edit10->text();
    f.supplier = ui->Edit6->text();
    f.costCentre = ui->Edit7->text();
    f.client = ui->Edit5->text();
    f.shownName = ui->Label2->text();
    f.shownStock = ui->Label13->text();
    return f;
}

void TFormMovEst2::BitBtn1Click()
{
    // Every question and notice comes before the movement's unit opens.
    posting::Movement movement;
    try {
        movement = posting::Prepare(fields());
    } catch (const vx::DbError &e) {
        // The connection lost, say: told in Portuguese, the boxes keep what was typed.
        ShowMessageBox(kAttention, RefusalMessage(QStringLiteral("As linhas da movimentação"), e), kNotice);
        return;
    }
    // The focus goes to the box the refusal names. The quantity box always qualifies, but the cost
    // box only when it is enabled, which means for an entry. A cost refusal on an exit therefore
    // lands in the product box.
    if (movement.refusal) {
        ShowMessageBox(movement.refusal->title, movement.refusal->text, kNotice);
        using Box = posting::Notice::Box;
        QLineEdit *mend = movement.refusal->box == Box::Quantity ? ui->Edit3
                          : movement.refusal->box == Box::Cost && ui->Edit4->isEnabled() ? ui->Edit4
                                                                                          : nullptr;
        if (mend) {
            mend->setFocus(Qt::OtherFocusReason);
            mend->selectAll();
        } else {
            productFieldFocus();
        }
        return;
    }
    // Notices only inform; each one is shown before the posting starts, and none of them stops it.
    for (const posting::Notice &n : movement.notices)
        ShowMessageBox(n.title, n.text, kNotice);
    try {
        // A refusal from Post is a normal result, not an error; the boxes keep their text so the
        // user can change it.
        if (const auto refused = posting::Post(movement)) {
            ShowMessageBox(refused->title, refused->text, kNotice);
            productFieldFocus();
            return;
        }
    } catch (const vx::DbError &e) {
        // Nothing of the movement was kept; the boxes keep what was typed, to try again.
        ShowMessageBox(kAttention, RefusalMessage(QStringLiteral("As linhas da movimentação"), e), kNotice);
        return;
    }
    // The date box takes the posted movement's date, so the next movement defaults to it. The
    // history and kind are not cleared here; Edit1Exit clears them when the next product is left.
    ui->MaskEdit1->setMaskedText(vx::DateToStr(movement.date));
    ui->SpeedButton2->hide();
    for (QLineEdit *box : {ui->Edit9, ui->Edit10, ui->Edit1, ui->Edit3, ui->Edit4})
        box->clear();
    Edit1Enter();
    productFieldFocus();
}

void TFormMovEst2::BitBtn2Click() { close(); }

// "Nao Confirmar" discards what was typed without posting, including the date, and sends the user
// back to the product.
void TFormMovEst2::BitBtn3Click()
{
    for (QLineEdit *box : {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->MaskEdit2})
        box->clear();
    ui->MaskEdit1->clearDate();
    productFieldFocus();
}

// Both multi-item screens are opened by their registered name rather than by type.
void TFormMovEst2::BitBtn4Click() { OpenModalScreen(QStringLiteral("TFormNFEntrada"), this); }
void TFormMovEst2::BitBtn5Click() { OpenModalScreen(QStringLiteral("TFormNFSaida"), this); }

