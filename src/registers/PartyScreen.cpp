/*
 * Register screen for clients or suppliers, with its UI, fields, lookup dialog and behaviour all
 * supplied by PartySetup. A BoundForm binds the field boxes to the current row of the in-memory
 * set. The code box drives navigation: leaving it moves to the typed code, reloads the code from
 * the table, or registers it after asking. Edits stay pending in the set until the confirm button
 * writes them with WritePending, while deletes and new-code inserts go to the table at once.
 * m_only records whether the set holds one looked-up code, so later reloads keep that scope. On
 * first show the screen either starts an insert with values from another screen or opens the
 * lookup.
 */
#include "registers/PartyScreen.h"

#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "base/MemTable.h"
#include "platform/ScreenRegistry.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/RegisterRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kCodigo = QStringLiteral("CODIGO");
const QString kOperador = QStringLiteral("OPERADOR");
} // namespace

PartyScreen::PartyScreen(const PartySetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), m_set(new vx::MemTable(this))
{
    // Widgets are found by object name after setupUi. Edit1 and DBText1 are used directly.
    // LabelQuant is optional, because showCount checks it.
    m_setup.setupUi(this);
    m_code = findChild<QLineEdit *>(QStringLiteral("Edit1"));
    m_operator = findChild<QLabel *>(QStringLiteral("DBText1"));
    m_count = findChild<QLabel *>(QStringLiteral("LabelQuant"));
    vx::setUpperCase(m_code);
    m_form = new vx::BoundForm(this, *m_set, m_setup.fields);
    // Each time the form shows a row, the operator label is refreshed from that row's OPERADOR.
    connect(m_form, &vx::BoundForm::shown, this, [this] { m_operator->setText(m_set->text(kOperador)); });

    const char *captions[][2] = {{"BitBtn1", "&Novo"}, {"BitBtn2", "&Alterar"}, {"BitBtn3", "&Localizar"},
                                 {"BitBtn4", "&Excluir"}, {"BitBtn5", "&Retornar"}};
    for (const auto &c : captions)
        findChild<QPushButton *>(QString::fromLatin1(c[0]))->setText(QString::fromLatin1(c[1]));

    vx::Wiring<PartyScreen> wire(this);
    wire.click("BitBtn1", &PartyScreen::BitBtn1Click);
    wire.click("BitBtn2", &PartyScreen::BitBtn2Click);
    wire.click("BitBtn3", &PartyScreen::BitBtn3Click);
    wire.click("BitBtn4", &PartyScreen::BitBtn4Click);
    wire.click("BitBtn5", &PartyScreen::BitBtn5Click);
    wire.click("BitBtn7", &PartyScreen::BitBtn7Click);
    // Enter in the code box goes either to BitBtn6 or to the first field, which is the name.
    wire.enterMovesTo("Edit1", m_setup.codeEnterToProcura ? "BitBtn6" : m_setup.fields.first().box);
    wire.exit("Edit1", &PartyScreen::Edit1Exit);
    wire.exit(m_setup.fields.first().box, &PartyScreen::DBEdit1Exit);
    // Each field's Enter moves to the next field in setup order.
    for (int i = 0; i + 1 < m_setup.fields.size(); ++i)
        wire.enterMovesTo(m_setup.fields[i].box, m_setup.fields[i + 1].box);
    if (m_setup.lastFieldEnterConfirms)
        wire.enterMovesTo(m_setup.fields.last().box, "BitBtn7");
    else
        wire.enter(m_setup.fields.last().box, [] {});
    // The lookup opens over the register once it is on screen.
    vx::onFirstShow(this, [this] { FormShow(); }, true);

    // The code box starts with the focus, so typing a code and leaving the box runs Edit1Exit.
    m_code->setFocus(Qt::OtherFocusReason);

    // FormCreate
    vx::runGuarded([this] {
        load();
        // The box shows the current row's code in createCodeMask. For example, "000000" and code
        // 42 give "000042". With no mask the box shows "0".
        m_code->setText(m_setup.createCodeMask.isEmpty() ? QStringLiteral("0") : currentCodeText(m_setup.createCodeMask));
        showCount();
    });
}

PartyScreen::~PartyScreen() = default;

void PartyScreen::load(std::optional<int> only)
{
    // m_only is set together with the rows loaded, so a later reload(m_only) keeps the same scope.
    m_only = only;
    parties::LoadRows(*m_set, m_setup.kind, only);
    m_form->show();
}

void PartyScreen::reload(std::optional<int> only)
{
    // m_only is updated inside the loader, so it always matches the rows the form reloads.
    m_form->reload([&] {
        m_only = only;
        parties::LoadRows(*m_set, m_setup.kind, only);
    });
}

void PartyScreen::showCount()
{
    // The count line is written only when the setup asks for it and the UI has the label.
    if (m_setup.countLine && m_count)
        m_count->setText(QStringLiteral("Quant Clientes.: ") + QString::number(m_set->count()));
}

QString PartyScreen::currentCodeText(const QString &mask) const
{
    // For example, the mask "#0" with code 7 gives "7".
    return vx::FormatFloat(mask, m_set->integer(kCodigo));
}

bool PartyScreen::makeCurrent(int code)
{
    // When the code is not in the set, the form keeps showing the row it had.
    if (!m_set->locate(kCodigo, code))
        return false;
    m_form->show();
    return true;
}

void PartyScreen::FormShow()
{
    // A non-empty value map means another screen opened this one to insert. Otherwise the lookup
    // runs at once, and the code box then shows the row it picked.
    if (const QVariantMap values = vx::insertValues(*this); !values.isEmpty()) {
        startInsert(values);
        return;
    }
    BitBtn3Click();
    m_code->setText(currentCodeText(m_setup.lookupCodeMask));
}

// The row is new and in the working set only: nothing reaches the table before the confirm
// command, so leaving the screen any other way leaves nothing behind. The code is the next free
// one, taken again at writing if another workstation took it meanwhile; the commands that move to
// or look for other rows are off.
void PartyScreen::startInsert(const QVariantMap &values)
{
    m_inserting = true;
    // Pending edits are dropped before appending, so the new row is the only change in the set.
    m_form->cancel();
    m_set->append();
    const int code = parties::HighestCode(m_setup.kind) + 1;
    m_set->setValue(kCodigo, code);
    // Values are copied only for columns the set has. CODIGO and ID, matched without case, are
    // never taken from the caller.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (m_set->hasColumn(it.key()) && it.key().compare(kCodigo, Qt::CaseInsensitive) != 0
            && it.key().compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0)
            m_set->setValue(it.key(), it.value());
    m_form->show();
    m_code->setText(QString::number(code));
    m_code->setEnabled(false);
    // Retornar and the confirm button stay enabled, so the only ways out are writing the row or
    // leaving.
    for (const char *b : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn6"})
        if (auto *button = findChild<QPushButton *>(QString::fromLatin1(b)))
            button->setEnabled(false);
    m_form->box(QString::fromLatin1(m_setup.fields.first().column))->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::confirmInsert()
{
    // Accents are stripped before posting, and a post that fails keeps the screen in insert mode.
    DBEdit1Exit();
    if (!m_form->post())
        return;
    m_set->setValue(kOperador, CurrentUserName);
    int code = 0;
    try {
        code = parties::WriteNewRow(*m_set, m_setup.kind);
    } catch (const vx::DbError &e) {
        ShowMessageBox(QStringLiteral("Atenção"), RefusalNotice(QStringLiteral("O %1 não foi cadastrado.").arg(m_setup.noun), e),
                       QStringLiteral("1"));
        return;
    }
    m_inserting = false;
    // The opener receives the written code before the dialog is accepted.
    vx::setInsertedCode(*this, code);
    if (m_setup.successMessage)
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Comando executado com sucesso"), QStringLiteral("1"));
    accept();
}

void PartyScreen::BitBtn3Click()
{
    // Pending edits are dropped before the lookup replaces the set's contents.
    m_form->cancel();
    {
        // The inner scope destroys the lookup before SelectedCode is read. That value is written
        // by the lookup's done.
        std::unique_ptr<QDialog> lookup = m_setup.lookup(this);
        OpenModalScreen(*lookup);
    }
    // An empty list returns no code: the register keeps what it showed.
    const auto code = registers::WholeCode(SelectedCode);
    if (!code) {
        m_code->setText(currentCodeText(m_setup.lookupCodeMask));
        return;
    }
    // The set is reloaded to hold only the chosen code. If the row is not found there, the code
    // box is cleared.
    reload(*code);
    if (makeCurrent(*code))
        m_code->setText(currentCodeText(m_setup.lookupCodeMask));
    else
        m_code->clear();
}

void PartyScreen::BitBtn1Click()
{
    // With novoCancels, what was typed is dropped. Otherwise it stays pending with its row.
    if (m_setup.novoCancels)
        m_form->cancel();
    else
        m_form->postQuietly();
    m_code->clear();
    m_set->last();
    m_form->show();
    // The proposed code is the table's highest plus one, in mask "000000", so 41 gives "000042".
    // It is registered only when the code box is left and the question is confirmed.
    m_code->setText(vx::FormatFloat(QStringLiteral("000000"), parties::HighestCode(m_setup.kind) + 1));
    m_code->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::BitBtn2Click()
{
    if (m_setup.alterarCancels)
        m_form->cancel();
    m_form->box(QString::fromLatin1(m_setup.fields.first().column))->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::Edit1Exit()
{
    // During an insert the code box is disabled and the code is already fixed.
    if (m_inserting)
        return;
    QString text = m_code->text();
    double number = 0;
    const bool isNumber = vx::TryStrToFloat(text, number);
    // With closeOnInvalidCode, text that is not a number closes the screen, and "0" goes on to the
    // lookup by code. Without it, text that is not a number, or zero, resets the box to "0" and
    // keeps the focus.
    if (m_setup.closeOnInvalidCode) {
        if (!isNumber) {
            close();
            return;
        }
    } else if (!isNumber || number == 0) {
        m_code->setText(QStringLiteral("0"));
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto code = registers::WholeCode(text);
    if (!code) {
        // "1,5" or a number beyond the column would reach the database as a failing insert.
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Código inválido: digite um número inteiro."),
                       QStringLiteral("1"));
        m_code->setFocus(Qt::OtherFocusReason);
        m_code->selectAll();
        return;
    }
    QWidget *name = m_form->box(QString::fromLatin1(m_setup.fields.first().column));
    // What was typed in the row being left stays with it, pending, until confirmed.
    m_form->postQuietly();
    if (makeCurrent(*code)) {
        m_code->setText(QString::number(*code));
        name->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The working set may hold a single row: ask the table before offering to register.
    if (parties::CodeExists(m_setup.kind, *code)) {
        // The whole table is read again, keeping pending edits, so the existing row can be made
        // current.
        reload();
        makeCurrent(*code);
        m_code->setText(QString::number(*code));
        name->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Any answer other than "S" clears the box and registers nothing.
    if (ShowMessageBox(QStringLiteral("Cadastra?"), m_setup.notRegistered, QStringLiteral("2")) != QStringLiteral("S")) {
        m_code->clear();
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Another workstation may have registered it while the question was open.
    if (!parties::CodeExists(m_setup.kind, *code))
        parties::InsertCode(m_setup.kind, *code);
    // The newly registered row becomes current, and the focus moves to the name so it can be
    // filled in.
    reload();
    makeCurrent(*code);
    name->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::DBEdit1Exit()
{
    // This does nothing unless the setup asks for it and the form has a row.
    if (!m_setup.stripAccentsFromName || !m_form->hasRow())
        return;
    // The whole value, not what the box shows of a wider older column.
    const QString column = QString::fromLatin1(m_setup.fields.first().column);
    const QString name = m_form->value(column).toString();
    // Only a changed value is written back, so a name without accents does not mark the row as
    // modified.
    const QString plain = StripAccents(name);
    if (plain != name)
        m_form->setValue(column, plain);
}

void PartyScreen::BitBtn7Click()
{
    // In insert mode the button writes the single new row and closes the screen.
    if (m_inserting) {
        confirmInsert();
        return;
    }
    if (m_set->currentRow() < 0) {
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Nenhum %1 escolhido: digite o código e tecle ENTER.").arg(m_setup.noun),
                       QStringLiteral("1"));
        return;
    }
    DBEdit1Exit();
    // When the form refuses to post, nothing is written and the operator stays unchanged.
    if (!m_form->post())
        return;
    // Whoever confirms a row is its last editor, including rows posted earlier and not yet written.
    for (int r = 0; r < m_set->count(); ++r)
        if (r == m_set->currentRow() || m_set->isModified(r))
            m_set->setValue(r, kOperador, CurrentUserName);
    try {
        // Every modified row in the set is written. A refusal shows the reason and leaves the rows
        // pending.
        parties::WritePending(*m_set, m_setup.kind);
    } catch (const vx::DbError &e) {
        ShowMessageBox(QStringLiteral("Atenção"), RefusalMessage(QStringLiteral("As alterações do ") + m_setup.noun, e),
                       QStringLiteral("1"));
        return;
    }
    // The operator label and the count are refreshed only after a successful write.
    m_operator->setText(m_set->text(kOperador));
    showCount();
    if (m_setup.successMessage)
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Comando executado com sucesso"), QStringLiteral("1"));
}

void PartyScreen::BitBtn4Click()
{
    // With keepsConsumer, deletion is refused when either the code box or the current row holds
    // code 1.
    if (m_setup.keepsConsumer
        && (registers::WholeCode(m_code->text()) == 1 || (!m_set->isNull(kCodigo) && m_set->integer(kCodigo) == 1))) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Venda consumidor nao pode ser excluido"),
                       QStringLiteral("1"));
        return;
    }
    // Deletion needs the answer "S" and a current row. The ID is read first, then pending edits
    // are dropped, and the reload keeps the m_only scope.
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"))
            == QStringLiteral("S")
        && m_set->currentRow() >= 0) {
        const int id = m_set->integer(QStringLiteral("ID"));
        m_form->cancel();
        parties::DeleteById(m_setup.kind, id);
        reload(m_only);
    }
    // The code box shows whatever row is current now, in mask "#0".
    m_code->setText(currentCodeText(QStringLiteral("#0")));
    m_code->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::BitBtn5Click()
{
    // Pending edits are dropped so that closing leaves nothing posted.
    m_form->cancel();
    close();
}

void PartyScreen::done(int result)
{
    // SelectedCode takes the current row's code only when the setup asks for it.
    if (m_setup.setsSelectedCodeOnClose)
        SelectedCode = m_set->text(kCodigo);
    QDialog::done(result);
}
