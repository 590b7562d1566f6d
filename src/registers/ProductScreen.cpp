/*
 * Drives the product register dialog. The constructor loads the group and supplier lists, reads
 * every product into the MemTable m_set, and binds the boxes to the set's current row through
 * BoundForm, with the grid mirroring that row. Every move to another product (grid, navigator,
 * code box) first posts the typed values into the set, and BitBtn8Click writes the pending rows to
 * the database and re-reads the set. m_syncing stops the grid and the set from echoing each
 * other's row changes, and m_fillingLists stops the combo boxes writing back while they are being
 * filled. m_inserting turns the screen into a single unsaved product, which confirmInsert writes
 * before closing.
 */
#include "registers/ProductScreen.h"
#include "ui_ProductScreen.h"

#include "data/Audit.h"
#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/BoundForm.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/GroupStore.h"
#include "registers/InitialStockScreen.h"
#include "data/PartyStore.h"
#include "registers/ProductLookup.h"
#include "registers/BarcodeScreen.h"
#include "registers/ProductRules.h"
#include "data/LedgerRules.h"
#include "data/PositionRules.h"

#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QPixmap>

using vx::BoundField;

namespace {

const QString kTitle = QStringLiteral("Atenção");
// kQuestion is used where the answer is compared with "S"; kNotice is used where the answer is
// ignored.
const QString kNotice = QStringLiteral("1");
const QString kQuestion = QStringLiteral("2");

QString col(const char *name) { return QString::fromLatin1(name); }

// The group and supplier columns (CLASSE, FORNECEDOR) have no box here; the two combo-box handlers
// write them through m_form->setValue.
const QVector<BoundField> kFields = {
    {.box = "DBEdit1", .column = "REFERENCIA"},
    {.box = "DBEdit2", .column = "NOME"},
    {.box = "DBEdit3", .column = "EXTENDIDA", .charCase = BoundField::AsTyped},
    {.box = "DBEdit4", .column = "MEMO"},
    {.box = "DBEdit5", .column = "COR"},
    {.box = "DBEdit6", .column = "NCM", .charCase = BoundField::AsTyped},
    {.box = "DBEdit7", .column = "UNIDADE", .dotToComma = true},
    {.box = "DBEdit8", .column = "MINIMO", .kind = BoundField::Number},
    {.box = "DBEdit9", .column = "MAXIMO", .kind = BoundField::Number},
    {.box = "DBEdit10", .column = "IMPFISCAL", .charCase = BoundField::AsTyped},
    {.box = "DBEdit11", .column = "LOCACAO"},
    {.box = "DBEdit12", .column = "COR"},   // "Serie": the same column as "Cor"
    {.box = "DBEdit13", .column = "IPI", .kind = BoundField::Number},
    {.box = "DBEdit14", .column = "GARANTIA"},
    {.box = "DBEdit15", .column = "VALIDADE", .kind = BoundField::Date},
    {.box = "DBEdit16", .column = "NUMERO"},
    {.box = "DBEdit17", .column = "CUSTO", .kind = BoundField::Number, .dotToComma = true, .mask = "0.00"},
    {.box = "DBEdit18", .column = "VALOR", .kind = BoundField::Number, .dotToComma = true, .mask = "0.00"},
};

// Every field of the screen but the code; the average cost is the new product's own.
const char *const kCloned[] = {"REFERENCIA", "CLASSE", "NOME",      "EXTENDIDA", "MEMO",     "COR",    "NCM",
                               "UNIDADE",    "MINIMO", "FORNECEDOR", "MAXIMO",    "IMPFISCAL", "LOCACAO", "IPI",
                               "GARANTIA",   "VALIDADE", "NUMERO",   "CUSTO",     "VALOR"};

} // namespace

// ---------------------------------------------------------------- FormCreate

TFormProd::TFormProd(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormProd>()), m_set(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::installEnterAsTab(this);
    vx::setUpperCase(ui->Edit1);
    // The clone command starts off; Edit1Exit enables it only once it has just inserted a product.
    ui->BitBtn3->setEnabled(false);
    m_form = new vx::BoundForm(this, *m_set, kFields);

    ui->DBGrid1->setModel(m_set);
    // When the set's current row changes, the grid is moved onto it and the form shows that row's
    // values.
    connect(m_set, &vx::MemTable::currentRowChanged, this, [this] {
        syncGridToCurrent();
        m_form->show();
    });
    // Row changes that syncGridToCurrent makes itself arrive with m_syncing set and are ignored.
    // Only the user's clicks reach gridRowChosen, which posts before moving.
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!m_syncing)
            vx::runGuarded([this, at] { gridRowChosen(at.row()); });
    });
    connect(m_form, &vx::BoundForm::shown, this, &TFormProd::showLists);
    // The margin depends only on cost and price, so edits to other columns skip the recalculation.
    connect(m_form, &vx::BoundForm::changed, this, [this](const QString &column) {
        if (column == col("CUSTO") || column == col("VALOR"))
            showMargin();
    });
    for (auto [list, column] : {std::pair{ui->DBLookupComboBox1, "CLASSE"}, std::pair{ui->DBLookupComboBox2, "FORNECEDOR"}})
        connect(list, &QComboBox::currentIndexChanged, this, [this, list = list, column = column](int i) {
            // i >= 0 skips the -1 index that showLists sets for an empty value. m_fillingLists
            // skips the changes showLists makes while it fills the lists.
            if (!m_fillingLists && i >= 0)
                vx::runGuarded([&] { m_form->setValue(col(column), list->itemData(i)); });
        });

    vx::Wiring<TFormProd> wire(this);
    wire.focusIn("Edit1", &TFormProd::Edit1Enter);
    wire.exit("Edit1", &TFormProd::Edit1Exit);
    // Leaving the clone command's area ends the chance to clone.
    wire.exit("BitBtn3", [this] { ui->BitBtn3->setEnabled(false); });
    wire.click("BitBtn1", &TFormProd::BitBtn1Click);
    wire.click("BitBtn2", &TFormProd::BitBtn2Click);
    wire.click("BitBtn3", &TFormProd::BitBtn3Click);
    wire.click("BitBtn4", &TFormProd::BitBtn4Click);
    wire.click("BitBtn5", &TFormProd::BitBtn5Click);
    wire.click("BitBtn6", &TFormProd::BitBtn6Click);
    wire.click("BitBtn7", &TFormProd::BitBtn7Click);
    wire.click("BitBtn8", &TFormProd::BitBtn8Click);
    wire.click("BtnCodBarras", &TFormProd::BarcodesClick);
    wire.click("NavFirst", [this] { navigate(&vx::MemTable::first); });
    wire.click("NavPrior", [this] { navigate(&vx::MemTable::prior); });
    wire.click("NavNext", [this] { navigate(&vx::MemTable::next); });
    wire.click("NavLast", [this] { navigate(&vx::MemTable::last); });
    vx::onFirstShow(this, [this] { FormShow(); });

    // loadLists has to run before loadRows. loadRows ends in m_form->show, whose shown signal
    // makes showLists look up the current product's group and supplier among the combo items. The
    // code box length falls back to 14 when no CODIGO width is known.
    vx::runGuarded([this] {
        loadLists();
        InitialStockDate = vx::DateTimeToStr(vx::now());
        const QHash<QString, int> widths = products::TextColumnWidths();
        m_form->setColumnWidths(widths);
        ui->Edit1->setMaxLength(widths.value(col("CODIGO"), 14));
        loadRows();
        ui->Edit1->setText(currentCode().trimmed());
        showAverageCost();
        showCount();
        showMargin();
        photoDisplay();
    });
}

TFormProd::~TFormProd() = default;

void TFormProd::loadLists()
{
    for (const auto &[code, name] : groups::GroupNames())
        ui->DBLookupComboBox1->addItem(name, code);
    for (const auto &[code, name] : parties::Suppliers())
        ui->DBLookupComboBox2->addItem(name, code);
}

// ---------------------------------------------------------------- working set

void TFormProd::loadRows()
{
    // m_syncing is held while LoadAll refills the set, so the row signals it fires do not drive
    // the grid or gridRowChosen. It is cleared before rethrowing so a failed load does not leave
    // the grid handlers switched off.
    m_syncing = true;
    try {
        products::LoadAll(*m_set);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    const int code = m_set->columnIndex(col("CODIGO"));
    const int name = m_set->columnIndex(col("NOME"));
    // Only the code and name columns stay visible in the grid.
    for (int c = 0; c < m_set->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, c != code && c != name);
    if (code >= 0)
        ui->DBGrid1->setColumnWidth(code, 110);
    m_syncing = false;
    // Once the flag is cleared, the grid and the boxes are brought onto the set's current row
    // once.
    syncGridToCurrent();
    m_form->show();
}

// Edits not yet confirmed survive a re-read; only the columns the user changed are put back,
// so what another workstation wrote to the others is not overwritten.
void TFormProd::reloadRows(const QVariant &keepId) { m_form->reload([this] { loadRows(); }, keepId); }

void TFormProd::syncGridToCurrent()
{
    // This is a re-entry guard: setCurrentIndex below fires the grid's currentRowChanged, whose
    // handler must see m_syncing and do nothing.
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_set->currentRow();
    const int code = m_set->columnIndex(col("CODIGO"));
    if (row >= 0 && code >= 0) {
        const QModelIndex at = m_set->index(row, code);
        ui->DBGrid1->setCurrentIndex(at);
        ui->DBGrid1->scrollTo(at);
    } else {
        ui->DBGrid1->clearSelection();
    }
    m_syncing = false;
}

void TFormProd::gridRowChosen(int row)
{
    if (row < 0 || row == m_set->currentRow())
        return;
    // When the typed values cannot be posted, the grid is put back on the row still being edited,
    // so the grid never shows a different product than the boxes.
    if (!m_form->post()) {
        syncGridToCurrent();
        return;
    }
    m_set->setCurrentRow(row);
    showCurrentProduct();
}

// The navigator moves only once what was typed in the product being left is posted.
void TFormProd::navigate(void (vx::MemTable::*move)())
{
    if (!m_form->post())
        return;
    (m_set->*move)();
    showCurrentProduct();
}

// With no current row the code is empty, which later makes PhotoFile return nothing and
// BarcodesClick refuse.
QString TFormProd::currentCode() const { return m_form->hasRow() ? m_set->text(col("CODIGO")) : QString(); }

void TFormProd::positionOn(const QString &code)
{
    // Typed values are kept pending rather than dropped, and then the set moves to the product
    // with that code.
    m_form->postQuietly();
    m_set->locate(col("CODIGO"), code);
}

// ---------------------------------------------------------------- displays

void TFormProd::showLists()
{
    // While m_fillingLists is set, the setCurrentIndex calls below do not write back into the row.
    // With no row, both lists are blanked and disabled.
    m_fillingLists = true;
    const bool any = m_form->hasRow();
    const QString group = any ? m_form->value(col("CLASSE")).toString().trimmed() : QString();
    ui->DBLookupComboBox1->setCurrentIndex(group.isEmpty() ? -1 : groupIndex(group));
    const QVariant supplier = any ? m_form->value(col("FORNECEDOR")) : QVariant();
    // The supplier is matched by its integer value; a null supplier leaves the list blank.
    ui->DBLookupComboBox2->setCurrentIndex(supplier.isNull() ? -1 : ui->DBLookupComboBox2->findData(supplier.toInt()));
    ui->DBLookupComboBox1->setEnabled(any);
    ui->DBLookupComboBox2->setEnabled(any);
    m_fillingLists = false;
}

// The list holds each group once; a product may store its group as "2" or as "000002".
int TFormProd::groupIndex(const QString &stored) const
{
    // A linear search that compares GroupKey on both sides. It returns -1, leaving the list blank,
    // when no group matches.
    const QString key = position::GroupKey(stored);
    for (int i = 0; i < ui->DBLookupComboBox1->count(); ++i)
        if (position::GroupKey(ui->DBLookupComboBox1->itemData(i).toString()) == key)
            return i;
    return -1;
}

void TFormProd::showCurrentProduct()
{
    ui->Edit1->setText(currentCode());
    showAverageCost();
    showMargin();
    photoDisplay();
    stockDisplay();
}

void TFormProd::showAverageCost()
{
    // MEDIO has no box, so it is read straight from the set rather than through the form.
    ui->LabelMedio->setText(products::AverageCostText(m_form->hasRow() ? m_set->number(col("MEDIO")) : 0.0));
}

void TFormProd::showMargin()
{
    // Cost and price are read through the form; with no row the text is the fixed "0.0%".
    ui->LabelMargem->setText(m_form->hasRow() ? products::MarginText(m_form->value(col("VALOR")).toDouble(),
                                                                     m_form->value(col("CUSTO")).toDouble())
                                              : QStringLiteral("0.0%"));
}

void TFormProd::showCount()
{
    ui->LabelCount->setText(products::CountText(products::Count()));
}

void TFormProd::photoDisplay()
{
    // The picture is cleared first, so a product without a loadable photo file shows a blank image
    // rather than the previous product's photo.
    ui->Image1->clear();
    const QString code = currentCode().trimmed();
    ui->Edit1->setText(code);
    const QString file = products::PhotoFile(code);
    QPixmap photo;
    if (!file.isEmpty() && photo.load(file))
        ui->Image1->setPixmap(photo);
}

// The stock figure is the all-time ledger balance of the current code, not a column of the
// product.
void TFormProd::showStockFigure() { ui->LabelEstoque->setText(products::StockText(ledger::AllTimeBalance(currentCode()))); }

void TFormProd::stockDisplay()
{
    ui->Edit1->setText(products::NormaliseCode(ui->Edit1->text()));
    showStockFigure();
    // This focus move uses OtherFocusReason, which Edit1Exit treats as the screen's own move when
    // the code box is empty.
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- code box

void TFormProd::Edit1Enter()
{
    // Entering the code box ends the chance to clone the product just created.
    showCount();
    ui->BitBtn3->setEnabled(false);
}

void TFormProd::Edit1Exit(Qt::FocusReason reason)
{
    // During an insert the code box is disabled, so leaving it must not look up or create
    // anything.
    if (m_inserting)
        return;
    ui->Edit1->setText(ui->Edit1->text().trimmed());
    if (ui->Edit1->text().isEmpty()) {
        // Only the user leaves an empty box to close the screen; the screen's own focus moves
        // (the stock display's) do not, so a notice such as automatic numbering's keeps it open.
        if (reason == Qt::OtherFocusReason)
            return;
        done(QDialog::Rejected);
        return;
    }
    const QString code = products::NormaliseCode(ui->Edit1->text());
    ui->Edit1->setText(code);
    // m_created is reset on every lookup and becomes "S" only when InsertCode succeeds;
    // BitBtn8Click reads it to offer the initial stock.
    m_created = QStringLiteral("N");
    // What was typed in the product being left stays with it, pending, until confirmed.
    m_form->postQuietly();
    bool found = m_set->locate(col("CODIGO"), code);
    if (!found && products::CodeExists(code)) {
        // Created at another workstation since the set was read: show it, never a twin.
        reloadRows();
        found = m_set->locate(col("CODIGO"), code);
    }
    if (found) {
        showAverageCost();
        showMargin();
    } else if (ShowMessageBox(kTitle, QStringLiteral("Produto nao Localizado, Cadastra?"), kQuestion) == QStringLiteral("S")) {
        // Created only once the row exists: a refused insert must not lead to an initial stock
        // line for a product that is not there.
        if (products::InsertCode(code))
            m_created = QStringLiteral("S");
        // The set is re-read even when the insert was refused, so it matches the table either way.
        reloadRows();
        m_set->locate(col("CODIGO"), code);
        showAverageCost();
        showMargin();
        ui->BitBtn3->setEnabled(m_created == QStringLiteral("S"));
        ui->DBEdit1->setFocus(Qt::OtherFocusReason);
    } else {
        // On a refusal, the code box goes back to the code of the product still current.
        ui->LabelMargem->setText(QStringLiteral("0.0%"));
        ui->Edit1->setText(currentCode().trimmed());
        showMargin();
        ui->Edit1->setFocus(Qt::OtherFocusReason);
    }
    // All three branches end here: the code box shows the current product's code, then the photo
    // and stock follow it.
    ui->Edit1->setText(currentCode().trimmed());
    photoDisplay();
    stockDisplay();
}

// ---------------------------------------------------------------- commands

void TFormProd::BitBtn1Click()
{
    if (!m_form->post())
        return;
    ui->LabelMedio->clear();
    ui->Edit1->clear();
    // Moves to the set's last row and proposes that row's code plus one. For example, a last code
    // read as 41 puts "42" in the box. The product itself is found or created only when the code
    // box is left.
    m_set->last();
    const std::optional<QString> next = products::NextAutomaticCode(currentCode());
    if (next)
        ui->Edit1->setText(*next);
    else
        ShowMessageBox(kTitle, QStringLiteral("|       Ultimo codigo não numerico...        |"), kNotice);
    ui->Edit1->setFocus(Qt::OtherFocusReason);
    stockDisplay();
}

void TFormProd::BitBtn2Click()
{
    // Values typed in the current product are posted before the box is emptied for a new code;
    // Edit1Exit then finds or creates that code.
    if (!m_form->post())
        return;
    ui->LabelMedio->clear();
    m_set->last();
    ui->Edit1->clear();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

void TFormProd::BitBtn3Click()
{
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Clonar Codigo"));
    ask.setLabelText(QStringLiteral("Digiteo Codigo a ser clonado.."));
    ask.setTextValue(QString());
    if (OpenModalScreen(ask) != QDialog::Accepted)
        return;
    // The source code is uppercased and normalised the same way the code box is. Without a current
    // row there is nothing to copy into.
    const QString source = products::NormaliseCode(ask.textValue().toUpper());
    if (source.isEmpty() || !m_form->hasRow())
        return;
    int from = -1;
    // A linear search of the working set for the first row with that code; copying a row onto
    // itself is ignored.
    for (int r = 0; r < m_set->count() && from < 0; ++r)
        if (m_set->value(r, col("CODIGO")).toString() == source)
            from = r;
    if (from < 0) {
        ShowMessageBox(kTitle, QStringLiteral("Produto não Localizado"), kNotice);
        return;
    }
    if (from == m_set->currentRow())
        return;
    // The values go through the form, so they become pending edits of the current product until
    // confirmed. showLists follows because CLASSE and FORNECEDOR changed without the combo boxes.
    for (const char *c : kCloned)
        m_form->setValue(col(c), m_set->value(from, col(c)));
    showLists();
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TFormProd::BitBtn4Click()
{
    ui->BitBtn3->setEnabled(false);
    // Looking for another product abandons what was typed in this one and not yet posted.
    m_form->cancel();
    TFormLcPro lookup(this);
    // The lookup leaves the highlighted code in SelectedCode however it closes, and the set is
    // positioned on it.
    OpenModalScreen(lookup);
    m_set->locate(col("CODIGO"), SelectedCode);
    showCurrentProduct();
}

void TFormProd::BitBtn5Click()
{
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), kQuestion) == QStringLiteral("S")
        && m_form->hasRow()) {
        // The code is read before cancel, which throws away the row's unposted edits.
        const QString code = currentCode();
        m_form->cancel();
        // The product row is what decides: when another workstation removed it (and perhaps gave
        // its code to a new product), nothing is deleted, ledger lines included.
        if (!products::DeleteProduct(m_set->integer(col("ID")), code))
            ShowMessageBox(kTitle,
                           QStringLiteral("O produto %1 já foi excluído em outra estação.\nNada foi excluído.").arg(code),
                           kNotice);
        // The set is re-read after the delete whether or not a row was removed, and the code box
        // then shows whichever row is current.
        reloadRows();
    }
    ui->Edit1->setText(products::NormaliseCode(currentCode()));
    ui->Edit1->setFocus(Qt::OtherFocusReason);
    stockDisplay();
}

void TFormProd::BitBtn6Click() { done(QDialog::Rejected); }

void TFormProd::BitBtn7Click()
{
    QFileDialog choose(this, QStringLiteral("Abrir"));
    choose.setFileMode(QFileDialog::ExistingFile);
    choose.setNameFilters({QStringLiteral("All (*.jpg *.jpeg)"), QStringLiteral("JPEG Image File (*.jpg)")});
    if (OpenModalScreen(choose) != QDialog::Accepted || choose.selectedFiles().isEmpty())
        return;
    QImage shown;
    // The photo is stored under the code in the box, trimmed, not the set's column.
    const QString problem = products::StorePhoto(ui->Edit1->text().trimmed(), choose.selectedFiles().first(), &shown);
    // StorePhoto fills shown once the picture was read, so the new photo appears even if saving it
    // failed; the problem is reported afterwards.
    if (!shown.isNull())
        ui->Image1->setPixmap(QPixmap::fromImage(shown));
    if (!problem.isEmpty())
        ShowMessageBox(kTitle, problem, kNotice);
}

void TFormProd::BarcodesClick()
{
    const QString code = m_form->hasRow() ? currentCode() : QString();
    if (code.trimmed().isEmpty()) {
        ShowMessageBox(kTitle, QStringLiteral("|      Falta informar o codigo do produto.        |"), kNotice);
        return;
    }
    // The barcode screen gets the trimmed code and the product's name from the set.
    TFormCodBarras screen(code.trimmed(), m_set->text(col("NOME")), this);
    OpenModalScreen(screen);
}

void TFormProd::BitBtn8Click()
{
    // In insert mode the same command writes the new product instead.
    if (m_inserting) {
        confirmInsert();
        return;
    }
    if (ui->Edit1->text().trimmed().isEmpty()) {
        ShowMessageBox(kTitle, QStringLiteral("|      Falta informar o codigo do produto.        |"), kNotice);
        return;
    }
    if (!m_form->post())
        return;
    // The current row's ID is noted before writing so the re-read can return to the same product.
    const QVariant notedId = m_form->hasRow() ? m_set->value(col("ID")) : QVariant();
    try {
        products::WritePending(*m_set);
    } catch (const vx::RowGone &gone) {
        // Nothing was written (one unit); the vanished product's changes cannot be kept.
        QString code = gone.message();
        if (m_set->locate(col("ID"), gone.key()))
            code = currentCode();
        ShowMessageBox(kTitle,
                       QStringLiteral("O produto %1 foi excluído em outra estação.\n"
                                      "As alterações feitas nele não podem ser gravadas e foram descartadas.\n"
                                      "Nada foi gravado: confira os dados e confirme novamente.")
                           .arg(code),
                       kNotice);
        reloadRows(notedId);
        return;
    } catch (const vx::DbError &e) {
        QString code = currentCode();
        // The message names the first modified row, falling back to the current code. No re-read
        // happens, so the typed values stay in the set.
        for (int r = 0; r < m_set->count(); ++r)
            if (m_set->isModified(r)) {
                code = m_set->value(r, col("CODIGO")).toString();
                break;
            }
        ShowMessageBox(kTitle,
                       RefusalMessage(QStringLiteral("As alterações do produto %1").arg(code), e)
                           + QStringLiteral("\nOs valores digitados foram mantidos: corrija e confirme novamente."),
                       kNotice);
        return;
    }
    // The screen stays on the product just confirmed.
    reloadRows(notedId);
    ui->BitBtn3->setEnabled(false);
    WriteAuditLine(QStringLiteral("Alt/Cad Produto"));
    // The code is read from the box after the re-read, and it decides the initial-stock offers
    // below.
    const QString code = ui->Edit1->text();
    if (m_created == QStringLiteral("S"))
        openInitialStock(code);
    else
        ui->Edit1->setFocus(Qt::OtherFocusReason);
    // A code typed but never created has no product to give stock to.
    if (ledger::LineCount(code) == 0 && products::CodeExists(code))
        openInitialStock(code);
    m_created = QStringLiteral("N");
}

// The product is new and in the working set only: nothing reaches the table before
// "&Confirme/Atualizar", so leaving the screen any other way leaves nothing behind. Its code is the
// one asked for when free (a barcode), else the next six-digit code, taken again at writing; the
// commands that move to, look for or change other products, and those that need the product
// written (photo, barcodes), are off.
void TFormProd::startInsert(const QVariantMap &values)
{
    // Pending edits of the current row are dropped before the new row is appended. FreeCode keeps
    // the requested code when it is free, and the other values are copied only for columns the set
    // has, never CODIGO or ID, whatever their case.
    m_inserting = true;
    m_form->cancel();
    m_set->append();
    const QString code = products::FreeCode(values.value(col("CODIGO")).toString());
    m_set->setValue(col("CODIGO"), code);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (m_set->hasColumn(it.key()) && it.key().compare(col("CODIGO"), Qt::CaseInsensitive) != 0
            && it.key().compare(col("ID"), Qt::CaseInsensitive) != 0)
            m_set->setValue(it.key(), it.value());
    m_form->show();
    ui->Edit1->setText(code);
    // The grid, the navigator and every command that would leave or need a written product are
    // disabled for the rest of the insert.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->Edit1, ui->BitBtn1, ui->BitBtn2, ui->BitBtn3, ui->BitBtn4, ui->BitBtn5,
                                                       ui->BitBtn7, ui->BtnCodBarras, ui->DBNavigator1, ui->DBGrid1})
        w->setEnabled(false);
    showLists();
    showAverageCost();
    showMargin();
    showStockFigure();
    ui->DBEdit2->setFocus(Qt::OtherFocusReason);
}

void TFormProd::confirmInsert()
{
    // A failed post or a refused write keeps m_inserting, so the user can correct the values and
    // confirm again.
    if (!m_form->post())
        return;
    QString code;
    try {
        // WriteNewRow returns the code actually written, which can differ from the one shown when
        // it was taken again at writing.
        code = products::WriteNewRow(*m_set);
    } catch (const vx::DbError &e) {
        ShowMessageBox(kTitle,
                       RefusalNotice(QStringLiteral("O produto não foi cadastrado."), e)
                           + QStringLiteral("\nOs valores digitados foram mantidos: corrija e confirme novamente."),
                       kNotice);
        return;
    }
    m_inserting = false;
    WriteAuditLine(QStringLiteral("Alt/Cad Produto"));
    // No initial stock is offered: what brought the product in (a receipt) gives it its stock.
    vx::setInsertedCode(*this, code);
    done(QDialog::Accepted);
}

void TFormProd::openInitialStock(const QString &code)
{
    // SelectedCode is set to the new code before the initial-stock dialog opens. The dialog gets
    // positionOn so it can make that product current.
    SelectedCode = code;
    TFormEstIni initial([this](const QString &c) { positionOn(c); }, this);
    OpenModalScreen(initial);
    // The line just posted is part of the stock shown.
    showStockFigure();
}

// ---------------------------------------------------------------- FormShow / FormClose

void TFormProd::FormShow()
{
    // An opener that supplied insert values turns the screen into a single new product; otherwise
    // the lookup chooses the product first shown.
    if (const QVariantMap values = vx::insertValues(*this); !values.isEmpty()) {
        startInsert(values);
        return;
    }
    TFormLcPro lookup(this);
    OpenModalScreen(lookup);
    m_set->locate(col("CODIGO"), SelectedCode);
    showCurrentProduct();
}

