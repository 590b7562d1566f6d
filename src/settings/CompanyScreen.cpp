/*
 * Edits the company record on an in-memory copy bound to six text boxes. The constructor loads the
 * row, or adds an empty row when the table has none. "Retornar" posts the boxes, writes only the
 * changed columns, marks them accepted and publishes the name to CompanyName. done empties the
 * copy however the dialog closes.
 */
#include "settings/CompanyScreen.h"
#include "ui_CompanyScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/BoundForm.h"
#include "base/MemTable.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "settings/CompanyRules.h"

using vx::BoundField;

TFormEmpresa::TFormEmpresa(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormEmpresa>()), m_copy(new vx::MemTable(this))
{
    ui->setupUi(this);
    m_form = new vx::BoundForm(this, *m_copy,
                               {{.box = "DBEdit1", .column = "EMPRESA"},
                                {.box = "DBEdit2", .column = "ENDERECO"},
                                {.box = "DBEdit3", .column = "CIDADE"},
                                {.box = "DBEdit4", .column = "ESTADO"},
                                {.box = "DBEdit5", .column = "CNPJ"},
                                {.box = "DBEdit6", .column = "IESTADUAL"}});

    vx::Wiring<TFormEmpresa> wire(this);
    // Enter moves through the six boxes and ends on the "Retornar" button.
    wire.enterChain({"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "BitBtn1"});
    wire.click("BitBtn1", &TFormEmpresa::BitBtn1Click);

    vx::runGuarded([this] {
        settings::LoadCompany(*m_copy);
        // A database without the row gets one when the screen confirms.
        if (m_copy->isEmpty())
            m_copy->append();
        m_form->show();
    });
}

TFormEmpresa::~TFormEmpresa() = default;

void TFormEmpresa::BitBtn1Click()
{
    // A value the bound form refuses to post keeps the dialog open, with nothing written.
    if (!m_form->post())
        return;
    // A negative current row means the copy has no row. Then nothing is written, but the dialog
    // still closes.
    if (m_copy->currentRow() >= 0) {
        // Only the edited columns go to WriteCompany, each paired with its value in the same
        // order.
        const QStringList columns = m_copy->changedColumns(m_copy->currentRow());
        QVariantList values;
        for (const QString &c : columns)
            values << m_copy->value(c);
        try {
            settings::WriteCompany(columns, values);
        } catch (const vx::DbError &e) {
            // Closing as if saved would leave the reports with a name the database never took.
            ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações da empresa"), e),
                           QStringLiteral("1"));
            return;
        }
        // Changes are accepted only after the write went through. A refused write leaves them
        // pending, so confirming again resends them.
        m_copy->acceptChanges();
    }
    // CompanyName is set only once the write succeeded or there was nothing to write.
    CompanyName = m_copy->text(QStringLiteral("EMPRESA"));
    accept();
}

void TFormEmpresa::done(int result)
{
    // The copy is emptied on every way out, accept or reject, before the base closes the dialog.
    m_copy->clear();
    QDialog::done(result);
}
