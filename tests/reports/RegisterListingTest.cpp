// The client and supplier listings, driven as a user does: choose the order, press
// "Imprimir", look at the preview.
#include "support/TestSupport.h"

#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "reports/ClientListing.h"
#include "reports/SupplierListing.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vx::report;

namespace {

// Drives the client and supplier listings through mouse clicks. SetUp fills the company row,
// addParty inserts numbered parties, and print() picks the order radio button, clicks "BitBtn2",
// and captures the Document from the preview dialog. The tests check order, the page header block,
// a three-line record layout with rules, a header-only empty listing, page breaks over 80 records,
// and PDF text read back with pdftotext.
class RegisterListing : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("update empresa set empresa = 'COMÉRCIO VARDENIX LTDA', endereco = 'RUA DAS ACÁCIAS, 10', "
                            "cidade = 'SÃO PAULO', estado = 'SP', cnpj = '12.345.678/0001-90'"));
    }

    // Id and code are separate, and the code is appended to address, CNPJ, state registration and
    // phone so each record's text is distinct.
    void addParty(const QString &table, int id, int code, const QString &name)
    {
        exec(QStringLiteral("insert into ") + table
                 + QStringLiteral(" (id, codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, code, name, QStringLiteral("AV. CONCEIÇÃO, %1").arg(code), QStringLiteral("JUNDIAÍ"),
              QStringLiteral("SP"), QStringLiteral("13201-000"), QStringLiteral("11.222.333/0001-%1").arg(code),
              QStringLiteral("407.123.456.%1").arg(code), QStringLiteral("(11) 4521-%1").arg(code),
              QStringLiteral("(11) 4521-0000")});
    }

    // Presses "Imprimir" with the given order and returns what the preview showed.
    Document print(reports::RegisterListingScreen &screen, bool alphabetical)
    {
        Document shown;
        // A handler left from an earlier call captured that call's local by reference, so it is
        // erased before the new one is registered.
        modals.handlers.erase(QStringLiteral("vx::report::ReportPreview"));
        modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
            shown = static_cast<ReportPreview &>(d).document();
            // Rejecting closes the preview once its Document has been copied.
            return int(QDialog::Rejected);
        });
        vxtest::showAndActivate(&screen);
        // RadioButton2 is the alphabetical order and RadioButton1 the order by code.
        QTest::mouseClick(screen.findChild<QRadioButton *>(alphabetical ? QStringLiteral("RadioButton2")
                                                                        : QStringLiteral("RadioButton1")),
                          Qt::LeftButton);
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("BitBtn2")), Qt::LeftButton);
        // The preview opens modally during the click, so shown is filled before returning.
        return shown;
    }
};

// Returns the first field of each detail line, the record code.
QStringList codesOf(const Document &doc)
{
    QStringList codes;
    for (const QString &line : doc.bandLines(BandKind::Detail))
        codes.append(line.section(QStringLiteral(" | "), 0, 0));
    return codes;
}

} // namespace

TEST_F(RegisterListing, ClientListingInBothOrders)
{
    addParty(QStringLiteral("clientes"), 1, 30, QStringLiteral("BETA MATERIAIS"));
    addParty(QStringLiteral("clientes"), 2, 4, QStringLiteral("ÁGUA BOA LTDA"));
    addParty(QStringLiteral("clientes"), 3, 12, QStringLiteral("CASA DO PARAFUSO"));

    struct Case {
        bool alphabetical;
        QStringList codes;
    };
    // By code the order is 4, 12, 30. Alphabetically it is BETA (30), CASA (12), ÁGUA (4).
    const Case cases[] = {{false, {u"4"_qs, u"12"_qs, u"30"_qs}}, {true, {u"30"_qs, u"12"_qs, u"4"_qs}}};
    for (const Case &c : cases) {
        TFormRelCli screen;
        EXPECT_EQ(screen.windowTitle(), u"Relação de Clientes"_qs);
        const Document doc = print(screen, c.alphabetical);
        ASSERT_EQ(doc.pages.size(), 1);
        // The database collates the stored names: "ÁGUA" sorts after the plain letters.
        EXPECT_EQ(codesOf(doc), c.codes);
        EXPECT_FALSE(screen.isVisible());   // the screen closes after the preview
        // One transaction is still open after each print and close.
        EXPECT_EQ(openTransactions(), 1);
    }

    TFormRelCli screen;
    const Document doc = print(screen, false);
    ASSERT_EQ(doc.pages.size(), 1);
    EXPECT_NEAR(doc.pageSizeMm().width(), 210, 0.1);   // A4 portrait
    EXPECT_EQ(doc.title, u"Listegem de Clientes"_qs);
    const Page &p = doc.pages[0];
    EXPECT_EQ(p.bandTexts(0), (QStringList{u"Listegem de Clientes"_qs, u"EMPRESA"_qs, u"COMÉRCIO VARDENIX LTDA"_qs,
                                           u"DATA"_qs, u"24/12/25"_qs}));
    EXPECT_EQ(doc.bandLines(BandKind::ColumnHeader),
              QStringList{u"CODIGO | NOME DO CLIENTE | ENDEREÇO | CIDADE | ESTADO | CEP | CNPJ | I.ESTADUAL | "
                          u"TELEFONE | FAX"_qs});
    EXPECT_EQ(doc.bandLines(BandKind::Detail).first(),
              u"4 | ÁGUA BOA LTDA | AV. CONCEIÇÃO, 4 | JUNDIAÍ | SP | 13201-000 | 11.222.333/0001-4 | "
              u"407.123.456.4 | (11) 4521-4 | (11) 4521-0000"_qs);

    // Three lines a record, the code right-aligned, a rule under each record and under the headers.
    const int d = p.bandsOf(BandKind::Detail).first();
    // Counts the distinct tops of the non-line elements: three tops mean three text rows per
    // record.
    QList<double> lineTops;
    int rules = 0;
    for (int i = p.bands[d].firstElement; i < p.bands[d].firstElement + p.bands[d].elementCount; ++i) {
        const Element &e = p.elements[i];
        if (e.kind == Element::Kind::Line) {
            ++rules;
            // The rule sits 0.5 mm above the band bottom and is 190 mm wide.
            EXPECT_NEAR(e.rect.top(), p.bands[d].top + p.bands[d].height - 0.5, 1e-9);
            EXPECT_NEAR(e.rect.width(), 190, 1e-9);
        } else if (!lineTops.contains(e.rect.top())) {
            lineTops.append(e.rect.top());
        }
        if (e.name == u"Codigo"_qs) {
            EXPECT_EQ(e.align, Align::Right);
        }
        if (e.kind == Element::Kind::Text) {
            // Text elements are drawn unclipped, so long values are never cut.
            EXPECT_FALSE(e.clip) << e.text.toStdString();
        }
    }
    EXPECT_EQ(rules, 1);
    EXPECT_EQ(lineTops.size(), 3);
    const int h = p.bandsOf(BandKind::ColumnHeader).first();
    // The last element of the column header band is its rule.
    EXPECT_EQ(p.elements[p.bands[h].firstElement + p.bands[h].elementCount - 1].kind, Element::Kind::Line);
}

TEST_F(RegisterListing, SupplierListingHasTheFullCompanyBlock)
{
    addParty(QStringLiteral("fornecedor"), 1, 2, QStringLiteral("ZÊNITE DISTRIBUIDORA"));
    addParty(QStringLiteral("fornecedor"), 2, 1, QStringLiteral("ALFA FERRAGENS"));
    TFormRelFor screen;
    EXPECT_EQ(screen.windowTitle(), u"Relacao de Fornecedor"_qs);
    const Document doc = print(screen, true);
    ASSERT_EQ(doc.pages.size(), 1);
    // The supplier header adds address, city, state and CNPJ, and shows the time after the date.
    EXPECT_EQ(doc.pages[0].bandTexts(0),
              (QStringList{u"Controle de Estoque - Listegem de Fornecedores"_qs, u"EMPRESA"_qs,
                           u"COMÉRCIO VARDENIX LTDA"_qs, u"DATA"_qs, u"24/12/25 14:03:07"_qs, u"ENDEREÇO"_qs,
                           u"RUA DAS ACÁCIAS, 10"_qs, u"CIDADE"_qs, u"SÃO PAULO"_qs, u"ESTADO"_qs, u"SP"_qs,
                           u"CNPJ"_qs, u"12.345.678/0001-90"_qs}));
    EXPECT_TRUE(doc.bandLines(BandKind::ColumnHeader).first().startsWith(u"CODIGO | NOME DO FORNECEDOR | ENDEREÇO"_qs));
    // Alphabetical order puts ALFA (code 1) before ZÊNITE (code 2).
    EXPECT_EQ(codesOf(doc), (QStringList{u"1"_qs, u"2"_qs}));
    EXPECT_EQ(openTransactions(), 1);
}

TEST_F(RegisterListing, EmptyRegisterPrintsHeadersOnly)
{
    for (bool suppliers : {false, true}) {
        // Both screens share RegisterListingScreen, so print() takes either.
        std::unique_ptr<reports::RegisterListingScreen> screen;
        if (suppliers)
            screen = std::make_unique<TFormRelFor>();
        else
            screen = std::make_unique<TFormRelCli>();
        const Document doc = print(*screen, false);
        ASSERT_EQ(doc.pages.size(), 1);
        QList<BandKind> kinds;
        for (const PlacedBand &b : doc.pages[0].bands)
            kinds.append(b.kind);
        // With no rows, only the page header and the column header are placed.
        EXPECT_EQ(kinds, (QList<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader}));
    }
}

TEST_F(RegisterListing, LongListingBreaksPagesAndPrintsToPdf)
{
    // Eighty clients, each with its number in the name and address.
    for (int i = 1; i <= 80; ++i)
        addParty(QStringLiteral("clientes"), i, i, QStringLiteral("CLIENTE NÚMERO %1 DE AÇÚCAR E ÁLCOOL").arg(i));
    TFormRelCli screen;
    const Document doc = print(screen, false);
    ASSERT_GT(doc.pages.size(), 1);
    int details = 0;
    for (const Page &p : doc.pages) {
        EXPECT_EQ(p.bandsOf(BandKind::PageHeader).size(), 1);
        EXPECT_EQ(p.bandsOf(BandKind::ColumnHeader).size(), 1);
        details += p.bandsOf(BandKind::Detail).size();
        for (const PlacedBand &b : p.bands)
            EXPECT_LE(b.top + b.height, 297 - 10 + 1e-9);
    }
    EXPECT_EQ(details, 80);

    // The PDF goes under the test's root directory. It is also copied to VX_SCREENSHOT_DIR when
    // that variable is set.
    const QString pdf = m_root.filePath(QStringLiteral("clientes.pdf"));
    ASSERT_TRUE(writePdf(doc, pdf));
    if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/clientes.pdf"));
    QProcess text;
    // "-l 1" stops after page 1, and "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString page1 = QString::fromUtf8(text.readAllStandardOutput());
    // Accented names and addresses must survive into the PDF as text.
    EXPECT_TRUE(page1.contains(u"CLIENTE NÚMERO 1 DE AÇÚCAR E ÁLCOOL"_qs));
    EXPECT_TRUE(page1.contains(u"AV. CONCEIÇÃO, 1"_qs));
    EXPECT_TRUE(page1.contains(u"JUNDIAÍ"_qs));
}
