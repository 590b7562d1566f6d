#include "registers/ProductScreen.h"
#include "ui_ProductScreen.h"

#include "core/Audit.h"
#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "core/MessageScreen.h"
#include "platform/Errors.h"
#include "platform/KeyHandling.h"
#include "platform/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/MemTable.h"
#include "platform/Seams.h"
#include "registers/InitialStockScreen.h"
#include "registers/ProductLookup.h"
#include "registers/ProductRules.h"
#include "stock/LedgerRules.h"

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QPixmap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QValidator>

namespace {

const QString kTitle = QStringLiteral("Atenção");
const QString kNotice = QStringLiteral("1");
const QString kQuestion = QStringLiteral("2");

QString col(const char *name) { return QString::fromLatin1(name); }

// Letters never get into a number box, typed or pasted. Where the system turns a typed "."
// into ",", the validator does it; elsewhere a point stays visible and is refused when the box
// is left, since "1.500" may mean fifteen hundred or one and a half.
class NumberValidator : public QValidator {
public:
    NumberValidator(bool dotToComma, QObject *parent) : QValidator(parent), m_dotToComma(dotToComma) {}
    State validate(QString &input, int &) const override
    {
        if (m_dotToComma)
            input.replace(u'.', vx::DecimalSeparator);
        static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9.,]*$"));
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    bool m_dotToComma;
};

bool isWindowChange(Qt::FocusReason r) { return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason; }

// The database's words are kept for support; the user reads first what happened, in Portuguese.
QString refusalText(const QString &code, const vx::DbError &e)
{
    const QString raw = e.message().simplified();
    const QString low = raw.toLower();
    QString why;
    if (low.contains(QStringLiteral("truncation")))
        why = QStringLiteral("Um dos campos tem mais caracteres do que o permitido.");
    else if (low.contains(QStringLiteral("validation error")) || low.contains(QStringLiteral("check")))
        why = QStringLiteral("Um dos valores não é aceito pelo banco de dados.");
    else if (low.contains(QStringLiteral("conversion error")) || low.contains(QStringLiteral("overflow")))
        why = QStringLiteral("Um dos campos tem um valor inválido.");
    else if (low.contains(QStringLiteral("lock conflict")) || low.contains(QStringLiteral("deadlock"))
             || low.contains(QStringLiteral("update conflict")))
        why = QStringLiteral("O produto está sendo alterado em outra estação. Tente novamente.");
    else if (low.contains(QStringLiteral("connection")) || low.contains(QStringLiteral("network")))
        why = QStringLiteral("A conexão com o banco de dados falhou.");
    else
        why = QStringLiteral("O banco de dados recusou a gravação.");
    return QStringLiteral("As alterações do produto %1 não foram gravadas.\n%2\n"
                          "Os valores digitados foram mantidos: corrija e confirme novamente.\n"
                          "Mensagem do banco de dados: %3")
        .arg(code, why, raw);
}

} // namespace

// ---------------------------------------------------------------- FormCreate

TFormProd::TFormProd(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormProd>()), m_set(new vx::MemTable(this))
{
    ui->setupUi(this);
    vx::installEnterAsTab(this);
    vx::setUpperCase(ui->Edit1);
    ui->BitBtn3->setEnabled(false);

    ui->DBGrid1->setModel(m_set);
    connect(m_set, &vx::MemTable::currentRowChanged, this, [this] {
        syncGridToCurrent();
        showRowInBoxes();
    });
    connect(ui->DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing)
                    vx::runGuarded([this, current] { gridRowChosen(current.row()); });
            });

    // The exit handler is installed before the filter that notes why the box lost the focus:
    // filters run newest first, so the reason is known when the handler runs.
    vx::onExit(ui->Edit1, [this] { Edit1Exit(); });
    ui->Edit1->installEventFilter(this);
    ui->BitBtn3->installEventFilter(this);

    const auto guarded = [this](QPushButton *b, void (TFormProd::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, b, handler] {
            vx::runGuarded([this, b, handler] {
                takeFocusFor(b);
                if (!m_closed)
                    (this->*handler)();
            });
        });
    };
    guarded(ui->BitBtn1, &TFormProd::BitBtn1Click);
    guarded(ui->BitBtn2, &TFormProd::BitBtn2Click);
    guarded(ui->BitBtn3, &TFormProd::BitBtn3Click);
    guarded(ui->BitBtn4, &TFormProd::BitBtn4Click);
    guarded(ui->BitBtn5, &TFormProd::BitBtn5Click);
    guarded(ui->BitBtn6, &TFormProd::BitBtn6Click);
    guarded(ui->BitBtn7, &TFormProd::BitBtn7Click);
    guarded(ui->BitBtn8, &TFormProd::BitBtn8Click);
    connect(ui->NavFirst, &QToolButton::clicked, this, [this] { navigate(&TFormProd::moveFirst); });
    connect(ui->NavPrior, &QToolButton::clicked, this, [this] { navigate(&TFormProd::movePrior); });
    connect(ui->NavNext, &QToolButton::clicked, this, [this] { navigate(&TFormProd::moveNext); });
    connect(ui->NavLast, &QToolButton::clicked, this, [this] { navigate(&TFormProd::moveLast); });

    vx::runGuarded([this] {
        loadLists();
        InitialStockDate = vx::DateTimeToStr(vx::now());
        setTooltipsAndCaptions();
        m_widths = products::TextColumnWidths();
        ui->Edit1->setMaxLength(m_widths.value(col("CODIGO"), 14));
        bindBoxes();
        loadWorkingSet();
        ui->Edit1->setText(currentCode().trimmed());
        showAverageCost();
        showCount(QStringLiteral("select Count(*) as tg from produtos"), QStringLiteral("tg"));
        showMargin();
        photoDisplay();
    });
}

TFormProd::~TFormProd() = default;

QLineEdit *TFormProd::codeBox() const { return ui->Edit1; }

void TFormProd::loadLists()
{
    NamedQuery &groups = ExecNamedQuery(QStringLiteral("Tipos"), QStringLiteral("select * from tipos order by codigo"),
                                        QStringLiteral("open"));
    for (; !groups.eof(); groups.next())
        ui->DBLookupComboBox1->addItem(groups.text(QStringLiteral("NOME")), groups.text(QStringLiteral("CODIGO")));
    groups.close();
    NamedQuery &suppliers = ExecNamedQuery(QStringLiteral("fornecedor"),
                                           QStringLiteral("select * from fornecedor order by codigo"), QStringLiteral("open"));
    for (; !suppliers.eof(); suppliers.next())
        ui->DBLookupComboBox2->addItem(suppliers.text(QStringLiteral("NOME")),
                                       suppliers.isNull(QStringLiteral("CODIGO")) ? QVariant()
                                                                                   : QVariant(suppliers.integer(QStringLiteral("CODIGO"))));
    suppliers.close();
}

void TFormProd::setTooltipsAndCaptions()
{
    const QChar q = u'"';
    ui->Edit1->setToolTip(QStringList{QStringLiteral("Digitar o codigo do produto e teclar ENTER"),
                                      QStringLiteral("para CADASTRAR novo produto utilize a tecla novo"),
                                      QStringLiteral("o sistema criará seguencialmente o proximo codigo"),
                                      QStringLiteral("se não sabe o codigo do produto pode-se usar o botão"),
                                      q + QStringLiteral("Localizar") + q
                                          + QStringLiteral(", a busca será feira atraves do nome do produto"),
                                      QStringLiteral("ou parte do nome")}
                              .join(u'\n'));
    ui->DBEdit2->setToolTip(QStringLiteral("Nome do produto ") + q
                            + QStringLiteral("tente abreviar para que caiba no espaço (40 Caracteres)"));
    ui->DBEdit7->setToolTip(QStringLiteral("Informar a Unidade ") + q + QStringLiteral("EX: PC, KG, MT UN....") + q);
    ui->DBEdit17->setToolTip(QStringLiteral("Custo do produto, ") + q
                             + QStringLiteral("só usar a virgula para separar centavos") + q);
    ui->DBEdit18->setToolTip(QStringLiteral("Valor de venda do produto, ") + q
                             + QStringLiteral("só usar a virgula para separar centavos") + q);
    ui->DBEdit8->setToolTip(QStringList{QStringLiteral("Informar a quantidade minima que"),
                                        QStringLiteral("deve haver no estoque deste produto"),
                                        QStringLiteral("informação necessaria para que o sistema "),
                                        QStringLiteral("possa atraves de relatorio solicitar reposição")}
                                .join(u'\n'));
    ui->DBEdit11->setToolTip(QStringList{QStringLiteral("Informe aqui a localização"),
                                         QStringLiteral("do produto no seu estoque"),
                                         QStringLiteral("Ex:  A-001  (Estante A Prateleira 001)")}
                                 .join(u'\n'));
    ui->BitBtn3->setToolTip(QStringList{QStringLiteral("Esse comando é utilizado para clonar"),
                                        QStringLiteral("os dados de outro registro"),
                                        QStringLiteral("evitando a necessidade de redigita-lo")}
                                .join(u'\n'));
    ui->BitBtn2->setText(QStringLiteral("&Novo"));
    ui->BitBtn5->setText(QStringLiteral("&Excluir"));
    ui->BitBtn4->setText(QStringLiteral("&Loc p/Nome"));
    ui->BitBtn6->setText(QStringLiteral("&Retornar"));
    ui->BitBtn1->setText(QStringLiteral("Novo numeração\n&Automatico"));
}

void TFormProd::bindBoxes()
{
    m_bindings = {
        {ui->DBEdit1, col("REFERENCIA"), Kind::Text, true, false, {}, QStringLiteral("Referencia")},
        {ui->DBEdit2, col("NOME"), Kind::Text, true, false, {}, QStringLiteral("Produto")},
        {ui->DBEdit3, col("EXTENDIDA"), Kind::Text, false, false, {}, QStringLiteral("Descrição")},
        {ui->DBEdit4, col("MEMO"), Kind::Text, true, false, {}, QStringLiteral("Obs")},
        {ui->DBEdit5, col("COR"), Kind::Text, true, false, {}, QStringLiteral("Cor")},
        {ui->DBEdit6, col("NCM"), Kind::Text, false, false, {}, QStringLiteral("NCM")},
        {ui->DBEdit7, col("UNIDADE"), Kind::Text, true, true, {}, QStringLiteral("Unidade")},
        {ui->DBEdit8, col("MINIMO"), Kind::Number, false, false, {}, QStringLiteral("Est.Min")},
        {ui->DBEdit9, col("MAXIMO"), Kind::Number, false, false, {}, QStringLiteral("Est.Max")},
        {ui->DBEdit10, col("IMPFISCAL"), Kind::Text, false, false, {}, QStringLiteral("ICMS I/Fiscal")},
        {ui->DBEdit11, col("LOCACAO"), Kind::Text, true, false, {}, QStringLiteral("Localização")},
        {ui->DBEdit12, col("COR"), Kind::Text, true, false, {}, QStringLiteral("Serie")},
        {ui->DBEdit13, col("IPI"), Kind::Number, false, false, {}, QStringLiteral("Aliq IPI %")},
        {ui->DBEdit14, col("GARANTIA"), Kind::Text, true, false, {}, QStringLiteral("Marca")},
        {ui->DBEdit15, col("VALIDADE"), Kind::Date, false, false, {}, QStringLiteral("Validade")},
        {ui->DBEdit16, col("NUMERO"), Kind::Text, true, false, {}, QStringLiteral("Num/Tamanho")},
        {ui->DBEdit17, col("CUSTO"), Kind::Number, false, true, QStringLiteral("0.00"), QStringLiteral("Custo")},
        {ui->DBEdit18, col("VALOR"), Kind::Number, false, true, QStringLiteral("0.00"), QStringLiteral("Venda")},
    };
    for (const Binding &b : m_bindings) {
        QLineEdit *box = b.box;
        const QString column = b.column;
        if (b.kind == Kind::Text) {
            // A box never holds more than its column: what is cut is seen while typing.
            if (m_widths.contains(column))
                box->setMaxLength(m_widths.value(column));
            const bool upper = b.upper, dot = b.dotToComma;
            connect(box, &QLineEdit::textEdited, this, [this, box, column, upper, dot](const QString &typed) {
                QString t = upper ? typed.toUpper() : typed;
                if (dot)
                    t.replace(u'.', vx::DecimalSeparator);
                if (t != typed) {
                    const int pos = box->cursorPosition();
                    box->setText(t);
                    box->setCursorPosition(pos);
                }
                vx::runGuarded([&] { writeField(column, t.isEmpty() ? QVariant() : QVariant(t), box); });
            });
        } else {
            if (b.kind == Kind::Number)
                box->setValidator(new NumberValidator(b.dotToComma, box));
            vx::onExit(box, [this, box] {
                // Left for a command or the grid, the action itself reports a value it cannot
                // take; reporting here as well would say it twice.
                QWidget *to = QApplication::focusWidget();
                const bool toAction = to == ui->DBGrid1 || (qobject_cast<QPushButton *>(to) && isAncestorOf(to));
                if (const Binding *bb = bindingOf(box))
                    commitBox(*bb, !toAction);
            });
        }
    }
    connect(ui->DBLookupComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fillingBoxes && i >= 0)
            vx::runGuarded([&] { writeField(col("CLASSE"), ui->DBLookupComboBox1->itemData(i)); });
    });
    connect(ui->DBLookupComboBox2, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_fillingBoxes && i >= 0)
            vx::runGuarded([&] { writeField(col("FORNECEDOR"), ui->DBLookupComboBox2->itemData(i)); });
    });
}

// ---------------------------------------------------------------- working set

void TFormProd::loadWorkingSet()
{
    const QString sql = QStringLiteral("Select * from Produtos order by codigo");
    // The statement stays in the shared query; the rows are held here, so the query is left
    // closed and no transaction stays open while the screen is.
    ExecNamedQuery(QStringLiteral("produtos"), sql, QString());
    m_syncing = true;
    try {
        m_set->load(DataModule().database(), sql);
    } catch (...) {
        m_syncing = false;
        throw;
    }
    const int code = m_set->columnIndex(col("CODIGO"));
    const int name = m_set->columnIndex(col("NOME"));
    for (int c = 0; c < m_set->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, c != code && c != name);
    if (code >= 0)
        ui->DBGrid1->setColumnWidth(code, 110);
    m_syncing = false;
    syncGridToCurrent();
    showRowInBoxes();
}

void TFormProd::reloadWorkingSet(std::optional<int> keepId)
{
    // Edits not yet confirmed survive a re-read; only the columns the user changed are put back,
    // so what another workstation wrote to the others is not overwritten.
    struct Pending {
        int id;
        QHash<QString, QVariant> values;
    };
    QVector<Pending> pending;
    for (int r = 0; r < m_set->count(); ++r) {
        if (!m_set->isModified(r))
            continue;
        const int id = m_set->value(r, col("ID")).toInt();
        Pending p{id, {}};
        for (const QString &c : m_edits.value(id))
            p.values.insert(c, m_set->value(r, c));
        pending << p;
    }
    loadWorkingSet();
    m_edits.clear();
    QHash<int, int> rowOfId;
    for (int r = 0; r < m_set->count(); ++r)
        rowOfId.insert(m_set->value(r, col("ID")).toInt(), r);
    for (const Pending &p : pending) {
        const auto it = rowOfId.constFind(p.id);
        if (it == rowOfId.constEnd())
            continue;
        for (auto v = p.values.cbegin(); v != p.values.cend(); ++v) {
            m_set->setValue(*it, v.key(), v.value());
            m_edits[p.id].insert(v.key());
        }
    }
    if (keepId && rowOfId.contains(*keepId))
        m_set->setCurrentRow(rowOfId.value(*keepId));
    showRowInBoxes();
}

void TFormProd::syncGridToCurrent()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int row = m_set->currentRow();
    const int code = m_set->columnIndex(col("CODIGO"));
    if (row >= 0 && code >= 0) {
        const QModelIndex idx = m_set->index(row, code);
        ui->DBGrid1->setCurrentIndex(idx);
        ui->DBGrid1->scrollTo(idx);
    } else {
        ui->DBGrid1->clearSelection();
    }
    m_syncing = false;
}

void TFormProd::gridRowChosen(int row)
{
    if (row < 0 || row == m_set->currentRow())
        return;
    if (!flushEditors()) {
        syncGridToCurrent();
        return;
    }
    m_set->setCurrentRow(row);
    showCurrentProduct();
}

void TFormProd::navigate(void (TFormProd::*move)())
{
    vx::runGuarded([this, move] {
        if (!flushEditors())
            return;
        (this->*move)();
        showCurrentProduct();
    });
}

void TFormProd::moveFirst() { m_set->first(); }
void TFormProd::movePrior() { m_set->prior(); }
void TFormProd::moveNext() { m_set->next(); }
void TFormProd::moveLast() { m_set->last(); }

bool TFormProd::hasCurrentRow() const { return m_set->currentRow() >= 0; }
QString TFormProd::currentCode() const { return hasCurrentRow() ? m_set->text(col("CODIGO")) : QString(); }
int TFormProd::currentId() const { return m_set->integer(col("ID")); }

void TFormProd::positionOn(const QString &code) { m_set->locate(col("CODIGO"), code); }

// ---------------------------------------------------------------- boxes

const TFormProd::Binding *TFormProd::bindingOf(QObject *box) const
{
    for (const Binding &b : m_bindings)
        if (b.box == box)
            return &b;
    return nullptr;
}

QString TFormProd::boxText(const Binding &b) const
{
    if (!hasCurrentRow() || m_set->isNull(b.column))
        return {};
    switch (b.kind) {
    case Kind::Number: {
        const double v = m_set->number(b.column);
        return b.format.isEmpty() ? vx::FloatToStr(v) : vx::FormatFloat(b.format, v);
    }
    case Kind::Date:
        return vx::DateToStr(m_set->value(b.column).toDate());
    case Kind::Text:
        break;
    }
    return m_set->text(b.column);
}

void TFormProd::showRowInBoxes()
{
    m_fillingBoxes = true;
    const bool any = hasCurrentRow();
    for (const Binding &b : m_bindings) {
        // Read-only rather than disabled: the boxes still take the focus the screen gives them.
        if (b.kind == Kind::Date)
            static_cast<vx::MaskEdit *>(b.box)->setMaskedText(boxText(b));
        else
            b.box->setText(boxText(b));
    }
    for (const Binding &b : m_bindings)
        b.box->setReadOnly(!any);
    const QString group = any ? m_set->text(col("CLASSE")).trimmed() : QString();
    ui->DBLookupComboBox1->setCurrentIndex(group.isEmpty() ? -1 : ui->DBLookupComboBox1->findData(group));
    const QVariant supplier = any ? m_set->value(col("FORNECEDOR")) : QVariant();
    ui->DBLookupComboBox2->setCurrentIndex(supplier.isNull() ? -1 : ui->DBLookupComboBox2->findData(supplier.toInt()));
    ui->DBLookupComboBox1->setEnabled(any);
    ui->DBLookupComboBox2->setEnabled(any);
    m_fillingBoxes = false;
}

void TFormProd::writeField(const QString &column, const QVariant &value, QLineEdit *from)
{
    if (!hasCurrentRow())
        return;
    const QVariant before = m_set->value(column);
    m_set->setValue(column, value);
    const QVariant after = m_set->value(column);
    if (before.isNull() != after.isNull() || before != after)
        m_edits[currentId()].insert(column.toUpper());
    // "Cor" and "Serie" are one column: both boxes show what either receives.
    for (const Binding &b : m_bindings)
        if (b.column == column && b.box != from && b.kind == Kind::Text)
            b.box->setText(value.toString());
    if (column == col("CUSTO") || column == col("VALOR"))
        showMargin();
}

bool TFormProd::commitBox(const Binding &b, bool report)
{
    if (!b.box->isModified() || !hasCurrentRow())
        return true;
    QVariant value;
    if (b.kind == Kind::Number) {
        const QString t = b.box->text().trimmed();
        double v = 0;
        if (!t.isEmpty()) {
            if (!vx::TryStrToFloat(t, v)) {
                if (report)
                    reportInvalid(b);
                return false;
            }
            value = v;
        }
    } else if (b.kind == Kind::Date) {
        const QString t = static_cast<vx::MaskEdit *>(b.box)->maskedText();
        QDate d;
        QString digits = t;
        digits.remove(u' ').remove(vx::DateSeparator);
        if (!digits.isEmpty()) {
            if (!vx::TryStrToDate(t, d)) {
                if (report)
                    reportInvalid(b);
                return false;
            }
            value = d;
        }
    }
    writeField(b.column, value, b.box);
    b.box->setModified(false);
    // Shown again as the column shows it ("6,2" becomes "6,20" in a money box).
    if (b.kind == Kind::Date)
        static_cast<vx::MaskEdit *>(b.box)->setMaskedText(boxText(b));
    else
        b.box->setText(boxText(b));
    return true;
}

void TFormProd::reportInvalid(const Binding &b)
{
    const QString typed = b.kind == Kind::Date ? static_cast<vx::MaskEdit *>(b.box)->maskedText() : b.box->text();
    const QString text = b.kind == Kind::Date
                             ? QStringLiteral("A data \"%1\" digitada em %2 não é válida.\nDigite a data como dd/mm/aa.")
                                   .arg(typed, b.caption)
                             : QStringLiteral("O valor \"%1\" digitado em %2 não é um número.").arg(typed, b.caption);
    ShowMessageBox(kTitle, text, kNotice);
    b.box->setFocus(Qt::OtherFocusReason);
}

bool TFormProd::flushEditors()
{
    for (const Binding &b : m_bindings)
        if (b.kind != Kind::Text && !commitBox(b, true))
            return false;
    return true;
}

void TFormProd::revertInvalidEditors()
{
    for (const Binding &b : m_bindings) {
        if (b.kind == Kind::Text || !b.box->isModified())
            continue;
        if (!commitBox(b, false)) {
            if (b.kind == Kind::Date)
                static_cast<vx::MaskEdit *>(b.box)->setMaskedText(boxText(b));
            else
                b.box->setText(boxText(b));
        }
    }
}

// ---------------------------------------------------------------- displays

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
    ui->LabelMedio->setText(products::AverageCostText(hasCurrentRow() ? m_set->number(col("MEDIO")) : 0.0));
}

void TFormProd::showMargin()
{
    ui->LabelMargem->setText(hasCurrentRow() ? products::MarginText(m_set->number(col("VALOR")), m_set->number(col("CUSTO")))
                                             : QStringLiteral("0.0%"));
}

void TFormProd::showCount(const QString &sql, const QString &column)
{
    ui->LabelCount->setText(products::CountText(products::ProductCount(sql, column)));
}

void TFormProd::photoDisplay()
{
    ui->Image1->clear();
    const QString code = currentCode().trimmed();
    ui->Edit1->setText(code);
    const QString file = products::PhotoFile(code);
    QPixmap photo;
    if (!file.isEmpty() && photo.load(file))
        ui->Image1->setPixmap(photo);
}

void TFormProd::showStockFigure()
{
    ui->LabelEstoque->setText(products::StockText(ledger::AllTimeBalance(currentCode())));
}

void TFormProd::stockDisplay()
{
    ui->Edit1->setText(products::NormaliseCode(ui->Edit1->text()));
    showStockFigure();
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- code box

bool TFormProd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (watched == ui->Edit1 && event->type() == QEvent::FocusOut) {
            m_codeExitReason = reason;
        } else if (watched == ui->Edit1 && !isWindowChange(reason)) {
            vx::runGuarded([this] { Edit1Enter(); });
        } else if (watched == ui->BitBtn3 && event->type() == QEvent::FocusOut && !isWindowChange(reason)) {
            // Leaving the clone command's area ends the chance to clone.
            ui->BitBtn3->setEnabled(false);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormProd::Edit1Enter()
{
    showCount(QStringLiteral("select count(*) as treg from produtos"), QStringLiteral("treg"));
    ui->BitBtn3->setEnabled(false);
}

void TFormProd::Edit1Exit()
{
    ui->Edit1->setText(ui->Edit1->text().trimmed());
    if (ui->Edit1->text().isEmpty()) {
        // Only the user leaves an empty box to close the screen; the screen's own focus moves
        // (the stock display's) do not, so a notice such as automatic numbering's keeps it open.
        if (m_codeExitReason == Qt::OtherFocusReason)
            return;
        done(QDialog::Rejected);
    } else {
        const QString code = products::NormaliseCode(ui->Edit1->text());
        ui->Edit1->setText(code);
        m_created = QStringLiteral("N");
        bool found = m_set->locate(col("CODIGO"), code);
        if (!found && products::CodeExists(code)) {
            // Created at another workstation since the set was read: show it, never a twin.
            reloadWorkingSet();
            found = m_set->locate(col("CODIGO"), code);
        }
        if (found) {
            showAverageCost();
            showMargin();
        } else if (ShowMessageBox(kTitle, QStringLiteral("Produto nao Localizado, Cadastra?"), kQuestion)
                   == QStringLiteral("S")) {
            m_created = QStringLiteral("S");
            if (!products::InsertCode(code))
                m_created = QStringLiteral("N");
            reloadWorkingSet();
            m_set->locate(col("CODIGO"), code);
            showAverageCost();
            showMargin();
            ui->BitBtn3->setEnabled(m_created == QStringLiteral("S"));
            ui->DBEdit1->setFocus(Qt::OtherFocusReason);
        } else {
            ui->LabelMargem->setText(QStringLiteral("0.0%"));
            ui->Edit1->setText(currentCode().trimmed());
            showMargin();
            ui->Edit1->setFocus(Qt::OtherFocusReason);
        }
    }
    ui->Edit1->setText(currentCode().trimmed());
    photoDisplay();
    stockDisplay();
}

// ---------------------------------------------------------------- commands

void TFormProd::takeFocusFor(QPushButton *button)
{
    // A command run from its shortcut leaves the box being typed in, as a click does, so the
    // box's exit rules run before the command.
    if (button->isVisible() && !button->hasFocus() && focusWidget() && focusWidget() != button)
        button->setFocus(Qt::ShortcutFocusReason);
}

void TFormProd::BitBtn1Click()
{
    if (!flushEditors())
        return;
    ui->LabelMedio->clear();
    ui->Edit1->clear();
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
    if (!flushEditors())
        return;
    ui->LabelMedio->clear();
    ui->Edit1->clear();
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
    const QString source = products::NormaliseCode(ask.textValue().toUpper());
    if (source.isEmpty() || !hasCurrentRow())
        return;
    int from = -1;
    for (int r = 0; r < m_set->count() && from < 0; ++r)
        if (m_set->value(r, col("CODIGO")).toString() == source)
            from = r;
    if (from < 0) {
        ShowMessageBox(kTitle, QStringLiteral("Produto não Localizado"), kNotice);
        return;
    }
    if (from == m_set->currentRow())
        return;
    // Every field of the screen but the code; the average cost is the new product's own.
    static const char *const copied[] = {"REFERENCIA", "CLASSE",    "NOME",     "EXTENDIDA", "MEMO",   "COR",    "NCM",
                                         "UNIDADE",    "MINIMO",    "FORNECEDOR", "MAXIMO",  "IMPFISCAL", "LOCACAO",
                                         "IPI",        "GARANTIA",  "VALIDADE", "NUMERO",    "CUSTO",  "VALOR"};
    for (const char *c : copied)
        writeField(col(c), m_set->value(from, col(c)));
    showRowInBoxes();
    showMargin();
    ui->DBEdit1->setFocus(Qt::OtherFocusReason);
}

void TFormProd::BitBtn4Click()
{
    ui->BitBtn3->setEnabled(false);
    revertInvalidEditors();
    TFormLcPro lookup(this);
    OpenModalScreen(lookup);
    m_set->locate(col("CODIGO"), SelectedCode);
    showCurrentProduct();
}

void TFormProd::BitBtn5Click()
{
    if (ShowMessageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja Excluir Este Registro ?"), kQuestion)
            == QStringLiteral("S")
        && hasCurrentRow()) {
        const int id = currentId();
        products::DeleteProduct(id, currentCode());
        m_edits.remove(id);
        reloadWorkingSet();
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
    const QString chosen = choose.selectedFiles().first();
    const QString code = ui->Edit1->text().trimmed();
    const QString file = products::PhotoFile(code);
    if (file.isEmpty()) {
        ShowMessageBox(kTitle,
                       QStringLiteral("O codigo \"%1\" não pode ser usado como nome de arquivo da foto.").arg(code),
                       kNotice);
        return;
    }
    // The new picture is read before the old photo is touched: a file that is not a picture
    // leaves the stored photo as it was.
    const QImage picture(chosen);
    if (picture.isNull()) {
        ShowMessageBox(kTitle, QStringLiteral("Não foi possível abrir a imagem \"%1\".").arg(chosen), kNotice);
        return;
    }
    const QSize size = products::PhotoSize(picture.width(), picture.height());
    const QImage photo = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    ui->Image1->setPixmap(QPixmap::fromImage(photo));
    // Written beside the old file and put in its place only when complete.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || !photo.save(&out, "JPG") || !out.commit())
        ShowMessageBox(kTitle, QStringLiteral("Não foi possível gravar a foto em \"%1\".").arg(file), kNotice);
}

void TFormProd::BitBtn8Click()
{
    if (ui->Edit1->text().trimmed().isEmpty()) {
        ShowMessageBox(kTitle, QStringLiteral("|      Falta informar o codigo do produto.        |"), kNotice);
        return;
    }
    if (!flushEditors())
        return;

    // A product deleted at another workstation cannot take the changes; an UPDATE would
    // succeed on no row and the changes would vanish unseen.
    QStringList gone;
    for (int r = 0; r < m_set->count(); ++r) {
        if (!m_set->isModified(r))
            continue;
        const int id = m_set->value(r, col("ID")).toInt();
        if (products::ProductCount(QStringLiteral("select count(*) as tg from produtos where id = ") + IntToSqlText(id),
                                   QStringLiteral("tg"))
            == 0)
            gone << m_set->value(r, col("CODIGO")).toString();
    }
    if (!gone.isEmpty()) {
        ShowMessageBox(kTitle,
                       QStringLiteral("O produto %1 foi excluído em outra estação.\n"
                                      "As alterações feitas nele não podem ser gravadas e foram descartadas.\n"
                                      "Nada foi gravado: confira os dados e confirme novamente.")
                           .arg(gone.join(QStringLiteral(", "))),
                       kNotice);
        reloadWorkingSet(hasCurrentRow() ? std::optional<int>(currentId()) : std::nullopt);
        return;
    }

    const QString notedId = hasCurrentRow() ? m_set->text(col("ID")) : QString();
    try {
        m_set->applyUpdates(DataModule().database(), QStringLiteral("PRODUTOS"));
    } catch (const vx::DbError &e) {
        QString code = currentCode();
        for (int r = 0; r < m_set->count(); ++r)
            if (m_set->isModified(r)) {
                code = m_set->value(r, col("CODIGO")).toString();
                break;
            }
        ShowMessageBox(kTitle, refusalText(code, e), kNotice);
        return;
    }
    m_edits.clear();
    if (notedId.isEmpty()) {
        reloadWorkingSet();
        m_set->last();
    }
    // The screen stays on the product just confirmed.
    reloadWorkingSet(hasCurrentRow() ? std::optional<int>(currentId()) : std::nullopt);
    ui->BitBtn3->setEnabled(false);
    WriteAuditLine(QStringLiteral("Alt/Cad Produto"));
    const QString code = ui->Edit1->text();
    if (m_created == QStringLiteral("S"))
        openInitialStock(code);
    else
        ui->Edit1->setFocus(Qt::OtherFocusReason);
    if (products::LedgerLineCount(code) == 0)
        openInitialStock(code);
    m_created = QStringLiteral("N");
}

void TFormProd::openInitialStock(const QString &code)
{
    SelectedCode = code;
    TFormEstIni initial([this](const QString &c) { positionOn(c); }, this);
    OpenModalScreen(initial);
    // The line just posted is part of the stock shown.
    showStockFigure();
}

// ---------------------------------------------------------------- FormShow / FormClose

void TFormProd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    vx::runGuarded([this] {
        TFormLcPro lookup(this);
        OpenModalScreen(lookup);
        m_set->locate(col("CODIGO"), SelectedCode);
        showCurrentProduct();
    });
}

void TFormProd::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        CloseSharedQueries();
    }
    QDialog::done(result);
}
