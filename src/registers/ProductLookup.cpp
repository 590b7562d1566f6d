/*
 * Product lookup dialog. It opens with the first products by name, then searches on every change
 * of the text box, with the second radio button choosing the kind of search. Changing the option
 * resets the last search and searches again. The highlighted row's code and name are also shown in
 * two labels. Enter or a double-click accepts, and done copies the highlighted code into
 * SelectedCode.
 */
#include "registers/ProductLookup.h"
#include "ui_ProductLookup.h"

#include "core/Session.h"
#include "base/Errors.h"
#include "platform/KeyHandling.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/ProductStore.h"

#include <QHeaderView>

namespace {
// Only these columns stay visible in the grid.
const QStringList kProductColumns = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR")};
}

TFormLcPro::TFormLcPro(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormLcPro>()), m_rows(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::setUpperCase(ui->Edit1);

    ui->DBGrid1->setModel(m_rows);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The labels follow the highlighted row on every move.
                m_rows->setCurrentRow(current.row());
                showChosen();
            });
    vx::Wiring<TFormLcPro> wire(this);
    wire.change("Edit1", &TFormLcPro::Edit1Change);
    wire.toggled("RadioButton1", &TFormLcPro::RadioGroup1Click);
    wire.toggled("RadioButton2", &TFormLcPro::RadioGroup1Click);
    wire.enterMovesTo("Edit1", "DBGrid1");
    wire.enter("DBGrid1", [this] { accept(); });
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    // The first option is checked before the opening list is loaded, and that list is the first
    // products by name.
    ui->RadioButton1->setChecked(true);
    vx::runGuarded([this] { load(std::nullopt); });
    ui->Edit1->setFocus();
}

TFormLcPro::~TFormLcPro() = default;


void TFormLcPro::Edit1Change()
{
    const QString pattern = u'%' + ui->Edit1->text().toUpper() + u'%';
    // Capitalising the typed letters changes the text a second time with the same search.
    const std::pair<bool, QString> search(ui->RadioButton2->isChecked(), pattern);
    // The same option and pattern as the last search do nothing.
    if (m_last == search)
        return;
    // load records m_last before searching, so after a refused search the same text is not retried
    // until the text or the option changes.
    try {
        load(pattern);
    } catch (const vx::Error &) {
        // A search the database refuses leaves the list as it was.
    }
}

void TFormLcPro::RadioGroup1Click()
{
    // m_last is cleared so the search runs again under the new option. Empty text searches at
    // once; otherwise clearing the box starts the search through the change handler.
    m_last.reset();
    if (ui->Edit1->text().isEmpty())
        Edit1Change();
    else
        ui->Edit1->clear();
}

void TFormLcPro::load(const std::optional<QString> &pattern)
{
    if (pattern) {
        m_last = std::pair(ui->RadioButton2->isChecked(), *pattern);
        products::Search(*m_rows, ui->RadioButton2->isChecked(), *pattern);
    } else {
        m_last.reset();
        products::LoadFirstByName(*m_rows);
    }
    // Prices show with two decimals, so 5 appears as "5.00".
    m_rows->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("0.00"));
    for (int c = 0; c < m_rows->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, !kProductColumns.contains(m_rows->columns()[c].name));
    const int nome = m_rows->columnIndex(QStringLiteral("NOME"));
    // The name column takes up the remaining width of the grid.
    if (nome >= 0)
        ui->DBGrid1->horizontalHeader()->setSectionResizeMode(nome, QHeaderView::Stretch);
    if (!m_rows->isEmpty())
        ui->DBGrid1->setCurrentIndex(m_rows->index(0, m_rows->columnIndex(QStringLiteral("CODIGO"))));
    showChosen();
}

void TFormLcPro::showChosen()
{
    // With no current row, both labels are emptied.
    const bool any = m_rows->currentRow() >= 0;
    ui->DBText1->setText(any ? m_rows->text(QStringLiteral("CODIGO")) : QString());
    ui->DBText2->setText(any ? m_rows->text(QStringLiteral("NOME")) : QString());
}

void TFormLcPro::done(int result)
{
    // SelectedCode is an empty string when the list is empty.
    SelectedCode = m_rows->currentRow() >= 0 ? m_rows->text(QStringLiteral("CODIGO")) : QString();
    QDialog::done(result);
}
