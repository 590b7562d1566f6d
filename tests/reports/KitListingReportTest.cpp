// The listing of every kit with its component block.
#include "KitReportsSupport.h"

#include "reports/KitListingReport.h"

using namespace vx::report;

namespace {

using KitListingTest = kitreportstest::KitReportsTest;

// The texts of every band of a page in printing order, one entry a band.
QStringList bandsOf(const Document &doc)
{
    // Page headers are skipped, so the list stays the same however the bands are split across
    // pages.
    QStringList out;
    for (const Page &p : doc.pages)
        for (int b = 0; b < p.bands.size(); ++b)
            if (p.bands[b].kind != BandKind::PageHeader)
                out << p.bandTexts(b).join(QStringLiteral(" | "));
    return out;
}

TEST_F(KitListingTest, EveryKitInCodeOrderWithItsComponentsAndAnEmptyBlockForNone)
{
    // Kits are inserted out of code order; the listing must still come out as ALM001, BAURU,
    // CAIPIRINHA.
    addKit(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA DE LIMAO"), 12.5);
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO EXECUTIVO"), 1234.5);
    addKit(QStringLiteral("BAURU"), QStringLiteral("BAURU SIMPLES"), 9);
    addLine(QStringLiteral("CAIPIRINHA"), QStringLiteral("000010"), QStringLiteral("CACHACA"), 0.05);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 0.2);
    addLine(QStringLiteral("CAIPIRINHA"), QStringLiteral("000011"), QStringLiteral("LIMAO"), 1);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000002"), QString::fromUtf8("FEIJÃO CARIOCA"), 0.15);
    // Lines of a code no kit has any more are no kit's.
    addLine(QStringLiteral("VELHO"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 1);

    TFormImpKits form;
    const Document doc = run(form);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_EQ(doc.page.pageSize.id(), QPageSize::A4);
    const QString headings = u"Codigo | Produto | Quantidade"_qs;
    // Each kit has a band with its value to two decimals and the column headings, then one band
    // per component, then an empty closing band; BAURU has only the first and the last. Quantities
    // drop trailing zeros ("0,2", "1"), and the VELHO line does not appear.
    EXPECT_EQ(bandsOf(doc), (QStringList{
                                u"ALM001 | ALMOCO EXECUTIVO | 1.234,50 | "_qs + headings,
                                u"000001 | ARROZ | 0,2"_qs,
                                u"000002 | FEIJÃO CARIOCA | 0,15"_qs,
                                QString(),
                                u"BAURU | BAURU SIMPLES | 9,00 | "_qs + headings,
                                QString(),
                                u"CAIPIRINHA | CAIPIRINHA DE LIMAO | 12,50 | "_qs + headings,
                                u"000010 | CACHACA | 0,05"_qs,
                                u"000011 | LIMAO | 1"_qs,
                                QString(),
                            }));
    // The page header band is joined into one string and searched for each expected text.
    const QString header = doc.bandLines(BandKind::PageHeader).value(0);
    for (const QString &text : {u"RELATÓRIO DE KITS - LISTAGEM GERAL DOS KITS"_qs, u"CIDADE | BELO HORIZONTE"_qs,
                                u"CODIGO | DESCRIÇÃO | VALOR"_qs})
        EXPECT_TRUE(header.contains(text)) << text.toStdString() << " in " << header.toStdString();
    // The empty block still has its headings and both rules.
    const Page &page = doc.pages[0];
    // With three kits the count is 2 + 3 × 2 = 8: two rules for each block, BAURU's included, and
    // two more.
    int rules = 0;
    for (const Element &e : page.elements)
        rules += e.kind == Element::Kind::Line;
    EXPECT_EQ(rules, 2 + 3 * 2);
    pdfOf(doc, QStringLiteral("kits.pdf"));
}

TEST_F(KitListingTest, WithoutKitsOnlyTheHeader)
{
    TFormImpKits form;
    const Document doc = run(form);
    ASSERT_EQ(doc.pages.size(), 1);
    // With no kits, the page holds only its header band.
    EXPECT_TRUE(bandsOf(doc).isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(KitListingTest, ManyKitsRunOverPagesWithTheHeaderOnEach)
{
    // 40 kits, K001 to K040, with three components each give the 120 detail bands counted below.
    for (int k = 1; k <= 40; ++k) {
        addKit(QStringLiteral("K%1").arg(k, 3, 10, QChar(u'0')), QStringLiteral("KIT %1").arg(k), k);
        for (int i = 1; i <= 3; ++i)
            addLine(QStringLiteral("K%1").arg(k, 3, 10, QChar(u'0')), QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')),
                    QStringLiteral("PRODUTO %1").arg(i), i);
    }
    TFormImpKits form;
    const Document doc = run(form);
    ASSERT_GT(doc.pages.size(), 1);
    int components = 0;
    for (const Page &p : doc.pages) {
        EXPECT_EQ(p.bandsOf(BandKind::PageHeader).size(), 1);
        components += p.bandsOf(BandKind::Detail).size();
        // Every band must end inside the A4 height of 297 mm less 10 mm; the 1e-9 allows for
        // floating-point rounding.
        for (const PlacedBand &b : p.bands)
            EXPECT_LE(b.top + b.height, 297 - 10 + 1e-9);
    }
    EXPECT_EQ(components, 120);
}

} // namespace
