/*
 * Takes a supplier's NF-e XML file to the receipt's item list after the user has matched each item
 * to a shop product. ImportInvoice drives the whole path: it reads the file, prepares a review,
 * shows any refusal or warnings, then opens TFormImportaNFe on that review. The dialog keeps the
 * review in m_review. Each button changes it, either through the nfe functions or by flipping a
 * line's leftOut flag, and then calls refresh, which rebuilds the grid and labels from it.
 * RecordBeforeProcessing and ForgetAfterNothingWritten sit on either side of processing the entry:
 * the first records the key and choices, the second drops them when nothing was written.
 */
#include "documents/NfeReviewScreen.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "data/SupplierCodeStore.h"
#include "platform/FormLayout.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/MessageScreen.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"

#include <QBrush>
#include <QColor>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kNfeAtencao = QStringLiteral("Atenção");
// These are message-box kinds for ShowMessageBox. With kNfeQuestion the answer comes back and
// ImportInvoice goes on only when it equals "S".
const QString kNfeNotice = QStringLiteral("1");
const QString kNfeQuestion = QStringLiteral("2");
// The rights of the registers a line or the supplier may be created from.
constexpr int kProductRight = 1;
constexpr int kPartyRight = 16;

// Keeps every decimal the Decimal holds and only swaps "." for the locale's separator. Where that
// separator is a comma, 12.5 shows as "12,5".
QString decimalText(const nfe::Decimal &d) { return d.toString().replace(u'.', vx::DecimalSeparator); }
// Shows thousandths through a double, for display only. For example, 1250 becomes 1.25 and is
// formatted with three decimals by the "0.000" pattern.
QString milliText(qint64 milli) { return vx::FormatFloat(QStringLiteral("0.000"), double(milli) / 1000.0); }
// Rounds to thousandths first with milli(), halves away from zero, and then leaves the last
// rounding to two decimals to the pattern.
QString moneyText(const nfe::Decimal &d) { return vx::FormatFloat(QStringLiteral("#,##0.00"), double(d.milli()) / 1000.0); }

// TestRightBit yields "S" when the operator holds the right. In any other case the user gets the
// notice and the caller stops.
bool mayRegister(int right)
{
    if (TestRightBit(OperatorRights, right) == QStringLiteral("S"))
        return true;
    ShowMessageBox(kNfeAtencao, QStringLiteral("Acesso não autorizado"), kNfeNotice);
    return false;
}
} // namespace

// Builds the layout, wires the buttons by object name, fills the grid, sizes its columns and
// selects a row. The order matters because fitColumns measures the texts that refresh writes.
TFormImportaNFe::TFormImportaNFe(const nfe::Review &review, QWidget *parent) : QDialog(parent), m_review(review)
{
    setWindowTitle(QStringLiteral("Importar NF-e (XML)"));
    resize(1180, 620);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(vx::layout::AddHeaderLine(this, QStringLiteral("Conferência da NF-e")));

    const nfe::Invoice &inv = m_review.invoice;
    // When dhEmi gives no valid date, the heading shows the text exactly as the file wrote it.
    const QDate issued = nfe::IssueDate(inv.issued);
    auto *head = new QLabel(QStringLiteral("NF-e %1  série %2  emitida em %3\nChave %4")
                                .arg(inv.number, inv.series, issued.isValid() ? issued.toString(QStringLiteral("dd/MM/yyyy")) : inv.issued,
                                     inv.key),
                            this);
    head->setObjectName(QStringLiteral("LabelNota"));
    head->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(head);

    auto *supplierLine = new QHBoxLayout;
    m_supplier = new QLabel(this);
    m_supplier->setObjectName(QStringLiteral("LabelFornecedor"));
    supplierLine->addWidget(m_supplier, 1);
    // The button is kept in m_supplierButton so refresh can hide it once the review has a
    // supplier.
    m_supplierButton = vx::layout::AddButton(this, supplierLine, "BtnFornecedor", QStringLiteral("Cadastrar &Fornecedor"),
                                             QStringLiteral("Cadastra o fornecedor com os dados da NF-e"));
    layout->addLayout(supplierLine);

    if (!m_review.checks.warnings.isEmpty()) {
        auto *warnings = new QLabel(m_review.checks.warnings.join(u'\n'), this);
        warnings->setObjectName(QStringLiteral("LabelAvisos"));
        warnings->setWordWrap(true);
        warnings->setStyleSheet(QStringLiteral("color: #a00000;"));
        layout->addWidget(warnings);
    }

    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setObjectName(QStringLiteral("GridItens"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Cód. Fornecedor"), QStringLiteral("Cód. Barras"),
                                       QStringLiteral("Descrição na NF-e"), QStringLiteral("Un"), QStringLiteral("Qtde"),
                                       QStringLiteral("Vl. Unitário"), QStringLiteral("Produto"), QStringLiteral("Nome do Produto"),
                                       QStringLiteral("Fator"), QStringLiteral("Minha Qtde"), QStringLiteral("Meu Custo"),
                                       QStringLiteral("Total")});
    m_grid->setToolTip(QStringLiteral("Itens da NF-e; o fator é quantas unidades do produto vêm em cada unidade do fornecedor"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Edit triggers apply to every cell, but refresh grants the editable flag to factor cells
    // only.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    layout->addWidget(m_grid, 1);
    // itemChanged also fires for every cell that refresh itself rewrites. factorTyped drops those
    // calls through m_filling.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        vx::runGuarded([&] { factorTyped(item); });
    });

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LabelStatus"));
    layout->addWidget(m_status);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("LabelTotais"));
    layout->addWidget(m_totals);

    auto *foot = new QHBoxLayout;
    vx::layout::AddButton(this, foot, "BtnEscolher", QStringLiteral("&Escolher Produto"),
                          QStringLiteral("Escolhe o produto da loja para o item marcado"));
    vx::layout::AddButton(this, foot, "BtnCadastrar", QStringLiteral("Cadastrar &Produto"),
                          QStringLiteral("Cadastra um produto com a descrição, unidade, código de barras e NCM do item"));
    vx::layout::AddButton(this, foot, "BtnFora", QStringLiteral("&Deixar Fora / Incluir"),
                          QStringLiteral("O item marcado não entra na nota (ou volta a entrar)"));
    foot->addStretch();
    vx::layout::AddButton(this, foot, "BtnConfirmar", QStringLiteral("&Confirmar"),
                          QStringLiteral("Leva os itens para a entrada; nada é gravado até processar a entrada"));
    vx::layout::AddButton(this, foot, "BtnCancelar", QStringLiteral("Cancelar"));
    layout->addLayout(foot);

    vx::layout::EnterPressesButtons(this);
    vx::Wiring<TFormImportaNFe> wire(this);
    wire.click("BtnEscolher", &TFormImportaNFe::ChooseClick);
    wire.click("BtnCadastrar", &TFormImportaNFe::RegisterClick);
    wire.click("BtnFora", &TFormImportaNFe::LeaveOutClick);
    wire.click("BtnFornecedor", &TFormImportaNFe::SupplierClick);
    wire.click("BtnConfirmar", &TFormImportaNFe::ConfirmClick);
    wire.click("BtnCancelar", [this] { reject(); });

    refresh();
    fitColumns();
    // The first item still without a product is where the user starts.
    int first = 0;
    for (int i = 0; i < m_review.lines.size(); ++i)
        if (m_review.lines[i].product.isEmpty()) {
            first = i;
            break;
        }
    if (m_grid->rowCount() > 0)
        m_grid->selectRow(first);
}

int TFormImportaNFe::currentLine() const
{
    const int row = m_grid->currentRow();
    // Gives -1 when no row is current, so every button treats "nothing selected" alike.
    return row >= 0 && row < m_review.lines.size() ? row : -1;
}

void TFormImportaNFe::refresh()
{
    // While this is true, factorTyped ignores the itemChanged signals that the setText calls below
    // raise.
    m_filling = true;
    // The current row is restored once the rows are rewritten, so a button press does not lose the
    // user's place.
    const int current = m_grid->currentRow();
    m_grid->setRowCount(int(m_review.lines.size()));
    const QColor missing(255, 214, 214), out(220, 220, 220);
    for (int row = 0; row < m_review.lines.size(); ++row) {
        const nfe::ReviewLine &l = m_review.lines[row];
        const nfe::Item &i = m_review.itemOf(l);
        // Lines left out are not flagged as missing a product, even when they have none.
        const bool noProduct = l.product.isEmpty() && !l.leftOut;
        // The order must follow the column enum. The barcode column shows cEAN unless cEAN fails
        // IsValidGtin and cEANTrib passes it: for example, "SEM GTIN" with a valid cEANTrib shows
        // cEANTrib. My quantity and my cost stay blank until a product is chosen.
        const QString texts[ColumnCount] = {
            QString::number(i.number),
            i.code,
            nfe::IsValidGtin(i.ean) || !nfe::IsValidGtin(i.eanTrib) ? i.ean : i.eanTrib,
            i.description,
            i.unit,
            decimalText(i.quantity),
            decimalText(i.unitValue),
            l.leftOut ? QStringLiteral("(fora)") : noProduct ? QStringLiteral("(escolher)") : l.product,
            l.productName,
            decimalText(m_review.shownFactor(l)),
            l.product.isEmpty() ? QString() : milliText(l.quantityMilli()),
            l.product.isEmpty() ? QString() : milliText(m_review.unitCostMilli(l)),
            moneyText(i.landedTotal()),
        };
        for (int col = 0; col < ColumnCount; ++col) {
            // Cells are kept and rewritten: refresh runs from the grid's own change signal.
            QTableWidgetItem *cell = m_grid->item(row, col);
            if (!cell) {
                cell = new QTableWidgetItem;
                m_grid->setItem(row, col, cell);
            }
            cell->setText(texts[col]);
            if (col == ColDescription || col == ColName || col == ColCode)
                cell->setToolTip(texts[col]);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            // Only the factor of an included line can be typed; once a line is left out, its
            // factor is locked.
            if (col == ColFactor && !l.leftOut)
                flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
            // Columns from ColQuantity on in the enum order, other than the product code and name,
            // hold numbers and are aligned right.
            if (col >= ColQuantity && col != ColProduct && col != ColName)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A missing product gets pink, a left-out line grey, and any other line the default
            // brush, so a colour left from an earlier state is cleared.
            cell->setBackground(noProduct ? QBrush(missing) : l.leftOut ? QBrush(out) : QBrush());
        }
    }
    if (current >= 0 && current < m_grid->rowCount())
        m_grid->selectRow(current);
    m_filling = false;

    const nfe::Invoice &inv = m_review.invoice;
    if (m_review.supplier) {
        // Shows the supplier's code in the shop, then the issuer's name and its CNPJ, or its CPF
        // when there is no CNPJ.
        m_supplier->setText(QStringLiteral("Fornecedor: %1 - %2 (%3)").arg(*m_review.supplier).arg(inv.issuer.name, inv.issuer.document()));
        m_supplier->setStyleSheet(QString());
    } else {
        m_supplier->setText(QStringLiteral("Fornecedor não cadastrado: %1 (%2)").arg(inv.issuer.name, inv.issuer.document()));
        m_supplier->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    }
    // The button to register a supplier is offered only while the review has none.
    m_supplierButton->setVisible(!m_review.supplier);

    QString totals = QStringLiteral("Total dos itens incluídos: %1    Total da NF-e: %2")
                         .arg(moneyText(m_review.landedTotal()), moneyText(inv.totalInvoice));
    // The amount that is not goods is shown only when it is not zero.
    if (!m_review.notGoods().isZero())
        totals += QStringLiteral("    Não é mercadoria: %1").arg(moneyText(m_review.notGoods()));
    m_totals->setText(totals);
    // Shows the review's blocker. An empty text means nothing stops confirmation, which is the
    // same test ConfirmClick applies.
    m_status->setText(m_review.blocker());
}

// Each column but the two descriptions as wide as its caption and its widest text (a long
// supplier code cut at 16 characters); the descriptions share what is left. Cut texts show whole
// as a tip. So at the dialog's first size the factor, my quantity and my cost are in view
// without scrolling, whatever the invoice holds.
void TFormImportaNFe::fitColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const QFontMetrics fm(m_grid->font());
    // Leaves the focus frame's margin on both sides plus the width of one digit of slack.
    const int margin = 2 * m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + fm.horizontalAdvance(u'0');
    // Caps a column at sixteen zeros of text. Longer texts are cut, and the description, name and
    // code columns show them whole as a tip.
    const int widest = fm.horizontalAdvance(QString(16, u'0'));
    for (int col = 0; col < ColumnCount; ++col) {
        if (col == ColDescription || col == ColName) {
            header->setSectionResizeMode(col, QHeaderView::Stretch);
            continue;
        }
        int text = 0;
        for (int row = 0; row < m_grid->rowCount(); ++row)
            if (const QTableWidgetItem *cell = m_grid->item(row, col))
                text = std::max(text, fm.horizontalAdvance(cell->text()));
        // What the factor may become when typed: "12,5".
        if (col == ColFactor)
            text = std::max(text, fm.horizontalAdvance(QStringLiteral("000,00")));
        // A column is never narrower than its own caption's hint. For example, texts 200 px wide
        // with a cap of 130 px give 130 px plus the margin.
        header->resizeSection(col, std::max(header->sectionSizeHint(col), std::min(text, widest) + margin));
    }
}

void TFormImportaNFe::factorTyped(QTableWidgetItem *item)
{
    // Skips refresh's own writes and changes to any column but the factor.
    if (m_filling || !item || item->column() != ColFactor)
        return;
    const int line = item->row();
    QString text = item->text().trimmed();
    // Decimal::parse accepts "." only, so "12,5" typed with a comma separator becomes "12.5"
    // before parsing.
    text.replace(vx::DecimalSeparator, u'.');
    nfe::Decimal factor;
    // Told beside the grid: a notice opened while typing would take the keys that follow.
    if (!nfe::Decimal::parse(text, factor) || !nfe::SetFactor(m_review, line, factor)) {
        // Refreshing first puts the review's factor back into the cell, which still holds the
        // rejected text. The message must come after it, since refresh overwrites the status label
        // with the blocker.
        refresh();
        m_status->setText(QStringLiteral("Fator \"%1\" inválido: informe quantas unidades do produto vêm em cada unidade da NF-e.")
                              .arg(item->text()));
        return;
    }
    refresh();
}

void TFormImportaNFe::ChooseClick()
{
    const int line = currentLine();
    if (line < 0)
        return;
    {
        // The lookup is scoped so it is closed and gone before its choice is read. It leaves that
        // choice in SelectedCode, and a blank code means nothing was picked.
        TFormLcPro lookup(this);
        OpenModalScreen(lookup);
    }
    const QString code = SelectedCode.trimmed();
    if (code.isEmpty())
        return;
    // The grid is refreshed even when the product is not found, so it always mirrors the review.
    if (!nfe::ChooseProduct(m_review, line, code))
        ShowMessageBox(kNfeAtencao, QStringLiteral("Produto não localizado"), kNfeNotice);
    refresh();
}

void TFormImportaNFe::RegisterClick()
{
    const int line = currentLine();
    // The right is checked only once a line is selected, so no notice appears when nothing is
    // marked.
    if (line < 0 || !mayRegister(kProductRight))
        return;
    const nfe::ReviewLine &l = m_review.lines[line];
    const nfe::Item &item = m_review.itemOf(l);
    const nfe::ProductDraft d = nfe::DraftProduct(item);
    // The cost of one of my units at the factor shown, as the line will have it once chosen.
    nfe::ReviewLine chosen = l;
    // Works on a local copy, so the review's line keeps its state if the register is cancelled.
    chosen.base = item.quantity;
    chosen.factor = m_review.shownFactor(l);
    QVariantMap values{{QStringLiteral("CODIGO"), d.code},   {QStringLiteral("NOME"), d.name},
                       {QStringLiteral("EXTENDIDA"), d.extended}, {QStringLiteral("UNIDADE"), d.unit},
                       {QStringLiteral("NCM"), d.ncm},       {QStringLiteral("CUSTO"), double(m_review.unitCostMilli(chosen)) / 1000.0},
                       {QStringLiteral("MEDIO"), 0.0},       {QStringLiteral("VALOR"), 0.0}};
    // The supplier is passed on only when the review already knows it.
    if (m_review.supplier)
        values.insert(QStringLiteral("FORNECEDOR"), *m_review.supplier);
    // The user reviews the product in its register and saves it there.
    const QVariant code = vx::openToInsert(QStringLiteral("TFormProd"), this, values);
    // An invalid code means the user did not save the product, and the line is left as it was.
    if (!code.isValid())
        return;
    if (!nfe::ChooseProduct(m_review, line, code.toString()))
        ShowMessageBox(kNfeAtencao, QStringLiteral("Produto não localizado"), kNfeNotice);
    refresh();
}

void TFormImportaNFe::LeaveOutClick()
{
    const int line = currentLine();
    if (line < 0)
        return;
    // Toggles the flag. Colours, the factor's edit flag and the totals all follow in refresh.
    m_review.lines[line].leftOut = !m_review.lines[line].leftOut;
    refresh();
}

void TFormImportaNFe::SupplierClick()
{
    // This does nothing once a supplier is known, even if the button were somehow pressed.
    if (m_review.supplier || !mayRegister(kPartyRight))
        return;
    const nfe::SupplierDraft d = nfe::DraftSupplier(m_review.invoice.issuer);
    // The user reviews the supplier in its register and saves it there.
    const QVariant code = vx::openToInsert(QStringLiteral("TFormForne"), this,
                                           {{QStringLiteral("NOME"), d.name},
                                            {QStringLiteral("ENDERECO"), d.address},
                                            {QStringLiteral("CIDADE"), d.city},
                                            {QStringLiteral("ESTADO"), d.state},
                                            {QStringLiteral("CEP"), d.cep},
                                            {QStringLiteral("CNPJ"), d.cnpj},
                                            {QStringLiteral("ESTADUAL"), d.stateRegistration}});
    if (!code.isValid())
        return;
    // The supplier just saved, even where the user corrected the CNPJ the invoice gave.
    nfe::MatchLines(m_review, code.toInt());
    refresh();
}

void TFormImportaNFe::ConfirmClick()
{
    // This is the same text the status label shows, so confirmation is refused for the reason
    // already in view.
    const QString blocker = m_review.blocker();
    if (!blocker.isEmpty()) {
        ShowMessageBox(kNfeAtencao, blocker, kNfeNotice);
        return;
    }
    accept();
}

namespace nfe {

// Each stop returns nullopt and leaves the receipt's lines untouched. They are filled only when
// the user confirms the dialog.
std::optional<Imported> ImportInvoice(QWidget *parent, vx::MemTable &lines)
{
    // An invoice is imported only into an empty list, so its items never mix with lines already
    // typed.
    if (lines.count() > 0) {
        ShowMessageBox(kNfeAtencao, QStringLiteral("A lista já tem itens: processe a entrada ou estorne os itens antes de importar uma NF-e."),
                       kNfeNotice);
        return std::nullopt;
    }
    QString path;
    {
        QFileDialog choose(parent, QStringLiteral("Importar NF-e (XML)"));
        choose.setFileMode(QFileDialog::ExistingFile);
        choose.setNameFilters({QStringLiteral("NF-e (*.xml *.XML)"), QStringLiteral("Todos os arquivos (*)")});
        // A cancelled dialog and one with no file chosen end the same way.
        if (OpenModalScreen(choose) != QDialog::Accepted || choose.selectedFiles().isEmpty())
            return std::nullopt;
        path = choose.selectedFiles().first();
    }
    Invoice invoice;
    // Only ReadError is caught and shown here; any other exception goes on to the caller.
    try {
        invoice = ReadInvoiceFile(path);
    } catch (const ReadError &e) {
        ShowMessageBox(kNfeAtencao, e.message, kNfeNotice);
        return std::nullopt;
    }
    // A refusal ends the import. Warnings only ask the user, and the import goes on just on "S".
    const Review review = PrepareReview(invoice);
    if (!review.checks.refusal.isEmpty()) {
        ShowMessageBox(kNfeAtencao, review.checks.refusal, kNfeNotice);
        return std::nullopt;
    }
    if (!review.checks.warnings.isEmpty()
        && ShowMessageBox(kNfeAtencao, review.checks.warnings.join(QStringLiteral("\n\n")) + QStringLiteral("\n\nDeseja continuar?"),
                          kNfeQuestion)
               != QStringLiteral("S"))
        return std::nullopt;
    TFormImportaNFe screen(review, parent);
    if (OpenModalScreen(screen) != QDialog::Accepted)
        return std::nullopt;
    // The review is read back from the screen so it holds the user's choices, factors and left-out
    // lines.
    const Review &r = screen.review();
    FillReceiptLines(r, lines);
    Imported out;
    out.number = r.invoice.number;
    out.date = IssueDate(r.invoice.issued);
    out.observation = Observation(r.invoice.number, r.invoice.key);
    // Becomes zero when the review ended without a supplier.
    out.supplier = r.supplier.value_or(0);
    out.pending = PendingFrom(r);
    return out;
}

// Records the invoice before the entry is processed. On a stated refusal or a database error it
// tells the user that no line was written and returns false, so the caller must not process. Other
// exceptions are not caught.
bool RecordBeforeProcessing(const PendingInvoice &p)
{
    // The record is made in the operator's name, and its choices are filled in from the pending
    // invoice below.
    supplierinvoices::ProcessedInvoice record{p.key, p.number, p.supplier, CurrentUserName, {}};
    for (const PendingInvoice::Choice &c : p.choices)
        record.choices.append({c.supplierCode, c.product, c.factor});
    try {
        supplierinvoices::RecordProcessed(record);
    } catch (const StatedRefusal &e) {
        ShowMessageBox(kNfeAtencao, e.message() + QStringLiteral("\nA entrada não foi processada; nenhuma linha foi gravada."),
                       kNfeNotice);
        return false;
    } catch (const vx::DbError &e) {
        ShowMessageBox(kNfeAtencao, RefusalNotice(QStringLiteral("A entrada não foi processada; nenhuma linha foi gravada."), e),
                       kNfeNotice);
        return false;
    }
    return true;
}

// Undoes RecordBeforeProcessing when processing ended with nothing written, so the same invoice
// can be imported again.
void ForgetAfterNothingWritten(const PendingInvoice &p)
{
    try {
        supplierinvoices::ForgetProcessed(p.key);
    } catch (const vx::DbError &) {
        // The key stays recorded: the invoice is refused again rather than ever written twice.
    }
}

} // namespace nfe
