/*
 * A modal help dialog with fixed Portuguese text on kit compositions: how to choose a kit code,
 * how to add the products whose quantities are taken from stock as the kit is used, and how a sale
 * calls a kit by writing its code after "#". The text lives in helpLines, which the constructor
 * joins into Memo1, and the single button closes the dialog.
 */
#include "kits/KitHelpScreen.h"
#include "ui_KitHelpScreen.h"

#include "platform/Wiring.h"

const QStringList &TFormAjuCom::helpLines()
{
    // A function-local static, built on the first call and shared by every later dialog; the empty
    // QString entries become blank lines once joined.
    static const QStringList lines = {
        QStringLiteral("A FORMA DE UTILIZAÇÃO DA COMPOSIÇÃO E SIMPLES."),
        QStringLiteral("==============================================="),
        QStringLiteral("O Codigo da Composição:"),
        QStringLiteral("  - Voce pode usar numeros ou palavras "),
        QStringLiteral("  Ex:  ALM001      <- codigo para o almoço 1"),
        QStringLiteral("  ou"),
        QStringLiteral("  Ex: CAIPIRINHA  <- Codigo para a caipirinha"),
        QString(),
        QStringLiteral("Para cadastrar os produtos que fazem parte da composição."),
        QStringLiteral("- Click Novo Prod, informe o codigo do produto e a quantidade que será "),
        QStringLiteral("utilizada desse produto."),
        QStringLiteral(" as quantidades aqui informadas, serão baixadas no estoque na medida em "),
        QStringLiteral("que as composições serem sendo utilizada"),
        QString(),
        QStringLiteral("COMO UTILIZAR UMA COMPOSIÇÃO DO MODULO VENDA / COMANDA"),
        QStringLiteral("========================================================"),
        QStringLiteral("Para que o programa não confuda codigo de produto com codigo de "),
        QStringLiteral("composição, é necessario que ao chamar uma composição no modulo de "),
        QStringLiteral("venda, esses codigos sejam precedido pelo sinal  #"),
        QStringLiteral("ex: #ALM001"),
        QStringLiteral("ex: #CAIPIRINHA"),
    };
    return lines;
}

TFormAjuCom::TFormAjuCom(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormAjuCom>())
{
    ui->setupUi(this);
    // Lines are joined with newlines so the memo shows them one per line.
    ui->Memo1->setPlainText(helpLines().join(u'\n'));
    vx::Wiring<TFormAjuCom> wire(this);
    wire.click("BitBtn1", [this] { close(); });
    // The keyboard starts on the close button rather than in the text.
    ui->BitBtn1->setFocus();
}

TFormAjuCom::~TFormAjuCom() = default;
