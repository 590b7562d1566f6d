/*
 * Builds the two printed stock orders on the purchasing PrintedOrder base, each in three parts: a
 * shared title band (title, company block, two rules), then a table over the screen's line list,
 * then a summary band with the observation and signature lines. The entry order's table has code,
 * name and quantity. The issue order adds the cost centre, the client and the time of printing to
 * its title band, and cost and total columns to its table. It also keeps a report total over the
 * TOT column, which the summary prints and runningTotal reads back. The field names given to
 * AddTable (CODIGO, NOME, QUANTIDADE, VALOR, TOT) are the columns DefineLines gives the list, so a
 * renamed column there leaves the printed cell empty or wrong.
 */
#include "documents/StockDocumentReport.h"

#include "base/Locale.h"
#include "platform/Seams.h"

using namespace vx::report;
using purchasing::PartyBlock;

namespace {
// Sets the report's title and adds the title band both orders begin with. The caller chooses the
// height: the entry order uses 28, and the issue order uses 42 so that its cost centre and client
// lines at 27 and 33 fit below the second rule. The band is returned so the caller can add labels
// to it.
Band *titleBand(Report &report, const QString &title, double height)
{
    report.setTitle(title);
    Band *band = report.addBand(BandKind::Title, height, QStringLiteral("TitleBand1"));
    band->setFont(purchasing::PrintedOrder::Font(14, true));
    band->addLabel(QStringLiteral("Titulo"), title, 0, 0);
    band->addHLine(0, 8, 190, 0.4);
    // The company's block sits at 10, between the rule at 8 and the rule at 24, which is why both
    // heights start above 24.
    purchasing::PrintedOrder::AddPartyBlock(*band, 10, PartyBlock::Company(), QStringLiteral("Empresa"));
    band->addHLine(0, 24, 190, 0.4);
    return band;
}
} // namespace

TFormEntSaiQui::TFormEntSaiQui(vx::MemTable &lines, QWidget *parent) : PrintedOrder(lines, parent)
{
    titleBand(m_report, QStringLiteral("ORDEM DE ENTRADA DE MERCADORIA"), 28);
    AddTable({{QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 30, Align::Left, {}},
              {QStringLiteral("Produto"), QStringLiteral("NOME"), 125, Align::Left, {}},
              {QStringLiteral("Entrada"), QStringLiteral("QUANTIDADE"), 35, Align::Right, QStringLiteral("0.###")}});
    // The summary prints once after the last line, with the observation caption at the top and the
    // signatures lower down.
    Band *summary = m_report.addBand(BandKind::Summary, 45, QStringLiteral("SummaryBand1"));
    summary->setFont(Font(9, true));
    summary->addLabel(QStringLiteral("CapObs"), QStringLiteral("Observação"), 0, 3);
    // Back to the default font, so the signature captions are not bold like the caption above
    // them.
    summary->setFont(Font());
    // Three signature places, of which only the first carries a caption.
    AddSignatures(*summary, 38, {QStringLiteral("Encarregado"), QString(), QString()});
}

TFormEntSaiqui2::TFormEntSaiqui2(vx::MemTable &lines, const Header &h, QWidget *parent) : PrintedOrder(lines, parent)
{
    // At a height of 42, the title band leaves room under the rule at 24 for the cost centre at 27
    // and the client and date line at 33.
    Band *title = titleBand(m_report, QStringLiteral("ORDEM DE SAIDA DE MERCADORIA"), 42);
    title->setFont(Font(9, true));
    title->addLabel(QStringLiteral("CCusto"),
                    QStringLiteral("C CUSTO: ") + h.costCentre.trimmed() + u' ' + h.costCentreName, 0, 27);
    // An unknown client prints only the bare caption, with no code and no name.
    title->addLabel(QStringLiteral("Cliente"),
                    h.clientFound ? QStringLiteral("CLIENTE: ") + h.client.trimmed() + u' ' + h.clientName
                                  : QStringLiteral("CLIENTE"),
                    0, 33);
    // The date and time printed are those of the printing, not the date typed in the document's
    // header.
    const QDateTime now = vx::now();
    title->addLabel(QStringLiteral("DataHora"),
                    QStringLiteral("DATA:") + vx::DateToStr(now.date()) + QStringLiteral(" Hora:") + vx::TimeToStr(now.time()),
                    190, 33, 0, Align::Right);

    AddTable({{QStringLiteral("Codigo"), QStringLiteral("CODIGO"), 28, Align::Left, {}},
              {QStringLiteral("Produto"), QStringLiteral("NOME"), 92, Align::Left, {}},
              {QStringLiteral("Saida"), QStringLiteral("QUANTIDADE"), 22, Align::Right, QStringLiteral("0.###")},
              {QStringLiteral("Custo"), QStringLiteral("VALOR"), 22, Align::Right, QStringLiteral("0.00")},
              {QStringLiteral("Total"), QStringLiteral("TOT"), 26, Align::Right, QStringLiteral("0.00")}});

    Band *summary = m_report.addBand(BandKind::Summary, 50, QStringLiteral("SummaryBand1"));
    // The lines printed add up here; it starts again at 0 for the next printing.
    m_total = m_report.addTotal(QStringLiteral("Tot"), summary, QStringLiteral("TOT"));
    summary->setFont(Font(9, true));
    summary->addLabel(QStringLiteral("CapObs"), QStringLiteral("Observação"), 0, 3);
    // The total is right-aligned at 190, the right end of the rules, on the same line as the
    // observation caption.
    summary->addTotal(m_total, 190, 3, 0, Align::Right, QStringLiteral("0.00"));
    summary->setFont(Font());
    summary->addLabel(QStringLiteral("Obs"),
                      h.observation + QStringLiteral("  Doc:") + h.document + QStringLiteral(" Pedido:") + h.order, 0, 9, 150);
    // When the client is known, the second signature goes to the client by name; otherwise it
    // repeats the first caption.
    AddSignatures(*summary, 42,
                  {QStringLiteral("Almoxarife"), h.clientFound ? h.clientName : QStringLiteral("Almoxarife"), QString()});
}

// Reads the value the summary's total holds for the lines it has added up, so it is meaningful
// only after the report has been run.
double TFormEntSaiqui2::runningTotal() const { return m_total->value(); }
