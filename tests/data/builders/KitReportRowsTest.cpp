// The kit listing's builder read as data: its rows compared with a file of expected rows (see
// reports/ExpectedRows.h), on both shapes.
#include "reports/KitReportsSupport.h"

#include "data/builders/KitReportBuilders.h"
#include "data/builders/ExpectedRows.h"

namespace {

using KitReportRows = kitreportstest::KitReportsTest;

} // namespace

TEST_F(KitReportRows, KitListing)
{
    addKit(QStringLiteral("CAIPIRINHA"), QStringLiteral("CAIPIRINHA DE LIMAO"), 12.5);
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO EXECUTIVO"), 1234.5);
    addKit(QStringLiteral("BAURU"), QStringLiteral("BAURU SIMPLES"), 9);   // no components
    addLine(QStringLiteral("CAIPIRINHA"), QStringLiteral("000010"), QStringLiteral("CACHACA"), 0.05);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000002"), QString::fromUtf8("FEIJÃO CARIOCA"), 0.15);
    addLine(QStringLiteral("CAIPIRINHA"), QStringLiteral("000011"), QStringLiteral("LIMAO"), 1);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 0.2);
    addLine(QStringLiteral("VELHO"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 1);   // no kit's

    vx::MemTable rows;
    kits::BuildKitListingRows(rows);
    vxtest::expectRows(QStringLiteral("kit-listing"),
                       vxtest::dump(rows, {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOT"),
                                           QStringLiteral("LINHA"), QStringLiteral("CODPROD"), QStringLiteral("PRODUTO"),
                                           QStringLiteral("QUANT")}));
}

// The sheet of one kit: its lines in the order added, each with its product's cost; a line of a
// product no longer registered has none; a code longer than the column names no kit.
TEST_F(KitReportRows, KitSheet)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 4.35);
    addProduct(QStringLiteral("000002"), QString::fromUtf8("FEIJÃO CARIOCA"), 7.9);
    addKit(QStringLiteral("ALM001"), QStringLiteral("ALMOCO EXECUTIVO"), 1234.5);
    addKit(QStringLiteral("BAURU"), QStringLiteral("BAURU SIMPLES"), 9);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000002"), QString::fromUtf8("FEIJÃO CARIOCA"), 0.15);
    addLine(QStringLiteral("BAURU"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 3);
    addLine(QStringLiteral("ALM001"), QStringLiteral("999999"), QStringLiteral("SUMIDO"), 2);
    addLine(QStringLiteral("ALM001"), QStringLiteral("000001"), QStringLiteral("ARROZ"), 0.2);
    for (const auto &[code, name] : {std::pair{"ALM001", "kit-sheet-alm001"}, std::pair{"NENHUM", "kit-sheet-none"},
                                     std::pair{"ALM001-CODIGO-LONGO-DEMAIS-PARA-A-COLUNA", "kit-sheet-none"}}) {
        vx::MemTable rows;
        kits::BuildKitSheetRows(rows, QString::fromLatin1(code));
        vxtest::expectRows(QString::fromLatin1(name),
                           vxtest::dump(rows, {QStringLiteral("CODPROD"), QStringLiteral("NOME"), QStringLiteral("QUANT"),
                                               QStringLiteral("CUSTO")}));
    }
}
