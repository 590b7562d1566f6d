/*
 * Lists every kit. The constructor fills its own rows from the kit store and then lays out the
 * page header. It adds a group per KITID that prints the kit line with its component headings, a
 * detail band per component, and a closing line. The data source is attached last.
 * TFormImpKits::exec runs a preview inside runGuarded and reports Accepted however the preview
 * ends.
 */
#include "reports/KitListingReport.h"

#include "data/builders/KitReportBuilders.h"
#include "platform/Seams.h"


using namespace vx::report;

namespace reports {

KitListingReport::KitListingReport(QWidget *parent) : ReportForm(parent), m_source(m_rows)
{
    // The rows are filled before any band is made, because m_source was already bound to m_rows in
    // the initializer.
    kits::BuildKitListingRows(m_rows);

    const QString title = QStringLiteral("RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS");
    m_report.setTitle(title);
    m_report.setPage(PageSetup::a4());
    const double width = m_report.page().printableWidthMm();
    constexpr double kLine = 4.5;
    TextStyle bold = BodyFont();
    bold.bold = true;
    TextStyle small = BodyFont(7);
    small.italic = true;

    const PageHeader header = AddStandardPageHeader(m_report, title, m_company, HeaderDate::None, true, kLine + 1.5);
    header.band->addHLine(0, header.bottom - 0.5, width);
    header.band->setFont(bold);
    header.band->addLabel(QStringLiteral("TitCodigo"), QStringLiteral("CODIGO"), 0, header.bottom + 0.5);
    header.band->addLabel(QStringLiteral("TitDescricao"), QStringLiteral("DESCRIÇÃO"), 30, header.bottom + 0.5);
    header.band->addLabel(QStringLiteral("TitValor"), QStringLiteral("VALOR"), width - 40, header.bottom + 0.5, 40,
                          Align::Right);

    // The kit line, then the headings of its component block.
    Band *kit = m_report.addGroupHeader(QStringLiteral("KITID"), 2 * kLine + 2.5, QStringLiteral("QRGroup1"));
    kit->setFont(bold);
    kit->addData(QStringLiteral("CODIGO"), 0, 1, 28);
    kit->addData(QStringLiteral("NOME"), 30, 1, 100);
    // The kit's value column is read as named, VALOT, and formatted with two decimals.
    kit->addData(QStringLiteral("VALOT"), width - 40, 1, 40, Align::Right, QStringLiteral("#,##0.00"));
    kit->setFont(small);
    kit->addLabel(QStringLiteral("SubCodigo"), QStringLiteral("Codigo"), 10, 1 + kLine);
    kit->addLabel(QStringLiteral("SubProduto"), QStringLiteral("Produto"), 40, 1 + kLine);
    kit->addLabel(QStringLiteral("SubQuantidade"), QStringLiteral("Quantidade"), 100, 1 + kLine, 30, Align::Right);
    kit->addHLine(10, 2 * kLine + 1.5, 120);

    Band *component = m_report.addBand(BandKind::Detail, kLine, QStringLiteral("QRSubDetail1"));
    component->addData(QStringLiteral("CODPROD"), 10, 0.5, 28);
    component->addData(QStringLiteral("PRODUTO"), 40, 0.5, 58);
    component->addData(QStringLiteral("QUANT"), 100, 0.5, 30, Align::Right);
    // A row whose LINHA reads false prints no detail line, while its kit's header and closing line
    // still print.
    component->setBeforePrint([](BandContext &ctx) { ctx.setPrintBand(ctx.value(QStringLiteral("LINHA")).toBool()); });

    Band *end = m_report.addGroupFooter(kit, 3, QStringLiteral("QRGroupFooter1"));
    end->addHLine(10, 1, 120);

    // Attached only after every band exists.
    m_report.setDataSource(&m_source);
}

} // namespace reports

int TFormImpKits::exec()
{
    // Any exception stays inside runGuarded, and exec returns Accepted in every case.
    vx::runGuarded([this] {
        reports::KitListingReport listing(parentWidget());
        listing.Preview();
    });
    return Accepted;
}
