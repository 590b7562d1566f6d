// The purchase summary: entries of a period grouped and ordered by date, with supplier and group
// names, totals of the values as printed, A4 landscape.
#include "reports/PeriodReportFixture.h"

#include "core/Session.h"
#include "reports/PurchaseSummaryReport.h"

#include <QDateEdit>

using namespace vx::report;

namespace {
// Checks the purchase summary printed by TFormResumo's "BitBtn1". Ledger entries are seeded with a
// unit value, a supplier, a payment text and a due text. The first test checks the title, date
// grouping, detail columns, totals as printed and landscape page. The second checks that a group
// stored in padded, unpadded, non-numeric or null form fills or empties the type column without
// errors.
class PurchaseSummary : public vxtest::PeriodReportTest {};
} // namespace

TEST_F(PurchaseSummary, GroupsAndOrdersByDate)
{
    group(1, QStringLiteral("FERRAGENS"));
    supplier(7, QStringLiteral("ALFA DISTRIBUIDORA"));
    product(u"000010"_qs, u"PARAFUSO SEXTAVADO 1/4"_qs, 1, 7, 0.5, 0.9);
    product(u"000011"_qs, u"ARRUELA LISA 1/4"_qs, 1, 7, 0.1, 0.2);
    // Inserts a ledger line, then overwrites the entry quantity of the newest row (highest id)
    // with the given value. This lets the quantity be zero or null.
    const auto entry = [this](const char *code, QDate d, QVariant quantity, double value) {
        vxtest::LedgerLine l(QString::fromLatin1(code), d);
        l.valor = value;
        l.fornecedor = 7;
        l.pagamento = QStringLiteral("OBRA 12");
        l.aplicacao = QStringLiteral("10/12/25");
        line(l);
        exec(QStringLiteral("update estfic set entrada = ? where id = (select max(id) from estfic)"), {quantity});
    };
    entry("000011", {2025, 12, 20}, 3, 0.335); // 1,005 printed 1,01: totals add what is printed
    entry("000010", {2025, 11, 30}, 100, 0.48);
    entry("000011", {2025, 12, 20}, 3, 0.335);
    entry("000010", {2025, 12, 2}, 0, 0.5);          // no entry
    entry("000010", {2025, 12, 3}, QVariant(), 0.5); // no entry value at all
    entry("000010", {2025, 10, 1}, 9, 1);            // before the period
    // Set so the company name shows up in the title band.
    CompanyName = QStringLiteral("COMÉRCIO VARDENIX LTDA");

    TFormResumo screen;
    EXPECT_EQ(screen.windowTitle(), u"Resumo de Compras"_qs);
    EXPECT_EQ(screen.DateTimePicker1->date(), QDate(2025, 11, 24)); // today minus 30 days
    EXPECT_EQ(screen.DateTimePicker2->date(), QDate(2025, 12, 24));
    // The start moves back to 1 November, so the 30/11 entry is included and the October one stays
    // out.
    screen.DateTimePicker1->setDate({2025, 11, 1});
    const Document doc = press(screen, "BitBtn1");
    keepPdf(doc, u"resumo-de-compras"_qs);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_GT(doc.pageSizeMm().width(), doc.pageSizeMm().height()); // landscape
    EXPECT_EQ(lines(doc, BandKind::Title),
              "RESUMO DE COMPRAS | COMÉRCIO VARDENIX LTDA | Periodo de 01/11/25 a 24/12/25");
    // Groups are dated in ascending order. The 02/12 and 03/12 entries have a zero or null
    // quantity, so neither gets a header.
    EXPECT_EQ(lines(doc, BandKind::GroupHeader), lines({u"DATA  : 30/11/25"_qs, u"DATA  : 20/12/25"_qs}));
    // A unit value of 0,335 prints as 0,34. Three units give 1,005, printed as 1,01. The first
    // line is 100 × 0,48 = 48,00.
    EXPECT_EQ(
        lines(doc, BandKind::Detail),
        lines(
            {u"ALFA DISTRIBUIDORA | 000010 | PARAFUSO SEXTAVADO 1/4 | 100 | FERRAGENS | OBRA 12 | 0,48 | 48,00 | 10/12/25"_qs,
             u"ALFA DISTRIBUIDORA | 000011 | ARRUELA LISA 1/4 | 3 | FERRAGENS | OBRA 12 | 0,34 | 1,01 | 10/12/25"_qs,
             u"ALFA DISTRIBUIDORA | 000011 | ARRUELA LISA 1/4 | 3 | FERRAGENS | OBRA 12 | 0,34 | 1,01 | 10/12/25"_qs}));
    // The December total adds the printed 1,01 + 1,01 = 2,02 rather than 2 × 1,005 = 2,01. The
    // grand total is 48,00 + 2,02 = 50,02.
    EXPECT_EQ(lines(doc, BandKind::GroupFooter), lines({u"TOTAL  | 48,00"_qs, u"TOTAL  | 2,02"_qs}));
    EXPECT_EQ(lines(doc, BandKind::Summary), "TOTAL GERAL | 50,02");
    EXPECT_EQ(lines(doc, BandKind::ColumnHeader),
              "FORNECEDOR | CODIGO | MATERIAL | QTD | TIPO | APLICAÇÃO | VR UNIT | VALOR R$ | VENCIMENTO");
}

TEST_F(PurchaseSummary, AGroupThatIsNotANumberLeavesTheTypeEmpty)
{
    // The group text of each product as stored: padded, unpadded, not a number, none.
    group(5, QStringLiteral("TINTAS"));
    supplier(7, QStringLiteral("ALFA DISTRIBUIDORA"));
    // One product per case: its code, the group value written to produtos.classe, and the expected
    // type column.
    struct Case {
        const char *code;
        QVariant stored;
        QString type;
    };
    const Case cases[] = {{"000020", u"000005"_qs, u"TINTAS"_qs},
                          {"000021", u"5"_qs, u"TINTAS"_qs},
                          {"000022", u"A5"_qs, QString()},
                          {"000023", QVariant(QMetaType(QMetaType::QString)), QString()}};
    QStringList expected;
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // Each product is created in group 5, then its stored group text is replaced by the case's
        // value.
        product(code, u"PRODUTO "_qs + code, 5, 0, 1, 2);
        exec(u"update produtos set classe = ? where codigo = ?"_qs, {c.stored, code});
        vxtest::LedgerLine l(code, {2025, 12, 10}, 2);
        l.valor = 1;
        l.fornecedor = 7;
        line(l);
        expected.append(code + u" | "_qs + c.type);
    }
    TFormResumo screen;
    screen.DateTimePicker1->setDate({2025, 12, 1});
    const Document doc = press(screen, "BitBtn1");
    // The non-numeric and null groups must not raise any database error.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    QStringList shown;
    for (const QString &l : doc.bandLines(BandKind::Detail))
        shown.append(l.split(u" | "_qs).value(1) + u" | "_qs
                     + (l.contains(u" | TINTAS | "_qs) ? u"TINTAS"_qs : QString()));
    EXPECT_EQ(shown, expected);
}
