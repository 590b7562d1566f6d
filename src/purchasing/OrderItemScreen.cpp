#include "purchasing/OrderItemScreen.h"

#include "core/DataScope.h"
#include "core/MessageScreen.h"
#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "platform/Locale.h"
#include "platform/Wiring.h"
#include "registers/ProductLookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace purchasing {

void DotToComma(QLineEdit *box)
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        if (!text.contains(u'.'))
            return;
        const int at = box->cursorPosition();
        box->setText(QString(text).replace(u'.', vx::DecimalSeparator));
        box->setCursorPosition(at);
    });
}

void EnterPressesButtons(QWidget *screen)
{
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        vx::events::onEnter(b, [b] { b->click(); });
}

namespace {
QLineEdit *addBox(QDialog *d, QGridLayout *grid, int row, const char *name, const QString &caption, int maxLength = 0)
{
    auto *label = new QLabel(caption, d);
    auto *box = new QLineEdit(d);
    box->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

QLabel *addShow(QDialog *d, QGridLayout *grid, int row, const char *name, const QString &caption)
{
    grid->addWidget(new QLabel(caption, d), row, 0);
    auto *shown = new QLabel(d);
    shown->setObjectName(QString::fromLatin1(name));
    shown->setMinimumWidth(260);
    grid->addWidget(shown, row, 1, 1, 2);
    return shown;
}

QString numberOrZero(const QString &text)
{
    double v = 0;
    return vx::TryStrToFloat(text, v) ? text : QStringLiteral("0");
}
} // namespace

OrderItemScreen::OrderItemScreen(const Setup &setup, int order, std::optional<Current> current, QWidget *parent)
    : QDialog(parent), m_order(order), m_current(std::move(current))
{
    setWindowTitle(setup.caption);
    auto *grid = new QGridLayout(this);
    auto *header = new QLabel(setup.header, this);
    header->setObjectName(QStringLiteral("Label1"));
    QFont f = header->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    header->setFont(f);
    grid->addWidget(header, 0, 0, 1, 3);

    Edit1 = addBox(this, grid, 1, "Edit1", QStringLiteral("Produto"), 14);
    Edit1->setToolTip(QStringLiteral("Codigo do Produto"));
    vx::setUpperCase(Edit1);
    auto *lookup = new QToolButton(this);
    lookup->setObjectName(QStringLiteral("SpeedButton1"));
    lookup->setText(QStringLiteral("..."));
    lookup->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(lookup, 1, 2);
    Label4 = addShow(this, grid, 2, "Label4", QStringLiteral("Nome do Produto"));
    Edit3 = addBox(this, grid, 3, "Edit3", QStringLiteral("Quantidade"));
    Edit3->setToolTip(QStringLiteral("Informar a quantidade movimentada,  (separar somente a fração)"));
    Edit2 = addBox(this, grid, 4, "Edit2", QStringLiteral("Custo"));
    DotToComma(Edit2);
    Edit4 = addBox(this, grid, 5, "Edit4", QStringLiteral("Aliq ICMS"));
    Edit5 = addBox(this, grid, 6, "Edit5", QStringLiteral("Aliq IPI"));
    Label12 = addShow(this, grid, 7, "Label12", QStringLiteral("Custo Anterior"));
    Label13 = addShow(this, grid, 8, "Label13", QStringLiteral("Fornecedor"));
    auto *confirm = new QPushButton(QStringLiteral("Confirmar"), this);
    confirm->setObjectName(QStringLiteral("BitBtn1"));
    confirm->setAutoDefault(false);
    auto *back = new QPushButton(QStringLiteral("Retornar"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    back->setAutoDefault(false);
    grid->addWidget(confirm, 9, 1);
    grid->addWidget(back, 9, 2);

    if (m_current) {
        const Item &i = m_current->item;
        Edit1->setText(i.code);
        Edit2->setText(vx::FloatToStr(i.cost));
        Edit3->setText(vx::FloatToStr(i.quant));
        Edit4->setText(vx::FloatToStr(i.icm));
        Edit5->setText(vx::FloatToStr(i.ipi));
    }

    EnterPressesButtons(this);
    vx::Wiring<OrderItemScreen> wire(this);
    wire.enterChain({"Edit1", "Edit3", "Edit2", "Edit4", "Edit5", "BitBtn1"});
    wire.exit("Edit1", &OrderItemScreen::Edit1Exit);
    wire.exit("Edit3", [this] {
        int v = 0;
        if (!vx::TryStrToInt(Edit3->text().trimmed(), v))
            Edit3->setText(QStringLiteral("0"));
    });
    for (QLineEdit *box : {Edit2, Edit4, Edit5})
        wire.exit(box->objectName().toLatin1().constData(), [box] { box->setText(numberOrZero(box->text())); });
    wire.click("SpeedButton1", &OrderItemScreen::SpeedButton1Click);
    wire.click("BitBtn1", &OrderItemScreen::BitBtn1Click);
    wire.click("BitBtn2", [this] { close(); });
}

bool OrderItemScreen::showProduct(const QString &code)
{
    QueryScope q(QStringLiteral("select first 1 p.codigo, p.nome, p.custo, "
                                "(select first 1 f.nome from fornecedor f where f.codigo = p.fornecedor) as fornome "
                                "from produtos p where p.codigo = ?"),
                 {code});
    if (!q.next())
        return false;
    Edit1->setText(q.text(QStringLiteral("CODIGO")));
    Label4->setText(q.text(QStringLiteral("NOME")));
    Label12->setText(vx::FormatFloat(QStringLiteral("0.00"), q.number(QStringLiteral("CUSTO"))));
    Label13->setText(q.text(QStringLiteral("FORNOME")));
    return true;
}

void OrderItemScreen::Edit1Exit()
{
    const QString code = ProductCode(Edit1->text());
    Edit1->setText(code);
    if (code.isEmpty())
        return;
    if (!showProduct(code)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Produto não Localizado"), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void OrderItemScreen::SpeedButton1Click()
{
    {
        TFormLcPro lookup(this);
        OpenModalScreen(lookup);
    }
    const QString code = SelectedCode.trimmed();
    if (!code.isEmpty() && !showProduct(code)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Produto não Localizado"), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void OrderItemScreen::BitBtn1Click()
{
    Item item;
    item.code = ProductCode(Edit1->text());
    item.quant = vx::StrToFloatDef(Edit3->text(), 0);
    item.cost = vx::StrToFloatDef(Edit2->text(), 0);
    item.icm = vx::StrToFloatDef(Edit4->text(), 0);
    item.ipi = vx::StrToFloatDef(Edit5->text(), 0);
    try {
        if (m_current)
            ReplaceItem(m_current->id, m_order, item);
        else
            InsertItem(m_order, item);
    } catch (const vx::Error &) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Erro no preenchimento"), QStringLiteral("1"));
        Edit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

} // namespace purchasing

TFormInsItens::TFormInsItens(int order, QWidget *parent)
    : OrderItemScreen({QStringLiteral(".: Inserir Itens :."), QStringLiteral("Inserir Itens no Pedido")}, order,
                      std::nullopt, parent)
{
}

TFormAltItens::TFormAltItens(int order, const Current &current, QWidget *parent)
    : OrderItemScreen({QStringLiteral(".: Alterar Itens :."), QStringLiteral("Alterar Itens no Pedido")}, order, current,
                      parent)
{
}
