#include "registers/ProductLookup.h"
#include "ui_ProductLookup.h"

#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "platform/Errors.h"
#include "platform/KeyHandling.h"
#include "platform/MemTable.h"
#include "platform/Seams.h"

#include <QHeaderView>

namespace {
const QStringList kListColumns = {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR")};
}

TFormLcPro::TFormLcPro(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormLcPro>()), m_rows(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::setUpperCase(ui->Edit1);

    ui->DBGrid1->setModel(m_rows);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                m_rows->setCurrentRow(current.row());
                showChosen();
            });
    connect(ui->Edit1, &QLineEdit::textChanged, this, [this] { vx::runGuarded([this] { Edit1Change(); }); });
    connect(ui->RadioButton1, &QRadioButton::clicked, this, [this] { vx::runGuarded([this] { RadioGroup1Click(); }); });
    connect(ui->RadioButton2, &QRadioButton::clicked, this, [this] { vx::runGuarded([this] { RadioGroup1Click(); }); });
    vx::onEnter(ui->Edit1, [this] { ui->DBGrid1->setFocus(Qt::TabFocusReason); });
    vx::onEnter(ui->DBGrid1, [this] { accept(); });
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { accept(); });

    ui->RadioButton1->setChecked(true);
    vx::runGuarded([this] { load(QStringLiteral("Select  first 20 * from Produtos \norder by nome")); });
    ui->Edit1->setFocus();
}

TFormLcPro::~TFormLcPro() = default;

QLineEdit *TFormLcPro::searchBox() const { return ui->Edit1; }
QRadioButton *TFormLcPro::nameOption() const { return ui->RadioButton1; }
QRadioButton *TFormLcPro::codeOption() const { return ui->RadioButton2; }
QTableView *TFormLcPro::list() const { return ui->DBGrid1; }
QLabel *TFormLcPro::chosenCode() const { return ui->DBText1; }
QLabel *TFormLcPro::chosenName() const { return ui->DBText2; }

void TFormLcPro::Edit1Change()
{
    const QString pattern = u'%' + ui->Edit1->text().toUpper() + u'%';
    const QString sql = (ui->RadioButton2->isChecked() ? QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE CODIGO LIKE ")
                                                       : QStringLiteral("SELECT first 25 * FROM PRODUTOS WHERE NOME LIKE "))
                        + QuotedSql(pattern);
    // Capitalising the typed letters changes the text a second time with the same search.
    if (sql == m_lastSql)
        return;
    try {
        load(sql);
    } catch (const vx::Error &) {
        // A search the database refuses leaves the list as it was.
    }
}

void TFormLcPro::RadioGroup1Click()
{
    m_lastSql.clear();
    if (ui->Edit1->text().isEmpty())
        Edit1Change();
    else
        ui->Edit1->clear();
}

void TFormLcPro::load(const QString &sql)
{
    m_lastSql = sql;
    // The statement stays in Pesquisa, as the system leaves it; the rows are held here, so the
    // query is left closed and no transaction stays open while the dialog is.
    ExecNamedQuery(QStringLiteral("pesquisa"), sql, QString());
    m_rows->load(DataModule().database(), sql);
    m_rows->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("0.00"));
    for (int c = 0; c < m_rows->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, !kListColumns.contains(m_rows->columns()[c].name));
    const int nome = m_rows->columnIndex(QStringLiteral("NOME"));
    if (nome >= 0)
        ui->DBGrid1->horizontalHeader()->setSectionResizeMode(nome, QHeaderView::Stretch);
    if (!m_rows->isEmpty())
        ui->DBGrid1->setCurrentIndex(m_rows->index(0, m_rows->columnIndex(QStringLiteral("CODIGO"))));
    showChosen();
}

void TFormLcPro::showChosen()
{
    const bool any = m_rows->currentRow() >= 0;
    ui->DBText1->setText(any ? m_rows->text(QStringLiteral("CODIGO")) : QString());
    ui->DBText2->setText(any ? m_rows->text(QStringLiteral("NOME")) : QString());
}

void TFormLcPro::done(int result)
{
    SelectedCode = m_rows->currentRow() >= 0 ? m_rows->text(QStringLiteral("CODIGO")) : QString();
    QDialog::done(result);
}
