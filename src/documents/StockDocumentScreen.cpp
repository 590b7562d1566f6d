/*
 * StockDocumentScreen is the one dialog behind both the receipt screen (TFormNFEntrada) and the
 * issue screen (TFormNFSaida), with its boxes and buttons chosen by Setup.direction. The user
 * fills a header and adds lines one at a time, or imports them from a purchase order or an NF-e;
 * BitBtn3Click then hands header() and the list to Process. The journal file is touched here only
 * while m_journaled is set. restorePending sets it when an interrupted run's lines come back,
 * Process maintains the file itself, keepJournal carries later list edits into it, and closing
 * clears the list and with it the file. An NF-e import carries a pending key that is recorded just
 * before processing and taken back when no line was written.
 */
#include "documents/StockDocumentScreen.h"

#include "core/DataScope.h"
#include "platform/FormLayout.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "documents/NfeReviewScreen.h"
#include "documents/StockDocumentReport.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "purchasing/OrderListLookup.h"
#include "data/OrderStore.h"
#include "registers/ClientLookup.h"
#include "data/PartyStore.h"
#include "registers/ProductLookup.h"
#include "data/RegisterRules.h"
#include "registers/SupplierLookup.h"
#include "data/LedgerRules.h"
#include "data/ProductStore.h"

#include <QComboBox>
#include <cmath>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace documents {

using namespace purchasing;
using namespace vx::layout;

namespace {
// kNotice is the box kind passed to ShowMessageBox for plain notices; the removal question passes
// "2" instead and compares its answer with "S".
const QString kNotice = QStringLiteral("1");
const QString kAtencao = QStringLiteral("Atenção");

} // namespace

// Several widgets exist for only one direction: Edit10 for receipts, and ComboBox1, Label16 and
// Label4 for issues. The others stay null, and the code tests them before using them.
StockDocumentScreen::StockDocumentScreen(const Setup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), m_lines(new vx::MemTable(this))
{
    setWindowTitle(setup.caption);
    resize(860, 640);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(AddHeaderLine(this, setup.header));

    auto *panel = new QGroupBox(setup.panelTitle, this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *grid = new QGridLayout(panel);
    Edit7 = AddCaptionedBox(panel, grid, 0, 0, "Edit7", setup.documentCaption);
    Edit8 = AddCaptionedBox(panel, grid, 0, 2, "Edit8", QStringLiteral("Pedido Numero"));
    MaskEdit1 = AddCaptionedBox<vx::MaskEdit>(panel, grid, 0, 4, "MaskEdit1", QStringLiteral("Data"));
    MaskEdit1->setToolTip(QStringLiteral("Data da movimentação"));
    Edit2 = AddCaptionedBox(panel, grid, 1, 0, "Edit2", setup.observationCaption, 5);
    Edit2->setToolTip(QStringLiteral("Historico da movimentação"));
    if (entry()) {
        Edit6 = AddCaptionedBox(panel, grid, 2, 0, "Edit6", setup.partyCaption);
        AddLookupButton(panel, grid, 2, 2, "SpeedButton2");
        Edit9 = AddCaptionedBox(panel, grid, 3, 0, "Edit9", QStringLiteral("Aplicação"));
        Edit10 = AddCaptionedBox(panel, grid, 3, 2, "Edit10", QStringLiteral("Pagamento"));
        // The ledger keeps 15 characters of each.
        Edit9->setMaxLength(15);
        Edit10->setMaxLength(15);
    } else {
        Edit9 = AddCaptionedBox(panel, grid, 2, 0, "Edit9", QStringLiteral("Centro de Custo"));
        ComboBox1 = new QComboBox(panel);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setToolTip(QStringLiteral("Escolha um Centro de Custo"));
        // The combo is 31 wide while closed and 210 while it has focus.
        ComboBox1->setFixedWidth(31);
        grid->addWidget(ComboBox1, 2, 2);
        Label16 = AddShownLabel(panel, grid, 2, 3, "Label16");
        Edit6 = AddCaptionedBox(panel, grid, 3, 0, "Edit6", setup.partyCaption);
        AddLookupButton(panel, grid, 3, 2, "SpeedButton2");
        Label4 = AddShownLabel(panel, grid, 3, 3, "Label4", 3);
    }
    layout->addWidget(panel);

    auto *lineBox = new QGroupBox(this);
    auto *lg = new QGridLayout(lineBox);
    Edit1 = AddCaptionedBox(lineBox, lg, 0, 0, "Edit1", QStringLiteral("Produto"));
    Edit1->setToolTip(QStringLiteral("Codigo do Produto"));
    Edit1->setMaxLength(14);
    AddLookupButton(lineBox, lg, 0, 2, "SpeedButton1");
    lg->addWidget(new QLabel(QStringLiteral("Nome do Produto"), lineBox), 0, 3);
    Label2 = AddShownLabel(lineBox, lg, 0, 4, "Label2", 2);
    Label15 = AddShownLabel(lineBox, lg, 0, 6, "Label15");
    Label15->setToolTip(QStringLiteral("Estoque"));
    Edit3 = AddCaptionedBox(lineBox, lg, 1, 0, "Edit3", QStringLiteral("Quantidade"));
    Edit5 = AddCaptionedBox(lineBox, lg, 1, 3, "Edit5", QStringLiteral("Custo"));
    Edit4 = AddCaptionedBox(lineBox, lg, 1, 5, "Edit4", QStringLiteral("Venda"));
    vx::setDecimalComma(Edit5);
    vx::setDecimalComma(Edit4);
    auto *confirm = new QHBoxLayout;
    AddButton(lineBox, confirm, "BitBtn1", QStringLiteral("&Confirme"), QStringLiteral("Confirmar a movimentação"));
    lg->addLayout(confirm, 1, 7);
    layout->addWidget(lineBox);
    // Edit10 exists only on a receipt, so it is handled apart from the other boxes.
    for (QLineEdit *box : {Edit1, Edit2, Edit6, Edit7, Edit9})
        vx::setUpperCase(box);
    if (Edit10)
        vx::setUpperCase(Edit10);

    DefineLines(*m_lines);
    DBGrid1 = AddGrid(this, *m_lines);
    DBGrid1->setToolTip(QStringLiteral("Tabela visuliza os produtos vendidos"));
    // The hidden columns are looked up by name, so they stay hidden even if DefineLines changes
    // their position.
    DBGrid1->setColumnHidden(m_lines->columnIndex(QStringLiteral("VENDEDOR")), true);
    DBGrid1->setColumnHidden(m_lines->columnIndex(QStringLiteral("LEDGERID")), true);
    // Column 1 is NOME, in the order DefineLines adds the columns.
    DBGrid1->setColumnWidth(1, 300);
    layout->addWidget(DBGrid1, 1);

    auto *foot = new QHBoxLayout;
    AddButton(this, foot, "BitBtn4", QStringLiteral("&Estornar"));
    if (entry()) {
        AddButton(this, foot, "BitBtn6", QStringLiteral("Ver Pedidos"));
        AddButton(this, foot, "BitBtn5", QStringLiteral("Importar Pedido"));
        AddButton(this, foot, "BitBtnNFe", QStringLiteral("Importar NF-e (XML)"),
                  QStringLiteral("Traz os itens da NF-e do fornecedor (arquivo XML)"));
        AddButton(this, foot, "BitBtn7", setup.printCaption);
    } else {
        AddButton(this, foot, "BitBtn5", setup.printCaption);
    }
    AddButton(this, foot, "BitBtn3", setup.processCaption);
    AddButton(this, foot, "BitBtn2", QStringLiteral("&Retornar"), QStringLiteral("Retornar ao menu principal"));
    foot->addStretch();
    foot->addWidget(new QLabel(QStringLiteral("Total Custo"), this));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("LabelTotal"));
    m_total->setMinimumWidth(100);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    foot->addWidget(m_total);
    layout->addLayout(foot);

    vx::layout::EnterPressesButtons(this);
    vx::Wiring<StockDocumentScreen> wire(this);
    if (entry()) {
        wire.enterChain({"Edit7", "MaskEdit1", "Edit2", "Edit6", "Edit1", "Edit3", "Edit5", "Edit4", "BitBtn1"});
        wire.enterMovesTo("Edit9", "Edit10");
        wire.enterMovesTo("Edit10", "Edit1");
        wire.click("BitBtn6", &StockDocumentScreen::BitBtn6Click);
        wire.click("BitBtn5", &StockDocumentScreen::ImportClick);
        wire.click("BitBtnNFe", &StockDocumentScreen::ImportNfeClick);
        wire.click("BitBtn7", &StockDocumentScreen::PrintClick);
    } else {
        // An issue puts the cost centre box Edit9 after the observation; a receipt reaches its
        // Edit9 and Edit10 through enterMovesTo instead.
        wire.enterChain({"Edit7", "MaskEdit1", "Edit2", "Edit9", "Edit6", "Edit1", "Edit3", "Edit5", "Edit4", "BitBtn1"});
        wire.enterMovesTo("ComboBox1", "Edit9");
        wire.exit("Edit9", &StockDocumentScreen::Edit9Exit);
        wire.focusIn("ComboBox1", [this] { ComboBox1->setFixedWidth(210); });
        wire.exit("ComboBox1", [this] {
            ComboBox1->setFixedWidth(31);
            Edit9->setText(ComboBox1->currentText().left(10).trimmed());
            Edit9Exit();
        });
        wire.click("BitBtn5", &StockDocumentScreen::PrintClick);
    }
    wire.enterMovesTo("Edit8", "MaskEdit1");
    wire.focusIn("Edit1", &StockDocumentScreen::Edit1Enter);
    wire.exit("Edit1", &StockDocumentScreen::Edit1Exit);
    wire.exit("Edit5", &StockDocumentScreen::Edit5Exit);
    wire.exit("Edit6", &StockDocumentScreen::Edit6Exit);
    wire.click("SpeedButton1", &StockDocumentScreen::SpeedButton1Click);
    wire.click("SpeedButton2", &StockDocumentScreen::SpeedButton2Click);
    wire.click("BitBtn1", &StockDocumentScreen::BitBtn1Click);
    wire.click("BitBtn4", &StockDocumentScreen::BitBtn4Click);
    wire.click("BitBtn3", &StockDocumentScreen::BitBtn3Click);
    wire.click("BitBtn2", [this] { close(); });

    refreshTotal();
    if (ComboBox1) {
        // "0" stands for no cost centre until one is typed or picked.
        Edit9->setText(QStringLiteral("0"));
        // The combo is filled inside runGuarded, so a database failure leaves it empty instead of
        // ending the constructor.
        vx::runGuarded([this] {
            for (const auto &[code, name] : parties::CostCentres())
                ComboBox1->addItem(PadNumberLeft(QStringLiteral("#0"), 10, double(code)) + QStringLiteral(" - ") + name);
            ComboBox1->setCurrentIndex(0);
        });
    }
    // This runs last, once every box exists and the list has its columns, since it appends lines
    // and fills the boxes.
    restorePending();
}

// With no journal, nothing changes. Otherwise the header boxes and the lines come back, and
// m_journaled is set so that later edits keep the file in step.
void StockDocumentScreen::restorePending()
{
    Pending p;
    if (!LoadJournal(JournalPath(m_setup.direction), p, *m_lines))
        return;
    Edit7->setText(p.documentText);
    MaskEdit1->setMaskedText(vx::DateToStr(p.header.date));
    Edit2->setText(p.header.observation);
    Edit6->setText(QString::number(p.header.party));
    if (entry()) {
        Edit9->setText(p.header.aplicacao);
        if (Edit10)
            Edit10->setText(p.header.pagamento);
    } else {
        Edit9->setText(QString::number(p.header.costCentre));
    }
    m_journaled = true;
    refreshTotal();
    const int count = m_lines->count();
    // With 3 lines back, for example, the message reads "As 3 linhas que faltavam voltaram para a
    // lista".
    const QString back = count == 1 ? QStringLiteral("A linha que faltava voltou para a lista")
                                    : QStringLiteral("As %1 linhas que faltavam voltaram para a lista").arg(count);
    const QString text = QStringLiteral("O processamento da nota %1 foi interrompido.\n%2: confira e clique em \"%3\".")
                             .arg(p.documentText.trimmed(), back, QString(m_setup.processCaption).remove(u'&'));
    // The message waits for the first showing, because the dialog is not yet on screen while its
    // constructor runs.
    vx::onFirstShow(this, [text] { ShowMessageBox(kAtencao, text, kNotice); }, true);
}

// Returns false when the product is not found, leaving the labels and boxes as they were. A
// receipt shows the stock dated today (datedStock), while an issue shows the all-time balance. The
// product's supplier is kept for Edit6Exit to fall back on.
bool StockDocumentScreen::loadProduct(const QString &code)
{
    const std::optional<products::Product> p = products::ProductByCode(code);
    if (!p)
        return false;
    Label2->setText(p->name);
    m_productSupplier = p->supplier.value_or(0);
    Edit5->setText(vx::FormatFloat(QStringLiteral("0.00"), p->cost));
    Edit4->setText(vx::FormatFloat(QStringLiteral("0.00"), p->price));
    const double stock = m_setup.datedStock ? ledger::DatedBalance(code, vx::today()) : ledger::AllTimeBalance(code);
    Label15->setText(QStringLiteral("Estoque..: ") + vx::FormatFloat(QStringLiteral("0.0"), stock));
    return true;
}

// The product's name, stock, quantity and cost are cleared when focus arrives, so nothing from the
// previous product carries over; the sale price is left.
void StockDocumentScreen::Edit1Enter()
{
    for (QLineEdit *box : {Edit1, Edit3, Edit5})
        box->clear();
    Label2->clear();
    Label15->clear();
}

// The normalised code is written back to the box, and an empty code is left alone.
void StockDocumentScreen::Edit1Exit()
{
    const QString code = products::NormaliseCode(Edit1->text());
    Edit1->setText(code);
    if (code.isEmpty())
        return;
    // `found` starts true, so a failure reported inside runGuarded does not also show "not found".
    bool found = true;
    vx::runGuarded([&] { found = loadProduct(code); });
    if (!found) {
        ShowMessageBox(kAtencao, m_setup.productNotFound, kNotice);
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

// A cost that cannot be read leaves the sale price alone. When the company setting is on, the sale
// price becomes the cost as typed.
void StockDocumentScreen::Edit5Exit()
{
    double cost = 0;
    if (!vx::TryStrToFloat(Edit5->text(), cost))
        return;
    if (documents::PriceFollowsCost())
        Edit4->setText(vx::FloatToStr(cost));
}

void StockDocumentScreen::Edit6Exit()
{
    if (Label4)
        Label4->clear();
    // Empty, or the 0 written for "none chosen": no party to look for, nothing to tell.
    if (Edit6->text().trimmed().isEmpty() || registers::WholeCode(Edit6->text()) == 0)
        return;
    // On a receipt, an unknown supplier falls back to the supplier of the last product loaded, or
    // to an empty box when there is none.
    if (entry()) {
        if (!parties::SupplierName(Edit6->text())) {
            ShowMessageBox(kAtencao, QStringLiteral("Fornecedor não Localizado"), kNotice);
            Edit6->setText(m_productSupplier ? QString::number(m_productSupplier) : QString());
            Edit6->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (const auto name = parties::ClientName(Edit6->text())) {
        Label4->setText(*name);
    } else {
        ShowMessageBox(kAtencao, QStringLiteral("Cliente não Localizado"), kNotice);
        Edit6->setFocus(Qt::OtherFocusReason);
    }
}

// Text that is not a number becomes "0" before the name lookup. A centre with no name also becomes
// "0", which leaves Label16 empty.
void StockDocumentScreen::Edit9Exit()
{
    double code = 0;
    if (!vx::TryStrToFloat(Edit9->text(), code))
        Edit9->setText(QStringLiteral("0"));
    const auto name = parties::CostCentreName(Edit9->text());
    Label16->setText(name.value_or(QString()));
    if (!name)
        Edit9->setText(QStringLiteral("0"));
}

void StockDocumentScreen::SpeedButton1Click()
{
    {
        TFormLcPro lookup(this);
        OpenModalScreen(lookup);
    }
    const QString code = SelectedCode.trimmed();
    if (code.isEmpty())
        return;
    Edit1->setText(code);
    vx::runGuarded([&] { loadProduct(code); });
}

void StockDocumentScreen::SpeedButton2Click()
{
    if (entry()) {
        TFormBuscaForne lookup(this);
        OpenModalScreen(lookup);
    } else {
        TFormBusca lookup(this);
        OpenModalScreen(lookup);
    }
    // SelectedCode is copied in even when it is empty; only an issue shows the client's name.
    Edit6->setText(SelectedCode);
    if (Label4)
        Label4->setText(parties::ClientName(SelectedCode).value_or(QString()));
    Edit6->setFocus(Qt::OtherFocusReason);
}

// Unreadable cost and sale boxes are shown as "0". An empty code or an unreadable quantity shows
// "Erro no preenchimento" and appends nothing. The journal and total are refreshed whatever the
// outcome.
void StockDocumentScreen::BitBtn1Click()
{
    double cost = 0, sale = 0;
    if (!vx::TryStrToFloat(Edit4->text(), sale))
        Edit4->setText(QStringLiteral("0"));
    if (!vx::TryStrToFloat(Edit5->text(), cost))
        Edit5->setText(QStringLiteral("0"));
    try {
        const QString code = Edit1->text().trimmed();
        if (code.isEmpty())
            throw vx::ConversionError(QStringLiteral("sem produto"));
        const double quantity = vx::StrToFloat(Edit3->text());
        QString name = Label2->text();
        // A receipt takes the name from the product register again, so a code typed without
        // leaving the box still gets its name; an issue keeps the label's name.
        if (entry()) {
            const std::optional<products::Product> p = products::ProductByCode(code);
            name = p ? p->name : QString();
        }
        AppendLine(*m_lines, code, name, quantity, cost, sale);
        DBGrid1->selectRow(m_lines->currentRow());
    } catch (const vx::Error &) {
        ShowMessageBox(kAtencao, QStringLiteral("Erro no preenchimento"), kNotice);
    }
    keepJournal();
    refreshTotal();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void StockDocumentScreen::BitBtn4Click()
{
    // A line is removed only when the answer is "S" and there is a current row.
    if (ShowMessageBox(QStringLiteral("Excluir"), m_setup.removeQuestion, QStringLiteral("2")) == QStringLiteral("S")
        && m_lines->currentRow() >= 0) {
        m_lines->deleteCurrent();
        keepJournal();
    }
    refreshTotal();
}

void StockDocumentScreen::BitBtn6Click()
{
    {
        TFormVerPedComp list(this);
        OpenModalScreen(list);
    }
    // Edit8 is filled only when the choice is the number of an order that exists.
    const auto order = registers::WholeCode(SelectedCode);
    if (order && purchasing::OrderExists(*order))
        Edit8->setText(QString::number(*order));
}

void StockDocumentScreen::ImportClick()
{
    // Text that is not a number becomes order 0, which ImportOrder looks up like any other number.
    const auto typed = registers::WholeCode(Edit8->text());
    if (!typed)
        Edit8->setText(QStringLiteral("0"));
    const int order = typed.value_or(0);
    ImportedOrder found;
    if (ImportOrder(order, *m_lines, found)) {
        // Each order is remembered once, to be marked as received after processing.
        if (!m_importedOrders.contains(order))
            m_importedOrders << order;
        Edit6->setText(QString::number(found.supplier));
        Edit2->setText(QStringLiteral("Pedido n.") + QString::number(order));
        Edit9->setText(found.aplicacao);
        if (Edit10)
            Edit10->setText(found.pagamento);
        MaskEdit1->setMaskedText(vx::DateToStr(vx::today()));
        keepJournal();
        refreshTotal();
        Edit7->setFocus(Qt::OtherFocusReason);
    }
    refreshTotal();
}

void StockDocumentScreen::ImportNfeClick()
{
    const std::optional<nfe::Imported> imported = nfe::ImportInvoice(this, *m_lines);
    // Nothing was imported, so only the total is refreshed.
    if (!imported) {
        refreshTotal();
        return;
    }
    m_nfe = imported->pending;
    // A new invoice's key has not been recorded yet; BitBtn3Click records it before writing.
    m_nfeRecorded = false;
    Edit7->setText(imported->number);
    Edit6->setText(QString::number(imported->supplier));
    Edit2->setText(imported->observation);
    // An invoice with no valid date is dated today.
    MaskEdit1->setMaskedText(vx::DateToStr(imported->date.isValid() ? imported->date : vx::today()));
    refreshTotal();
    if (m_lines->count() > 0)
        DBGrid1->selectRow(0);
    MaskEdit1->setFocus(Qt::OtherFocusReason);
}

void StockDocumentScreen::PrintClick()
{
    if (entry()) {
        TFormEntSaiQui form(*m_lines, this);
        form.Preview();
        return;
    }
    // On an issue, a client box that is not a whole number is printed as "0".
    if (!registers::WholeCode(Edit6->text()))
        Edit6->setText(QStringLiteral("0"));
    TFormEntSaiqui2::Header h;
    h.costCentre = Edit9->text();
    h.costCentreName = parties::CostCentreName(Edit9->text()).value_or(QString());
    h.client = Edit6->text();
    const auto client = parties::ClientName(Edit6->text());
    h.clientFound = client.has_value();
    h.clientName = client.value_or(QString());
    h.observation = Edit2->text();
    h.document = Edit7->text();
    h.order = Edit8->text();
    TFormEntSaiqui2 form(*m_lines, h, this);
    form.Preview();
}

// Reads the header as Process needs it. A non-whole document or party becomes 0, and an unreadable
// date becomes today. The cost centre is rounded, so 12.6 becomes 13.
Header StockDocumentScreen::header() const
{
    Header h;
    h.document = registers::WholeCode(Edit7->text()).value_or(0);
    if (!vx::TryStrToDate(MaskEdit1->maskedText(), h.date))
        h.date = vx::today();
    h.observation = Edit2->text();
    h.party = registers::WholeCode(Edit6->text()).value_or(0);
    if (entry()) {
        h.aplicacao = Edit9->text();
        h.pagamento = Edit10->text();
    } else {
        double centre = 0;
        h.costCentre = vx::TryStrToFloat(Edit9->text(), centre) ? int(std::lround(centre)) : 0;
    }
    return h;
}

void StockDocumentScreen::BitBtn3Click()
{
    if (!registers::WholeCode(Edit6->text()))
        Edit6->setText(QStringLiteral("0"));
    double centre = 0;
    if (!entry() && !vx::TryStrToFloat(Edit9->text(), centre))
        Edit9->setText(QStringLiteral("0"));
    // The NF-e key is recorded once, before the first run that has lines. If it is refused, for
    // example because the key was already processed, nothing is written.
    if (m_nfe && !m_nfeRecorded && m_lines->count() > 0) {
        if (!nfe::RecordBeforeProcessing(*m_nfe))
            return;
        m_nfeRecorded = true;
    }
    // The number of lines is counted before Process deletes the lines it writes.
    const int toWrite = m_lines->count();
    QVector<Refusal> refused;
    try {
        refused = Process(m_setup.direction, header(), Edit7->text(), *m_lines, nullptr, JournalPath(m_setup.direction));
    } catch (const vx::DbError &e) {
        // Refused before any line was written (no ledger number drawn): the list stays as it is.
        if (m_nfe && m_nfeRecorded) {
            nfe::ForgetAfterNothingWritten(*m_nfe);
            m_nfeRecorded = false;
        }
        refreshTotal();
        ShowMessageBox(kAtencao, RefusalNotice(QStringLiteral("A nota não foi processada; nenhuma linha foi gravada."), e),
                       kNotice);
        return;
    }
    // Processing left the journal holding exactly the lines it could not write.
    m_journaled = !m_lines->isEmpty();
    refreshTotal();
    // Every line was refused, for example 4 of 4, so the key is taken back and the same NF-e can
    // be processed again.
    if (m_nfe && m_nfeRecorded && toWrite > 0 && refused.size() == toWrite) {
        nfe::ForgetAfterNothingWritten(*m_nfe);
        m_nfeRecorded = false;
    }
    // At least one line was written, so the imported orders count as received. The list is cleared
    // only when recording them succeeds, so a later run tries again.
    if (toWrite > 0 && refused.size() < toWrite && !m_importedOrders.isEmpty()) {
        // The lines are written: an order not recorded stays on order, which the user is told.
        try {
            RecordOrdersReceived(m_importedOrders, header().document);
            m_importedOrders.clear();
        } catch (const vx::DbError &e) {
            ShowMessageBox(kAtencao,
                           RefusalNotice(QStringLiteral("A entrada foi gravada, mas o pedido não foi marcado como recebido "
                                                        "e continua contando como em aberto na Sugestão de Compra."),
                                         e),
                           kNotice);
        }
    }
    // Every line was written, so the screen starts over.
    if (refused.isEmpty()) {
        resetAfterProcessing();
        return;
    }
    // The refused lines stay on the list, with the header, to be processed again.
    QStringList texts;
    for (const Refusal &r : refused)
        texts << r.message;
    ShowMessageBox(kAtencao, texts.join(QStringLiteral("\n\n")), kNotice);
}

// The order number, the cost centre or Aplicação box, Pagamento and the sale price are kept; only
// a non-number order number is set to "0". m_journaled needs no change here, because Process
// removed the file when the list became empty.
void StockDocumentScreen::resetAfterProcessing()
{
    m_importedOrders.clear();
    m_nfe.reset();
    m_nfeRecorded = false;
    m_lines->clear();
    refreshTotal();
    for (QLineEdit *box : {Edit1, Edit2, Edit3, Edit5, Edit6, Edit7})
        box->clear();
    MaskEdit1->clearDate();
    Label2->clear();
    if (!registers::WholeCode(Edit8->text()))
        Edit8->setText(QStringLiteral("0"));
}

// The total shows the sum of TOT over the lines, padded to 12 characters.
void StockDocumentScreen::refreshTotal() { m_total->setText(PadNumberLeft(QStringLiteral("#0.00"), 12, LinesTotal(*m_lines))); }

// This does nothing unless a journal is live. The Pending is built from the boxes as they are now,
// so header edits travel with the next list edit. Once the list is empty, the file is removed and
// m_journaled turns false.
void StockDocumentScreen::keepJournal()
{
    if (!m_journaled)
        return;
    KeepJournal(JournalPath(m_setup.direction), {header(), Edit7->text()}, *m_lines);
    m_journaled = !m_lines->isEmpty();
}

void StockDocumentScreen::done(int result)
{
    // Closing discards the list, and with it the journal that would bring it back.
    if (m_journaled) {
        m_lines->clear();
        keepJournal();
    }
    QDialog::done(result);
}

} // namespace documents

// The receipt screen: lines are entries, the supplier is the party, and the stock shown is dated
// today.
TFormNFEntrada::TFormNFEntrada(QWidget *parent)
    : StockDocumentScreen({.direction = documents::Direction::Entry,
                           .caption = QStringLiteral(".: Entrada N. Fiscais :."),
                           .header = QStringLiteral("Entrada de Notas Fiscais"),
                           .panelTitle = QStringLiteral("| Entrada de Nota Fiscal |"),
                           .documentCaption = QStringLiteral("Nota Fiscal N."),
                           .observationCaption = QStringLiteral("Pedido/Obs"),
                           .partyCaption = QStringLiteral("Fornecedor"),
                           .productNotFound = QStringLiteral("Produto não localizado"),
                           .removeQuestion = QStringLiteral("Deseja Excluir Este Registro ?"),
                           .printCaption = QStringLiteral("Imprimir Saida"),
                           .processCaption = QStringLiteral("&Processar entrada"),
                           .datedStock = true},
                          parent)
{
}

// The issue screen: lines are exits with a cost centre and a client, and the stock shown is the
// all-time balance.
TFormNFSaida::TFormNFSaida(QWidget *parent)
    : StockDocumentScreen({.direction = documents::Direction::Exit,
                           .caption = QStringLiteral(".: Saida de Diversos Itens :."),
                           .header = QStringLiteral("Saidas diversos Itens"),
                           .panelTitle = QStringLiteral("| Saida de Mercadoria l |"),
                           .documentCaption = QStringLiteral("Documento"),
                           .observationCaption = QStringLiteral("Histórico"),
                           .partyCaption = QStringLiteral("Cliente"),
                           .productNotFound = QStringLiteral("Produto não Localizado"),
                           .removeQuestion = QStringLiteral("Tem Certeza que deseja Excluir ?"),
                           .printCaption = QStringLiteral("&Imprimir"),
                           .processCaption = QStringLiteral("&Processar Saida"),
                           .datedStock = false},
                          parent)
{
}
