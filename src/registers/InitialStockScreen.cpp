/*
 * Asks for the initial stock quantity and date of the product in SelectedCode and posts them to
 * the ledger when the dialog closes. Every close goes through done(), whether it comes from the
 * button or another path, and done() posts only once. The button first checks the date and stores
 * it in InitialStockDate. The positioning callback, when one is given, receives the product code
 * before the post.
 */
#include "registers/InitialStockScreen.h"
#include "ui_InitialStockScreen.h"

#include "data/DataModule.h"
#include "core/DataScope.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "base/Errors.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "data/LedgerRules.h"

TFormEstIni::TFormEstIni(std::function<void(const QString &)> positionRegister, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormEstIni>()), m_positionRegister(std::move(positionRegister))
{
    ui->setupUi(this);
    vx::installEnterAsTab(this);
    // A typed '.' is replaced with vx::DecimalSeparator. The length stays the same, so the saved
    // cursor position is still valid; for example, "2.5" becomes "2,5" when the separator is a
    // comma.
    connect(ui->Edit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t.contains(u'.')) {
            const int pos = ui->Edit1->cursorPosition();
            ui->Edit1->setText(QString(t).replace(u'.', vx::DecimalSeparator));
            ui->Edit1->setCursorPosition(pos);
        }
    });
    vx::Wiring<TFormEstIni> wire(this);
    wire.click("BitBtn1", &TFormEstIni::BitBtn1Click);

    // InitialStockDate may hold a date and a time (set by the register) or a date alone.
    QDate proposed;
    // Only the text before the first space is parsed as the date, and anything that does not parse
    // falls back to today.
    if (!vx::TryStrToDate(InitialStockDate.section(u' ', 0, 0, QString::SectionSkipEmpty), proposed))
        proposed = vx::today();
    ui->MaskEdit1->setMaskedText(vx::DateToStr(proposed));
    ui->Edit1->setFocus();
}

TFormEstIni::~TFormEstIni() = default;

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
    // m_closed makes sure the post runs at most once, even if done() is reached again.
    if (!m_closed) {
        m_closed = true;
        vx::runGuarded([this] { post(); });
    }
    // The dialog closes even when the post showed a message and wrote nothing.
    QDialog::done(result);
}

void TFormEstIni::post()
{
    const QString code = SelectedCode.trimmed();
    if (m_positionRegister)
        m_positionRegister(code);
    double quantity = 0;
    QDate date;
    // When either the quantity or the date does not parse, the same message is shown and nothing
    // is posted.
    if (!vx::TryStrToFloat(ui->Edit1->text(), quantity) || !vx::TryStrToDate(ui->MaskEdit1->maskedText(), date)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Valor tem que ser  numerico"), QStringLiteral("1"));
        return;
    }
    try {
        ledger::PostInitialStock(code, date, quantity);
    } catch (const vx::DbError &e) {
        // Not a number problem: say what really happened, so the user does not retype a good value.
        ShowMessageBox(QStringLiteral("Atenção"),
                       RefusalNotice(QStringLiteral("O estoque inicial do produto %1 não foi gravado.").arg(code), e),
                       QStringLiteral("1"));
    }
}
