#include "registers/InitialStockScreen.h"
#include "ui_InitialStockScreen.h"

#include "core/Session.h"
#include "core/SqlHelpers.h"
#include "core/DataModule.h"
#include "core/MessageScreen.h"
#include "platform/Errors.h"
#include "platform/KeyHandling.h"
#include "platform/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Seams.h"

TFormEstIni::TFormEstIni(std::function<void(const QString &)> positionRegister, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormEstIni>()), m_positionRegister(std::move(positionRegister))
{
    ui->setupUi(this);
    vx::installEnterAsTab(this);
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.contains(u'.')) {
            const int pos = ui->Edit1->cursorPosition();
            ui->Edit1->setText(QString(t).replace(u'.', vx::DecimalSeparator));
            ui->Edit1->setCursorPosition(pos);
        }
    });
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { vx::runGuarded([this] { BitBtn1Click(); }); });

    // InitialStockDate may hold a date and a time (set by the register) or a date alone.
    QDate proposed;
    if (!vx::TryStrToDate(InitialStockDate.section(u' ', 0, 0, QString::SectionSkipEmpty), proposed))
        proposed = vx::today();
    ui->MaskEdit1->setMaskedText(vx::DateToStr(proposed));
    ui->Edit1->setFocus();
}

TFormEstIni::~TFormEstIni() = default;

QLineEdit *TFormEstIni::quantityBox() const { return ui->Edit1; }
vx::MaskEdit *TFormEstIni::dateBox() const { return ui->MaskEdit1; }
QPushButton *TFormEstIni::confirmButton() const { return ui->BitBtn1; }

void TFormEstIni::BitBtn1Click()
{
    const QString text = ui->MaskEdit1->maskedText();
    QDate date;
    if (!vx::TryStrToDate(text, date))
        throw vx::ConversionError(QStringLiteral("'%1' não é uma data válida").arg(text));
    InitialStockDate = vx::DateToStr(date);
    done(QDialog::Accepted);
}

void TFormEstIni::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        vx::runGuarded([this] { post(); });
    }
    QDialog::done(result);
}

void TFormEstIni::post()
{
    const QString code = SelectedCode.trimmed();
    if (m_positionRegister)
        m_positionRegister(code);
    double quantity = 0;
    QDate date;
    if (!vx::TryStrToFloat(ui->Edit1->text(), quantity) || !vx::TryStrToDate(ui->MaskEdit1->maskedText(), date)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Valor tem que ser  numerico"), QStringLiteral("1"));
        return;
    }
    try {
        ExecNamedQuery(QStringLiteral("atualiza"),
                       QStringLiteral("insert into estfic (id,codigo,data,historico,entrada) values (GEN_ID(ESTFIC,1),")
                           + QuotedSql(code) + u',' + DateToSqlText(ui->MaskEdit1->maskedText()) + u','
                           + QuotedSql(QStringLiteral("Estoque Inicial")) + u',' + QuotedSql(FloatToSqlText(quantity))
                           + u')',
                       QStringLiteral("exec"));
    } catch (const vx::DbError &e) {
        // Not a number problem: say what really happened, so the user does not retype a good value.
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("O estoque inicial do produto %1 não foi gravado.\nMensagem do banco de dados: %2")
                           .arg(code, e.message().simplified()),
                       QStringLiteral("1"));
    }
}
