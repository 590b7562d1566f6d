// The composition sheet of one kit, run as the kit register runs it.
#include "KitReportsSupport.h"

#include "reports/KitSheetReport.h"

#include <QProcess>

using namespace vx::report;

namespace {

class KitSheetTest : public kitreportstest::KitReportsTest {
protected:
    // The kit's code, text and value go in as dynamic properties before run() executes the form.
    Document sheet(const QString &code, const QString &text, double value)
    {
        TFormImpPratoQui form;
        form.setProperty("kitCode", code);
        form.setProperty("kitText", text);
        form.setProperty("kitValue", value);
        return run(form);
    }
};

// Line costs are 3 × 2.00 = 6.00, 2 × 1.50 = 3.00 and 0 for the deleted 000077, so the composition
// costs 9.00. Custo Total shows the value passed in, 1.234,50, not the computed cost, and the
// JANTAR line is left out.
TEST_F(KitSheetTest, LinesCostsAndTheCompositionCost)
{
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO EXECUTIVO"), 1234.5);
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 2);
    addProduct(QStringLiteral("000002"), QStringLiteral("FEIJÃO CARIOCA"), 1.5);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 3);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000002"), QString::fromUtf8("FEIJÃO CARIOCA"), 2);
    // A product deleted since: costs nothing.
    addLine(QStringLiteral("ALM001"), QStringLiteral("000077"), QStringLiteral("COUVE"), 0.125);
    addLine(QStringLiteral("JANTAR"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 9);

    const Document doc = sheet(QStringLiteral("ALM001"), QStringLiteral("ALM001 / ALMOCO EXECUTIVO"), 1234.5);
    ASSERT_EQ(doc.pages.size(), 1);
    // This sheet is printed on Letter paper, unlike the A4 listing.
    EXPECT_EQ(doc.page.pageSize.id(), QPageSize::Letter);
    EXPECT_EQ(doc.bandLines(BandKind::ColumnHeader), QStringList{u"CODIGO | PRODUTO | QUANT. | CUSTO | TOTAL"_qs});
    // Quantities print with eight decimals, costs and totals with two.
    EXPECT_EQ(doc.bandLines(BandKind::Detail),
              (QStringList{u"000001 | ARROZ | 3,00000000 | 2,00 | 6,00"_qs,
                           u"000002 | FEIJÃO CARIOCA | 2,00000000 | 1,50 | 3,00"_qs,
                           u"000077 | COUVE | 0,12500000 | 0,00 | 0,00"_qs}));
    EXPECT_EQ(doc.bandLines(BandKind::Summary),
              QStringList{u"TOTAL GERAL | 9,00 | Custo da Composição | 9,00 | Custo Total | 1.234,50"_qs});
    const QStringList header = doc.bandLines(BandKind::PageHeader);
    ASSERT_EQ(header.size(), 1);
    for (const QString &text : {u"FICHA TÉCNICA"_qs, u"EMPRESA | RESTAURANTE SABOR DE MINAS"_qs, u"ENDEREÇO | RUA DAS ACÁCIAS, 10"_qs,
                                u"CNPJ | 12.345.678/0001-90"_qs, u"Produto | ALM001 / ALMOCO EXECUTIVO"_qs,
                                u"DATA | 24/12/25 14:03:07"_qs, u"ESTADO | MG"_qs})
        EXPECT_TRUE(header[0].contains(text)) << text.toStdString() << " in " << header[0].toStdString();

    // Shown twice, the total starts again at 0.
    const Document again = sheet(QStringLiteral("ALM001"), QStringLiteral("ALM001 / ALMOCO EXECUTIVO"), 1234.5);
    EXPECT_EQ(again.bandLines(BandKind::Summary), doc.bandLines(BandKind::Summary));

    // pdftotext writes the text to standard output ("-"), which shows that accented text reaches
    // the PDF.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdfOf(doc, QStringLiteral("ficha-tecnica.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains(u"FICHA TÉCNICA"_qs));
    EXPECT_TRUE(page.contains(u"FEIJÃO CARIOCA"_qs));
}

TEST_F(KitSheetTest, AKitWithoutLinesPrintsZeroAndItsValue)
{
    addKit(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA"), 12);
    const Document doc = sheet(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA / CAIPIRINHA"), 12);
    // With no lines there are no detail bands, and the summary shows zero cost next to the kit's
    // own value.
    EXPECT_TRUE(doc.bandLines(BandKind::Detail).isEmpty());
    EXPECT_EQ(doc.bandLines(BandKind::Summary),
              QStringList{u"TOTAL GERAL | 0,00 | Custo da Composição | 0,00 | Custo Total | 12,00"_qs});
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
