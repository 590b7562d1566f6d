/*
 * Prints one product's movement card. TFormFicMov2 collects a product code, optional supplier and
 * client numbers and a period. Its print handler computes the opening balance at the start date,
 * fills m_tabFicha with BuildCardTable and previews it through TFormFicQui. TFormFicQui turns the
 * opening balance from text into a number once. During layout it adds each row's entry minus exit
 * to a running balance and sums entries and exits for the period total. Edit1Exit and the
 * Localizar button both fill the code and name boxes from the product store through showProduct.
 */
#include "reports/MovementCardReport.h"

#include "data/DataModule.h"
#include "platform/MessageScreen.h"
#include "core/Session.h"
#include "platform/KeyHandling.h"
#include "base/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/ScreenRegistry.h"
#include "platform/Wiring.h"
#include "data/LedgerRules.h"
#include "data/PeriodRules.h"
#include "data/ProductStore.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace vx::report;
using reports::FormatReportNumber;
using reports::NumberOf;

namespace {

// One mask serves the entry, exit and balance columns and both period totals.
const QString kQty = QStringLiteral("##,##0.0");

// A supplier or client box that holds no whole number does not filter.
int wholeNumberOr0(QLineEdit *box)
{
    // An empty box or text such as "12a" fails the parse. The box is then rewritten to "0", so it
    // shows the value actually used.
    int n = 0;
    if (!vx::TryStrToInt(box->text().trimmed(), n)) {
        box->setText(QStringLiteral("0"));
        return 0;
    }
    return n;
}

} // namespace

TFormFicQui::TFormFicQui(vx::MemTable &tabFicha, const QString &opening, QWidget *parent)
    : ReportForm(parent), m_source(tabFicha), m_opening(vx::StrToFloatDef(opening, 0))
{
    const QString title = QStringLiteral("Controle de Estoque - Ficha de Movimento");
    m_report.setTitle(title);
    reports::PageHeader h =
        reports::AddStandardPageHeader(m_report, title, m_company, reports::HeaderDate::DateTime, true, 6);
    TextStyle bold = reports::BodyFont();
    bold.bold = true;
    m_product = h.band->addLabel(QStringLiteral("QRLabel15"), QStringLiteral("PRODUTO  : "), 0, h.bottom + 0.5);
    m_product->setBold(true);

    const reports::BodyBands bands = reports::AddBodyBands(m_report, QString(), 6, 4.5, 0, 8);
    Band *header = bands.header, *detail = bands.detail, *summary = bands.summary;
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("Data"), QStringLiteral("Data"), 0, 15, Align::Right},
        {QStringLiteral("Historico"), QStringLiteral("Historico"), 18, 55},
        {QStringLiteral("Lote"), QStringLiteral("Lote"), 74, 16, Align::Right},
        {QStringLiteral("Cliente"), QStringLiteral("Cliente"), 91, 14, Align::Right},
        {QStringLiteral("CCusto"), QStringLiteral("C Custo"), 106, 14, Align::Right},
        {QStringLiteral("Entrada"), QStringLiteral("Entrada"), 122, 22, Align::Right},
        {QStringLiteral("Saida"), QStringLiteral("Saida"), 145, 22, Align::Right},
        {QStringLiteral("Estoque"), QStringLiteral("Estoque"), 168, 22, Align::Right}};
    const QVector<Label *> d = reports::AddColumns(header, detail, columns);
    summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("Total do Período"), 18, 2);
    Label *sEntries = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 122, 2, 22, Align::Right);
    Label *sExits = summary->addLabel(QStringLiteral("QRLabel32"), QString(), 145, 2, 22, Align::Right);

    // Every layout, a print from the preview included, starts again from the opening balance.
    m_report.setBeforeLayout([this] {
        m_balance = m_opening;
        m_entries = m_exits = 0;
    });
    detail->setBeforePrint([this, d](BandContext &c) {
        // NumberOf reads a null or missing field as 0, so a row with only an exit still adds
        // correctly.
        const double entries = NumberOf(c.value(QStringLiteral("ENTRADA")));
        const double exits = NumberOf(c.value(QStringLiteral("SAIDA")));
        // The balance is updated before the texts are set, so each row shows the balance after
        // itself. With an opening of 10, a row with entry 5 and exit 2 prints 13, and a following
        // row with exit 4 prints 9.
        m_balance += entries - exits;
        d[0]->setText(vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
        d[1]->setText(c.value(QStringLiteral("HISTORICO")).toString());
        d[2]->setText(c.value(QStringLiteral("LOTE")).toString());
        d[3]->setText(c.value(QStringLiteral("CLIENTE")).toString());
        d[4]->setText(c.value(QStringLiteral("CCUSTO")).toString());
        d[5]->setText(FormatReportNumber(kQty, entries));
        d[6]->setText(FormatReportNumber(kQty, exits));
        d[7]->setText(FormatReportNumber(kQty, m_balance));
        m_entries += entries;
        m_exits += exits;
    });
    summary->setBeforePrint([=, this](BandContext &) {
        sEntries->setText(FormatReportNumber(kQty, m_entries));
        sExits->setText(FormatReportNumber(kQty, m_exits));
        // The sums go back to the opening state once the summary has printed, as well as before
        // each layout.
        m_entries = m_exits = 0;
        m_balance = m_opening;
    });
    // The data source is attached only after every band and hook is in place.
    m_report.setDataSource(&m_source);
}

void TFormFicQui::setProduct(const QString &name) { m_product->setText(QStringLiteral("PRODUTO  : ") + name); }

TFormFicMov2::TFormFicMov2(QWidget *parent)
    : PeriodFilterScreen(QStringLiteral("Ficha de Movimento"), QStringLiteral("Ficha do Produto"), parent)
{
    m_code = addEdit("Edit1", QStringLiteral("Codigo Produto"));
    m_code->setToolTip(QStringLiteral("Codigo do Produto"));
    vx::setUpperCase(m_code);
    m_name = addEdit("Edit2", QStringLiteral("Nome"));
    m_name->setToolTip(QStringLiteral("Nome do produto"));
    m_supplier = addEdit("Edit3", QStringLiteral("Fornecedor"), QString(),
                         QStringLiteral("Deixar em branco para não selecionar"));
    m_client =
        addEdit("Edit4", QStringLiteral("Cliente"), QString(), QStringLiteral("Deixar em branco para não selecionar"));
    addPeriod(QStringLiteral("Periodo"), QStringLiteral("a"), QStringLiteral("Periodo para filtro de data"));
    addButtons("BitBtn2", "BitBtn3", QStringLiteral("&Sair"), reports::MovementCardReturnHint());
    auto *find = new QPushButton(QStringLiteral("&Localizar"), this);
    find->setObjectName(QStringLiteral("BitBtn1"));
    find->setAutoDefault(false);
    form()->addRow(QString(), find);
    vx::Wiring<TFormFicMov2> wire(this);
    wire.exit("Edit1", &TFormFicMov2::Edit1Exit);
    wire.click("BitBtn1", &TFormFicMov2::BitBtn1Click);
    vx::installEnterAsTab(this);
}

bool TFormFicMov2::showProduct(const QString &code)
{
    const std::optional<products::Product> p = products::ProductByCode(code);
    if (p) {
        m_code->setText(p->code);
        m_name->setText(p->name);
    }
    return bool(p);
}

void TFormFicMov2::Edit1Exit()
{
    // The box is rewritten with the normalised code even when no product matches it.
    const QString code = products::NormaliseCode(m_code->text());
    m_code->setText(code);
    // An empty code does no lookup and shows no message.
    if (code.isEmpty())
        return;
    m_print->setToolTip(reports::PrintButtonHint());
    // An unknown code shows a notice and puts focus back in the code box, so the user can correct
    // it before moving on.
    if (!showProduct(code)) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Produto não localizado"), QStringLiteral("1"));
        m_code->setFocus();
    }
}

void TFormFicMov2::BitBtn1Click()
{
    OpenModalScreen(QStringLiteral("TFormLcPro"), this);
    // A lookup that chose nothing leaves the code and name as they were; the period is next either way.
    showProduct(::SelectedCode);
    m_date1->setFocus();
}

void TFormFicMov2::BitBtn2Click()
{
    // The table is emptied first. A period that fails the check then leaves no lines from an
    // earlier run.
    m_tabFicha.clear();
    // Both filter boxes are normalised before the dates are checked, so they show "0" even if the
    // run stops at the period.
    const int supplier = wholeNumberOr0(m_supplier);
    const int client = wholeNumberOr0(m_client);
    const auto dates = periodDates(false, reports::DateErrors::NoticeWithConversion);
    if (!dates)
        return;
    const QString code = m_code->text();
    // The opening balance is taken at the start date with the same supplier and client filters as
    // the lines. It is passed as text and parsed back by TFormFicQui.
    const QString opening = vx::FloatToStr(reports::CardOpeningBalance(code, (*dates)[0], supplier, client));
    reports::BuildCardTable(m_tabFicha, code, (*dates)[0], (*dates)[1], supplier, client);
    // The printed name comes from a fresh lookup of the code box, not from the name box, so an
    // unknown code prints an empty name.
    const std::optional<products::Product> product = products::ProductByCode(code);
    const QString name = product ? product->name : QString();
    TFormFicQui form(m_tabFicha, opening, this);
    form.setProduct(name);
    form.Preview();
}
