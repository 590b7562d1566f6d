#include "registers/PartyScreen.h"

#include "core/DataScope.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "core/MessageScreen.h"
#include "platform/KeyHandling.h"
#include "platform/Locale.h"
#include "platform/MemTable.h"
#include "platform/Seams.h"
#include "registers/RegisterRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kOperador = QStringLiteral("OPERADOR");

void setLowerCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &t) {
        const QString low = t.toLower();
        if (low != t) {
            const int pos = edit->cursorPosition();
            edit->setText(low);
            edit->setCursorPosition(pos);
        }
    });
}

template <typename T> T *child(QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    Q_ASSERT_X(w, "PartyScreen", qPrintable(name));
    return w;
}

} // namespace

PartyScreen::PartyScreen(const PartySetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup), m_set(new vx::MemTable(this))
{
    m_setup.setupUi(this);
    m_code = child<QLineEdit>(this, QStringLiteral("Edit1"));
    m_operator = child<QLabel>(this, QStringLiteral("DBText1"));
    m_count = findChild<QLabel *>(QStringLiteral("LabelQuant"));
    m_procura = child<QPushButton>(this, QStringLiteral("BitBtn6"));
    m_confirm = child<QPushButton>(this, QStringLiteral("BitBtn7"));
    vx::setUpperCase(m_code);

    for (const PartyField &f : m_setup.fields) {
        auto *box = child<QLineEdit>(this, f.box);
        switch (f.input) {
        case PartyField::Upper:
            vx::setUpperCase(box);
            break;
        case PartyField::Lower:
            setLowerCase(box);
            break;
        case PartyField::Whole:
            box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), box));
            break;
        case PartyField::AsTyped:
            break;
        }
        // Turning letters into capitals rewrites the text, which clears QLineEdit's own modified flag.
        connect(box, &QLineEdit::textEdited, this, [this, i = int(m_boxes.size())] { m_typed[i] = true; });
        m_boxes << box;
        m_typed << false;
    }

    const auto guarded = [](auto f) { return [f] { vx::runGuarded(f); }; };
    const QString names[] = {QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3"),
                             QStringLiteral("BitBtn4"), QStringLiteral("BitBtn5")};
    const QString captions[] = {QStringLiteral("&Novo"), QStringLiteral("&Alterar"), QStringLiteral("&Localizar"),
                                QStringLiteral("&Excluir"), QStringLiteral("&Retornar")};
    const std::function<void()> handlers[] = {[this] { BitBtn1Click(); }, [this] { BitBtn2Click(); },
                                              [this] { BitBtn3Click(); }, [this] { BitBtn4Click(); },
                                              [this] { BitBtn5Click(); }};
    for (int i = 0; i < 5; ++i) {
        auto *b = child<QPushButton>(this, names[i]);
        b->setText(captions[i]);
        connect(b, &QPushButton::clicked, this, guarded(handlers[i]));
    }
    connect(m_confirm, &QPushButton::clicked, this, guarded([this] { BitBtn7Click(); }));

    vx::onEnter(m_code, [this] {
        if (m_setup.codeEnterToProcura)
            m_procura->setFocus(Qt::TabFocusReason);
        else
            m_boxes.first()->setFocus(Qt::TabFocusReason);
    });
    vx::onExit(m_code, [this] { Edit1Exit(); });
    vx::onExit(m_boxes.first(), [this] { DBEdit1Exit(); });
    for (int i = 0; i < m_boxes.size(); ++i) {
        QWidget *next = i + 1 < m_boxes.size() ? static_cast<QWidget *>(m_boxes[i + 1])
                        : m_setup.lastFieldEnterConfirms ? m_confirm
                                                         : nullptr;
        vx::onEnter(m_boxes[i], [next] {
            if (next)
                next->setFocus(Qt::TabFocusReason);
        });
    }

    m_code->setFocus(Qt::OtherFocusReason);

    // FormCreate
    vx::runGuarded([this] {
        load(m_setup.allSql);
        m_code->setText(m_setup.createCodeMask.isEmpty() ? QStringLiteral("0") : currentCodeText(m_setup.createCodeMask));
        showCount();
    });
}

PartyScreen::~PartyScreen() = default;

QLineEdit *PartyScreen::fieldBox(const QString &column) const
{
    for (int i = 0; i < m_setup.fields.size(); ++i)
        if (m_setup.fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return m_boxes[i];
    return nullptr;
}

void PartyScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The lookup opens over the register once it is on screen.
    QTimer::singleShot(0, this, [this] { vx::runGuarded([this] { FormShow(); }); });
}

void PartyScreen::load(const QString &sql)
{
    m_lastSql = sql;
    LoadWorkingSet(*m_set, m_setup.queryName, sql);
    showRow();
}

void PartyScreen::showRow()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(m_set->text(m_setup.fields[i].column));
    m_typed.fill(false);
    m_operator->setText(m_set->text(kOperador));
}

void PartyScreen::postBoxes()
{
    if (m_set->currentRow() < 0)
        return;
    // Only what the user typed: a box never rewrites a value it merely shows.
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (!m_typed[i])
            continue;
        const QString t = m_boxes[i]->text();
        QVariant v;
        if (!t.isEmpty())
            v = m_setup.fields[i].input == PartyField::Whole ? QVariant(t.toInt()) : QVariant(t);
        m_set->setValue(m_setup.fields[i].column, v);
        m_typed[i] = false;
    }
}

void PartyScreen::focusName() { m_boxes.first()->setFocus(Qt::OtherFocusReason); }

void PartyScreen::showCount()
{
    if (m_setup.countLine && m_count)
        m_count->setText(QStringLiteral("Quant Clientes.: ") + QString::number(m_set->count()));
}

QString PartyScreen::currentCodeText(const QString &mask) const
{
    return vx::FormatFloat(mask, m_set->integer(kCodigo));
}

bool PartyScreen::makeCurrent(int code)
{
    if (!m_set->locate(kCodigo, code))
        return false;
    showRow();
    return true;
}

void PartyScreen::FormShow()
{
    BitBtn3Click();
    m_code->setText(currentCodeText(m_setup.lookupCodeMask));
}

void PartyScreen::BitBtn3Click()
{
    showRow();
    auto lookup = m_setup.lookup(this);
    OpenModalScreen(*lookup);
    lookup.reset();
    // An empty list returns no code: the register keeps what it showed.
    const auto code = registers::WholeCode(SelectedCode);
    if (!code) {
        m_code->setText(currentCodeText(m_setup.lookupCodeMask));
        return;
    }
    load(m_setup.oneSql + IntToSqlText(*code));
    if (makeCurrent(*code))
        m_code->setText(currentCodeText(m_setup.lookupCodeMask));
    else
        m_code->clear();
}

void PartyScreen::BitBtn1Click()
{
    showRow();
    m_code->clear();
    m_set->last();
    showRow();
    m_code->setText(vx::FormatFloat(QStringLiteral("000000"), registers::HighestCode(m_setup.table) + 1));
    m_code->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::BitBtn2Click()
{
    if (m_setup.alterarCancels)
        showRow();
    focusName();
}

void PartyScreen::Edit1Exit()
{
    QString text = m_code->text();
    double number = 0;
    const bool isNumber = vx::TryStrToFloat(text, number);
    if (m_setup.closeOnInvalidCode) {
        if (!isNumber) {
            close();
            return;
        }
    } else {
        if (!isNumber || number == 0) {
            m_code->setText(QStringLiteral("0"));
            m_code->setFocus(Qt::OtherFocusReason);
            return;
        }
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

    postBoxes();
    if (makeCurrent(*code)) {
        m_code->setText(QString::number(*code));
        focusName();
        return;
    }
    // The working set may hold a single row: ask the table before offering to register.
    if (registers::CodeExists(m_setup.table, *code)) {
        load(m_setup.allSql);
        makeCurrent(*code);
        m_code->setText(QString::number(*code));
        focusName();
        return;
    }
    if (ShowMessageBox(QStringLiteral("Cadastra?"), m_setup.notRegistered, QStringLiteral("2")) != QStringLiteral("S")) {
        m_code->clear();
        m_code->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Another workstation may have registered it while the question was open.
    if (!registers::CodeExists(m_setup.table, *code))
        registers::InsertPartyCode(m_setup.table, m_setup.generator, *code);
    load(m_setup.allSql);
    makeCurrent(*code);
    focusName();
}

void PartyScreen::DBEdit1Exit()
{
    if (!m_setup.stripAccentsFromName)
        return;
    QLineEdit *name = m_boxes.first();
    if (m_typed[0]) {
        const QString plain = StripAccents(name->text());
        if (plain != name->text())
            name->setText(plain);
        return;
    }
    // Untouched, the box may show only part of a wider older column: clean the row's own value.
    const QString stored = m_set->text(m_setup.fields.first().column);
    const QString plain = StripAccents(stored);
    if (m_set->currentRow() >= 0 && plain != stored) {
        m_set->setValue(m_setup.fields.first().column, plain);
        name->setText(plain);
    }
}

void PartyScreen::BitBtn7Click()
{
    if (m_set->currentRow() < 0) {
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Nenhum %1 escolhido: digite o código e tecle ENTER.").arg(m_setup.noun),
                       QStringLiteral("1"));
        return;
    }
    DBEdit1Exit();
    postBoxes();
    // Whoever confirms a row is its last editor, including rows posted earlier and not yet written.
    for (int r = 0; r < m_set->count(); ++r)
        if (r == m_set->currentRow() || m_set->isModified(r))
            m_set->setValue(r, kOperador, CurrentUserName);
    try {
        WritePendingRows(*m_set, m_setup.table);
    } catch (const vx::DbError &e) {
        ShowMessageBox(QStringLiteral("Atenção"),
                       RefusalMessage(QStringLiteral("As alterações do ") + m_setup.noun, e),
                       QStringLiteral("1"));
        return;
    }
    m_operator->setText(m_set->text(kOperador));
    showCount();
    if (m_setup.successMessage)
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Comando executado com sucesso"), QStringLiteral("1"));
}

void PartyScreen::BitBtn4Click()
{
    if (m_setup.keepsConsumer
        && (registers::WholeCode(m_code->text()) == 1 || (!m_set->isNull(kCodigo) && m_set->integer(kCodigo) == 1))) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Venda consumidor nao pode ser excluido"),
                       QStringLiteral("1"));
        return;
    }
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), QStringLiteral("2"))
            == QStringLiteral("S")
        && m_set->currentRow() >= 0) {
        const int id = m_set->integer(QStringLiteral("ID"));
        showRow();
        registers::DeleteById(m_setup.table, id);
        load(m_lastSql);
    }
    m_code->setText(currentCodeText(QStringLiteral("#0")));
    m_code->setFocus(Qt::OtherFocusReason);
}

void PartyScreen::BitBtn5Click()
{
    showRow();
    close();
}

void PartyScreen::done(int result)
{
    if (m_setup.setsSelectedCodeOnClose)
        SelectedCode = m_set->text(kCodigo);
    QDialog::done(result);
}
