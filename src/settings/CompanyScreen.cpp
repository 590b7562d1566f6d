#include "settings/CompanyScreen.h"
#include "ui_CompanyScreen.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "core/DataModule.h"
#include "core/MessageScreen.h"
#include "platform/Errors.h"
#include "platform/KeyHandling.h"
#include "platform/MemTable.h"
#include "platform/Seams.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const QStringList kColumns = {QStringLiteral("EMPRESA"), QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                              QStringLiteral("ESTADO"),  QStringLiteral("CNPJ"),     QStringLiteral("IESTADUAL")};

QSqlQuery run(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(DataModule().database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A failed automatic commit still answers true: the error is the only sign.
    if (!q.exec() || q.lastError().isValid())
        throw vx::DbError(q.lastError().text());
    return q;
}

// The changed columns of the one row. A database without the row gets it, rather than the
// typed values vanishing into an UPDATE of nothing.
void writeCompany(const QStringList &columns, const QVariantList &values)
{
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    QSqlQuery q = run(QStringLiteral("update empresa set ") + sets.join(QStringLiteral(", ")), values);
    const int updated = q.numRowsAffected();
    q.clear();
    if (updated > 0)
        return;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    run(QStringLiteral("insert into empresa (") + columns.join(u',') + QStringLiteral(", SCL1, SCL5, VENDA) values (")
            + marks.join(u',') + QStringLiteral(", 0, 0, 0)"),
        values)
        .clear();
}

} // namespace

TFormEmpresa::TFormEmpresa(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormEmpresa>()), m_copy(new vx::MemTable(this))
{
    ui->setupUi(this);
    m_boxes = {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4, ui->DBEdit5, ui->DBEdit6};
    for (int i = 0; i < m_boxes.size(); ++i) {
        vx::setUpperCase(m_boxes[i]);
        connect(m_boxes[i], &QLineEdit::textEdited, this, [this, i] { m_typed[i] = true; });
        QWidget *next = i + 1 < m_boxes.size() ? static_cast<QWidget *>(m_boxes[i + 1]) : ui->BitBtn1;
        vx::onEnter(m_boxes[i], [next] { next->setFocus(Qt::TabFocusReason); });
    }
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });

    // FormCreate
    vx::runGuarded([this] {
        LoadWorkingSet(*m_copy, QStringLiteral("EMPRESA"), QStringLiteral("Select * from empresa"));
        for (int i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->setText(m_copy->text(kColumns[i]));
    });
}

TFormEmpresa::~TFormEmpresa() = default;

QLineEdit *TFormEmpresa::box(int n) const { return m_boxes.value(n - 1); }

void TFormEmpresa::BitBtn1Click()
{
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < m_boxes.size(); ++i) {
        // A box only shows what it cannot hold of a wider older column; it writes only what was typed.
        if (!m_typed[i] || m_boxes[i]->text() == m_copy->text(kColumns[i]))
            continue;
        columns << kColumns[i];
        values << m_boxes[i]->text();
    }
    if (!columns.isEmpty()) {
        try {
            writeCompany(columns, values);
        } catch (const vx::DbError &e) {
            // Closing as if saved would leave the reports with a name the database never took.
            ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações da empresa"), e),
                           QStringLiteral("1"));
            return;
        }
        for (int i = 0; i < columns.size(); ++i)
            m_copy->setValue(columns[i], values[i]);
        m_copy->discardChanges();
    }
    CompanyName = m_typed[0] ? m_boxes[0]->text() : m_copy->text(kColumns[0]);
    accept();
}

void TFormEmpresa::done(int result)
{
    m_copy->clear();
    QDialog::done(result);
}
