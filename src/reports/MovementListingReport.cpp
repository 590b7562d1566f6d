#include "reports/MovementListingReport.h"

#include "core/DataModule.h"
#include "core/MessageScreen.h"
#include "platform/Locale.h"
#include "platform/MaskEdit.h"
#include "platform/Wiring.h"
#include "stock/LedgerRules.h"
#include "stock/PeriodRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace vx::report;
using reports::AddColumns;
using reports::FormatReportNumber;
using reports::NumberOf;

namespace {

TextStyle boldFont()
{
    TextStyle f = reports::BodyFont();
    f.bold = true;
    return f;
}

// The ledger keeps invoice numbers as whole numbers: other text cannot select anything and would
// only reach the user as the database's refusal.
bool invoiceIsValid(QLineEdit *box)
{
    int number = 0;
    if (period::AllInvoices(box->text()) || vx::TryStrToInt(box->text().trimmed(), number))
        return true;
    ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Número de nota fiscal inválido"), QStringLiteral("1"));
    box->setFocus();
    return false;
}

} // namespace

namespace reports {

void BuildEntryTable(vx::MemTable &table, const QString &invoice, const QDate &from, const QDate &to)
{
    if (table.columns().isEmpty())
        DefineColumns(table, {{"CODIGO", QMetaType::QString},
                              {"DATA", QMetaType::QDate},
                              {"ENTRADA", QMetaType::Double},
                              {"SAIDA", QMetaType::Double},
                              {"VALOR", QMetaType::Double},
                              {"NFISCAL", QMetaType::QString},
                              {"HISTORICO", QMetaType::QString},
                              {"NOME", QMetaType::QString},
                              {"LOCACAO", QMetaType::QString}});
    table.clear();
    NamedQuery &q =
        ExecNamedQuery(QStringLiteral("Atualiza"), period::EntryLinesSql(invoice, from, to), QStringLiteral("open"));
    for (; !q.eof(); q.next()) {
        table.append();
        table.setValue(QStringLiteral("CODIGO"), q.value(QStringLiteral("codigo")));
        table.setValue(QStringLiteral("DATA"), q.value(QStringLiteral("data")));
        table.setValue(QStringLiteral("ENTRADA"), q.value(QStringLiteral("entrada")));
        table.setValue(QStringLiteral("SAIDA"), q.value(QStringLiteral("saida")));
        table.setValue(QStringLiteral("VALOR"), q.value(QStringLiteral("valor")));
        table.setValue(QStringLiteral("NFISCAL"), q.text(QStringLiteral("nfiscal")));
        table.setValue(QStringLiteral("HISTORICO"), q.value(QStringLiteral("historico")));
    }
    q.close();
    ProductCache products;
    for (int row = 0; row < table.count(); ++row) {
        const ProductInfo &p = products.get(table.value(row, QStringLiteral("CODIGO")).toString());
        table.setValue(row, QStringLiteral("NOME"), p.nome.left(30));
        table.setValue(row, QStringLiteral("LOCACAO"), p.locacao);
    }
    table.first();
}

std::vector<ExitLine> ReadExitLines(const QString &invoice, const QDate &from, const QDate &to,
                                    const std::function<void()> &tick)
{
    std::vector<ExitLine> lines;
    NamedQuery &q =
        ExecNamedQuery(QStringLiteral("Atualiza"), period::ExitLinesSql(invoice, from, to), QStringLiteral("open"));
    // Names repeat on every line of a product: one shared copy each.
    QHash<QString, QString> names;
    for (; !q.eof(); q.next()) {
        ExitLine l;
        l.codigo = q.text(QStringLiteral("codigo"));
        const QString name = q.text(QStringLiteral("nome")).left(30);
        auto found = names.find(name);
        if (found == names.end())
            found = names.insert(name, name);
        l.nome = *found;
        l.data = q.value(QStringLiteral("data")).toDate();
        l.saida = ledger::SumValue(q.value(QStringLiteral("saida")));
        l.valor = ledger::SumValue(q.value(QStringLiteral("valor")));
        l.venda = ledger::SumValue(q.value(QStringLiteral("venda")));
        lines.push_back(std::move(l));
        if (tick && lines.size() % 4096 == 0)
            tick();
    }
    q.close();
    return lines;
}

QVariant ExitLineSource::value(const QString &column) const
{
    if (eof())
        return {};
    const ExitLine &l = m_lines[m_at];
    const QString c = column.toUpper();
    if (c == u"CODIGO")
        return l.codigo;
    if (c == u"NOME")
        return l.nome;
    if (c == u"DATA")
        return l.data;
    if (c == u"SAIDA")
        return l.saida;
    if (c == u"VALOR")
        return l.valor;
    if (c == u"VENDA")
        return l.venda;
    return {};
}

QStringList ExitLineSource::columnNames() const
{
    return {QStringLiteral("CODIGO"), QStringLiteral("NOME"),  QStringLiteral("DATA"),
            QStringLiteral("SAIDA"),  QStringLiteral("VALOR"), QStringLiteral("VENDA")};
}

} // namespace reports

// ---- entries ------------------------------------------------------------------------------------

TFormEntQui::TFormEntQui(vx::MemTable &table, const QString &period, QWidget *parent)
    : ReportForm(parent), m_source(table)
{
    const QString title = QStringLiteral("Controle de Estoque - Relatorio de Entradas");
    m_report.setTitle(title);
    reports::PageHeader h =
        reports::AddStandardPageHeader(m_report, title, m_company, reports::HeaderDate::DateTime, true, 5);
    const double width = m_report.page().printableWidthMm();
    h.band->addLabel(QStringLiteral("QRLabel14"), QStringLiteral("PERIODO DE"), 0, h.bottom + 0.5);
    h.band->addLabel(QStringLiteral("QRLabel15"), period, 22, h.bottom + 0.5);

    Band *header = m_report.addBand(BandKind::ColumnHeader, 6, QStringLiteral("ColumnHeaderBand1"));
    Band *detail = m_report.addBand(BandKind::Detail, 4.5, QStringLiteral("QRBand3"));
    Band *summary = m_report.addBand(BandKind::Summary, 8, QStringLiteral("QRBand5"));
    header->setFont(boldFont());
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 20, Align::Right},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 23, 14},
        {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 39, 68},
        {QStringLiteral("Locacao"), QStringLiteral("Local/Estoque"), 109, 22},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), 133, 25, Align::Right},
        {QStringLiteral("Entrada"), QStringLiteral("Entrada"), 160, 30, Align::Right}};
    const QVector<Label *> d = AddColumns(header, detail, columns);
    header->addHLine(0, 5.5, width, 0.3);
    summary->addHLine(0, 0.5, width, 0.3);
    summary->setFont(boldFont());
    summary->addLabel(QStringLiteral("QRLabel30"), QStringLiteral("Total"), 109, 2);
    Label *sTotal = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 133, 2, 25, Align::Right);
    Label *sZero = summary->addLabel(QStringLiteral("QRLabel32"), QString(), 160, 2, 30, Align::Right);

    m_report.setBeforeLayout([this] { m_total = 0; });
    detail->setBeforePrint([this, d](BandContext &c) {
        const double quantity = NumberOf(c.value(QStringLiteral("ENTRADA")));
        const double unit = NumberOf(c.value(QStringLiteral("VALOR")));
        d[0]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d[1]->setText(vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
        d[2]->setText(c.value(QStringLiteral("NOME")).toString());
        d[3]->setText(c.value(QStringLiteral("LOCACAO")).toString());
        d[4]->setText(FormatReportNumber(QStringLiteral("0.00"), unit));
        d[5]->setText(FormatReportNumber(QStringLiteral("##,##0.0"), quantity));
        m_total += unit * quantity;
    });
    summary->setBeforePrint([=, this](BandContext &) {
        sTotal->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_total));
        sZero->setText(QStringLiteral("0"));
        m_total = 0;
    });
    m_report.setDataSource(&m_source);
}

TFormEntrada::TFormEntrada(QWidget *parent)
    : PeriodFilterScreen(QStringLiteral("Listagem de Entrada no estoque"), QStringLiteral("Entrada no Estoque"), parent)
{
    m_invoice = addEdit("Edit1", QStringLiteral("N.Fiscal N."), QStringLiteral("0"),
                        QStringLiteral("Informar 0 (zero) para todas"));
    addPeriod(QStringLiteral("Periodo de "), QStringLiteral("a"));
    addButtons("BitBtn2", "BitBtn1", QStringLiteral("&Retorna"));
    vx::Wiring<TFormEntrada> wire(this);
    wire.click("BitBtn2", &TFormEntrada::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    wire.focusIn("MaskEdit1", [this] { m_print->setEnabled(true); });
    wire.focusIn("MaskEdit2", [this] { m_print->setEnabled(true); });
    wireEnter({"Edit1", "MaskEdit1", "MaskEdit2", "BitBtn2"});
}

void TFormEntrada::BitBtn2Click()
{
    const auto dates = periodDates(false, reports::DateErrors::PlainBoxWithConversion);
    if (!dates || !invoiceIsValid(m_invoice))
        return;
    m_print->setEnabled(false);
    reports::BuildEntryTable(m_table, m_invoice->text(), (*dates)[0], (*dates)[1]);
    {
        TFormEntQui form(m_table, m_date1->maskedText() + QStringLiteral(" a ") + m_date2->maskedText(), this);
        form.Preview();
    }
    close();
}

// ---- exits --------------------------------------------------------------------------------------

TFormSaiQui::TFormSaiQui(const std::vector<reports::ExitLine> &lines, const QString &period, QWidget *parent,
                         std::function<void(int, int)> progress)
    : ReportForm(parent), m_source(lines)
{
    const QString title = QStringLiteral("Controle de Estoque - Relatorio de Saidas");
    m_report.setTitle(title);
    reports::PageHeader h =
        reports::AddStandardPageHeader(m_report, title, m_company, reports::HeaderDate::DateTime, true, 5);
    const double width = m_report.page().printableWidthMm();
    h.band->addLabel(QStringLiteral("QRLabel14"), QStringLiteral("PERIODO DE"), 0, h.bottom + 0.5);
    h.band->addLabel(QStringLiteral("QRLabel15"), period, 22, h.bottom + 0.5);

    Band *header = m_report.addBand(BandKind::ColumnHeader, 6, QStringLiteral("ColumnHeaderBand1"));
    Band *detail = m_report.addBand(BandKind::Detail, 4.5, QStringLiteral("QRBand3"));
    Band *summary = m_report.addBand(BandKind::Summary, 8, QStringLiteral("QRBand5"));
    header->setFont(boldFont());
    const QVector<reports::ReportColumn> columns{
        {QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 0, 20, Align::Right},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 23, 14},
        {QStringLiteral("Nome"), QStringLiteral("PRODUTO"), 39, 70},
        {QStringLiteral("Venda"), QStringLiteral("Valor"), 111, 24, Align::Right},
        {QStringLiteral("Custo"), QStringLiteral("Custo"), 137, 24, Align::Right},
        {QStringLiteral("Saidas"), QStringLiteral("Saidas"), 163, 27, Align::Right}};
    const QVector<Label *> d = AddColumns(header, detail, columns);
    header->addHLine(0, 5.5, width, 0.3);
    summary->addHLine(0, 0.5, width, 0.3);
    summary->setFont(boldFont());
    Label *sSale = summary->addLabel(QStringLiteral("QRLabel30"), QString(), 101, 2, 34, Align::Right);
    Label *sCost = summary->addLabel(QStringLiteral("QRLabel31"), QString(), 137, 2, 24, Align::Right);
    Label *sQuantity = summary->addLabel(QStringLiteral("QRLabel32"), QString(), 163, 2, 27, Align::Right);

    m_report.setBeforeLayout([this] { m_quantity = m_cost = m_sale = 0; });
    const int count = int(lines.size());
    detail->setBeforePrint([this, d, progress, count](BandContext &c) {
        const double quantity = NumberOf(c.value(QStringLiteral("SAIDA")));
        const double cost = NumberOf(c.value(QStringLiteral("VALOR")));
        const double sale = NumberOf(c.value(QStringLiteral("VENDA")));
        d[0]->setText(c.value(QStringLiteral("CODIGO")).toString());
        d[1]->setText(vx::DateToStr(c.value(QStringLiteral("DATA")).toDate()));
        d[2]->setText(c.value(QStringLiteral("NOME")).toString().left(30));
        d[3]->setText(FormatReportNumber(QStringLiteral("0.00"), sale));
        d[4]->setText(FormatReportNumber(QStringLiteral("0.00"), cost));
        d[5]->setText(FormatReportNumber(QStringLiteral("##,##0.00"), quantity));
        m_quantity += quantity;
        m_cost += quantity * cost;
        m_sale += quantity * sale;
        if (progress)
            progress(c.recordNumber() - 1, count);
    });
    summary->setBeforePrint([=, this](BandContext &) {
        sQuantity->setText(FormatReportNumber(QStringLiteral("##,##0.00"), m_quantity));
        sCost->setText(FormatReportNumber(QStringLiteral("0.00"), m_cost));
        sSale->setText(FormatReportNumber(QStringLiteral("0.00"), m_sale));
        m_quantity = m_cost = m_sale = 0;
    });
    m_report.setDataSource(&m_source);
}

TFormRelSai::TFormRelSai(QWidget *parent)
    : PeriodFilterScreen(QStringLiteral("Relatorio de Saida"), QStringLiteral("Saida do Estoque"), parent)
{
    m_invoice = addEdit("Edit1", QStringLiteral("N.Fiscal N."), QStringLiteral("0"),
                        QStringLiteral("Informar 0 (zero) para todas"));
    addPeriod(QStringLiteral("Periodo "), QStringLiteral("a"));
    addProgress();
    addButtons("BitBtn2", "BitBtn1", QStringLiteral("&Retorna"));
    vx::Wiring<TFormRelSai> wire(this);
    wire.click("BitBtn2", &TFormRelSai::BitBtn2Click);
    wire.click("BitBtn1", [this] { close(); });
    wire.focusIn("MaskEdit1", [this] { m_print->setEnabled(true); });
    wire.focusIn("MaskEdit2", [this] { m_print->setEnabled(true); });
    wireEnter({"Edit1", "MaskEdit1", "MaskEdit2", "BitBtn2"});
}

void TFormRelSai::BitBtn2Click()
{
    // Both dates are checked before anything runs, the end date with the start date's message.
    const auto dates = periodDates(false, reports::DateErrors::NoticeWithConversion);
    if (!dates || !invoiceIsValid(m_invoice))
        return;
    m_print->setEnabled(false);
    // Reading shows a busy bar; laying the pages out moves it from 0 to 100.
    m_progress->setRange(0, 0);
    const std::vector<reports::ExitLine> lines =
        reports::ReadExitLines(m_invoice->text(), (*dates)[0], (*dates)[1],
                               [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    m_progress->setRange(0, 100);
    {
        TFormSaiQui form(lines, m_date1->maskedText(), this, [this](int r, int n) { moveProgress(r, n); });
        form.Preview();
    }
    close();
}
