/*
 * A read-only list of kits, loaded once in the constructor through kits::LoadKits, with only the
 * code, name and value columns visible. A double-click, the button, or a key that types text
 * closes it. The grid's selection moves m_rows' current row, which done reads to leave the chosen
 * code in SelectedCode for the screen that opened it.
 */
#include "kits/KitLookup.h"
#include "ui_KitLookup.h"

#include "core/Session.h"
#include "kits/KitRules.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"

#include <QHeaderView>
#include <QKeyEvent>

TFormVerKits::TFormVerKits(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormVerKits>()), m_rows(new vx::MemTable(this))
{
    ui->setupUi(this);
    ui->DBGrid1->setModel(m_rows);
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_rows->setCurrentRow(current.row()); });
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { close(); });
    ui->DBGrid1->installEventFilter(this);
    vx::Wiring<TFormVerKits> wire(this);
    wire.click("BitBtn1", [this] { close(); });

    vx::runGuarded([this] {
        // Captions and hidden columns are set after the load, so they act on the columns LoadKits
        // created.
        kits::LoadKits(*m_rows);
        m_rows->setCaption(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
        m_rows->setCaption(QStringLiteral("NOME"), QStringLiteral("Nome"));
        // VALOT is the value column's name as the set holds it; TFormKit uses the same name.
        m_rows->setCaption(QStringLiteral("VALOT"), QStringLiteral("Valor"));
        for (int c = 0; c < m_rows->columnCount(); ++c) {
            const QString name = m_rows->columns()[c].name;
            ui->DBGrid1->setColumnHidden(c, name != QStringLiteral("CODIGO") && name != QStringLiteral("NOME")
                                                && name != QStringLiteral("VALOT"));
        }
        if (const int nome = m_rows->columnIndex(QStringLiteral("NOME")); nome >= 0)
            ui->DBGrid1->horizontalHeader()->setSectionResizeMode(nome, QHeaderView::Stretch);
        // The first kit is made current, so closing without moving still yields a code.
        if (!m_rows->isEmpty())
            ui->DBGrid1->setCurrentIndex(m_rows->index(0, m_rows->columnIndex(QStringLiteral("CODIGO"))));
    });
    ui->DBGrid1->setFocus();
}

TFormVerKits::~TFormVerKits() = default;

bool TFormVerKits::eventFilter(QObject *watched, QEvent *event)
{
    // A key that types something closes the list; the arrows still move in it.
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent *>(event)->text().isEmpty()) {
        close();
        // Returning true consumes the key, so the grid does not act on it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormVerKits::done(int result)
{
    // done is the common exit of accept, reject and close, which is why SelectedCode is set here;
    // with no current row it is left empty.
    SelectedCode = m_rows->currentRow() >= 0 ? m_rows->text(QStringLiteral("CODIGO")) : QString();
    QDialog::done(result);
}
