/*
 * Lookup dialog for clients or suppliers. It opens with the first parties by name, then searches
 * again on every change of the text box, using the search option that is checked. Radio buttons
 * are built from the setup only when it lists more than one search. The grid's current row follows
 * the selection. Enter or a double-click accepts, and done copies the highlighted code into
 * SelectedCode.
 */
#include "registers/PartyLookup.h"
#include "ui_PartyLookup.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/RegisterRules.h"

#include <QHeaderView>
#include <QRadioButton>

namespace {
// Only these columns are shown, and the first three get fixed widths in load.
const QStringList kPartyColumns = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("ENDERECO"),
                                  QStringLiteral("CNPJ")};
}

PartyLookup::PartyLookup(const PartyLookupSetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), ui(std::make_unique<Ui::PartyLookup>()), m_rows(new vx::MemTable(this))
{
    ui->setupUi(this);
    ui->Panel1->setText(m_setup.banner);
    vx::setUpperCase(ui->Edit1);

    // With one search or none, the option group is hidden and chosenSearch returns 0.
    const bool withOptions = m_setup.searches.size() > 1;
    ui->RadioGroup1->setVisible(withOptions);
    ui->RadioGroup1->setTitle(m_setup.optionsTitle);
    if (withOptions) {
        QWidget *previous = ui->Edit1;
        for (int i = 0; i < m_setup.searches.size(); ++i) {
            auto *option = new QRadioButton(m_setup.searches[i].caption, ui->RadioGroup1);
            option->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
            option->setChecked(i == 0);
            ui->RadioGroup1->layout()->addWidget(option);
            // Tab goes from the text box through each option in turn and then to the grid.
            setTabOrder(previous, option);
            previous = option;
            m_options << option;
        }
        setTabOrder(previous, ui->DBGrid1);
    }

    ui->DBGrid1->setModel(m_rows);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_rows->setCurrentRow(current.row()); });
    vx::Wiring<PartyLookup> wire(this);
    wire.change("Edit1", &PartyLookup::Edit1Change);
    wire.enterMovesTo("Edit1", "DBGrid1");
    wire.enter("DBGrid1", [this] { accept(); });
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    vx::runGuarded([this] { load(std::nullopt); });
}

PartyLookup::~PartyLookup() = default;


// Returns the index of the first checked option, or 0 when no option exists or none is checked.
int PartyLookup::chosenSearch() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            return i;
    return 0;
}

void PartyLookup::Edit1Change()
{
    // The typed text is capitalised and wrapped for a contains match, so "sil" becomes "%SIL%".
    const QString pattern = u'%' + ui->Edit1->text().toUpper() + u'%';
    // Turning typed letters into capitals changes the text a second time with the same search.
    if (m_last != std::pair(chosenSearch(), pattern))
        load(pattern);
}

void PartyLookup::load(const std::optional<QString> &pattern)
{
    if (pattern) {
        // The search index and pattern are recorded before searching, so a repeated change event
        // with the same text is skipped.
        m_last = std::pair(chosenSearch(), *pattern);
        parties::Search(*m_rows, m_setup.kind, m_setup.searches[chosenSearch()].by, *pattern);
    } else {
        m_last.reset();
        // With no pattern, m_last is cleared, so any text typed next triggers a search.
        parties::LoadFirstByName(*m_rows, m_setup.kind);
    }
    // Widths are picked by position in kPartyColumns: CODIGO gets 70, NOME 250 and ENDERECO 220.
    // CNPJ is shown but keeps its default width.
    static const int widths[] = {70, 250, 220};
    for (int c = 0; c < m_rows->columnCount(); ++c) {
        const int shown = kPartyColumns.indexOf(m_rows->columns()[c].name);
        ui->DBGrid1->setColumnHidden(c, shown < 0);
        if (shown >= 0 && shown < 3)
            ui->DBGrid1->setColumnWidth(c, widths[shown]);
    }
    // Highlighting row 0 also sets the set's current row through the selection connection.
    if (!m_rows->isEmpty())
        ui->DBGrid1->setCurrentIndex(m_rows->index(0, m_rows->columnIndex(QStringLiteral("CODIGO"))));
}

void PartyLookup::done(int result)
{
    // When there is no current row, SelectedCode is set to an empty string.
    SelectedCode = m_rows->currentRow() >= 0 ? m_rows->text(QStringLiteral("CODIGO")) : QString();
    QDialog::done(result);
}
