// Supplier NF-e files read and matched to the shop's products: one case a file in nfe/, beside the
// file of what it must give (lines, quantities, landed unit costs, refusals, warnings).
#include "data/Schema.h"
#include "documents/NfeImportRules.h"
#include "documents/NfeReader.h"
#include "documents/StockDocumentRules.h"
#include "data/SupplierCodeStore.h"
#include "base/MemTable.h"
#include "data/BarcodeStore.h"
#include "data/PartyStore.h"
#include "data/ProductStore.h"
#include "NfeSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

using nfe::Decimal;


// Writes thousandths as a decimal with exactly three places: -1500 gives "-1.500" and 7 gives
// "0.007". The sign is taken off first so the division and remainder work on a non-negative value.
QString milliText(qint64 milli)
{
    const bool negative = milli < 0;
    const qint64 a = negative ? -milli : milli;
    return (negative ? QStringLiteral("-") : QString()) + QStringLiteral("%1.%2").arg(a / 1000).arg(a % 1000, 3, 10, QChar(u'0'));
}

// Parses a literal the test expects to be valid; a refused text is a non-fatal failure naming the
// text, and the default Decimal is returned.
Decimal dec(const char *text)
{
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(text), d)) << text;
    return d;
}

// ---------------------------------------------------------------- numbers and texts, no database

TEST(NfeNumbers, DecimalTextIsReadExactly)
{
    // ok is whether parse accepts the text; back is what toString must give and milli the value in
    // thousandths, both compared only when ok.
    struct Case { const char *text; bool ok; const char *back; qint64 milli; };
    // By these cases the accepted form is digits, optionally a dot followed by one to ten digits:
    // a comma, a missing side of the dot, a sign, an exponent, empty text and eleven decimals are
    // refused. toString keeps the written decimals, while milli rounds to three places,
    // 3.4566666667 giving 3457.
    const Case cases[] = {
        {"0.1", true, "0.1", 100},
        {"3.4566666667", true, "3.4566666667", 3457},
        {"1234567890123.12", true, "1234567890123.12", 1234567890123120},
        {"0.0005", true, "0.0005", 1},      // halves away from zero
        {"0.0004999999", true, "0.0004999999", 0},
        {"12", true, "12", 12000},
        {"10,5", false, "", 0},
        {"1.", false, "", 0},
        {".5", false, "", 0},
        {"-1.00", false, "", 0},
        {"1.12345678901", false, "", 0},    // 11 decimals: not the format
        {"", false, "", 0},
        {"1e3", false, "", 0},
    };
    for (const Case &c : cases) {
        Decimal d;
        EXPECT_EQ(Decimal::parse(QString::fromLatin1(c.text), d), c.ok) << c.text;
        // A refused text leaves no value to compare.
        if (!c.ok)
            continue;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.back)) << c.text;
        EXPECT_EQ(d.milli(), c.milli) << c.text;
    }
    // Ten cents added a hundred times are ten units, not 9.99999…
    Decimal sum;
    // A hundred additions of 0.1 must equal the whole 10 exactly, which repeated binary double
    // additions would not give.
    for (int i = 0; i < 100; ++i)
        sum = sum + dec("0.1");
    EXPECT_EQ(sum, Decimal::whole(10));
    // DivideToMilli rounds the quotient to thousandths: 73.40 / 12 = 6.11666… gives 6117, 10 / 3 =
    // 3.333… gives 3333 and 20 / 3 = 6.666… gives 6667.
    EXPECT_EQ(nfe::DivideToMilli(dec("73.40"), dec("12")), 6117);
    EXPECT_EQ(nfe::DivideToMilli(dec("10"), dec("3")), 3333);
    EXPECT_EQ(nfe::DivideToMilli(dec("20"), dec("3")), 6667);
    // A product prints without trailing decimals: 2.5 × 12 prints as "30".
    EXPECT_EQ((dec("2.5") * dec("12")).toString(), QStringLiteral("30"));
}

TEST(NfeNumbers, OnlyAValidGtinIsABarcode)
{
    // gtin is whether IsValidGtin accepts the code; ean whether IsValidEan does, which by these
    // cases holds for the 8- and 13-digit codes but not for the 12- and 14-digit ones.
    struct Case { const char *code; bool gtin, ean; };
    // Both refuse a wrong check digit, a letter, a leading space, an all-zero code, empty text and
    // a non-numeric placeholder.
    const Case cases[] = {
        {"7899900001018", true, true},   {"7899900001019", false, false}, {"17899900001022", true, false},
        {"96385074", true, true},        {"SEM GTIN", false, false},      {"", false, false},
        {"0000000000000", false, false}, {"789990000101A", false, false}, {"036000291452", true, false},
        {" 7899900001018", false, false},
    };
    // Each code is checked by both functions, so a code valid as a GTIN but not as an EAN is told
    // apart.
    for (const Case &c : cases) {
        EXPECT_EQ(nfe::IsValidGtin(QString::fromLatin1(c.code)), c.gtin) << c.code;
        EXPECT_EQ(nfe::IsValidEan(QString::fromLatin1(c.code)), c.ean) << c.code;
    }
}

TEST(NfeTexts, TextKeepsToTheSystemCharactersAndTheObservationToTheHistory)
{
    // By these cases SystemText turns the tab into a space, drops the emoji and the snowman, keeps
    // the accented letters and the dash, collapses the run of spaces a dropped character leaves
    // and trims the ends; the second argument caps the length, 8 cutting the result to "AÇÚCAR C".
    EXPECT_EQ(nfe::SystemText(QStringLiteral("ARMAZÉM — FICTÍCIO\tLTDA 😀"), 40), QStringLiteral("ARMAZÉM — FICTÍCIO LTDA"));
    EXPECT_EQ(nfe::SystemText(QStringLiteral("AÇÚCAR ☃ CRISTAL"), 8), QStringLiteral("AÇÚCAR C"));
    // A supplier's code is remembered in the characters an old database keeps.
    EXPECT_EQ(nfe::SupplierCodeKey(QStringLiteral(" CÓD→7\t")), QStringLiteral("CÓD7"));
    // Seventy characters come back as a key of 60.
    EXPECT_EQ(nfe::SupplierCodeKey(QString(70, u'9')).size(), 60);
    // Only the ISO date-time form gives a date; the day/month/year text gives an invalid QDate.
    EXPECT_EQ(nfe::IssueDate(QStringLiteral("2025-12-20T10:15:00-03:00")), QDate(2025, 12, 20));
    EXPECT_FALSE(nfe::IssueDate(QStringLiteral("20/12/2025")).isValid());
    const QString key = QStringLiteral("35251278901234000156550010000010011100100010");
    // Numbers of one, four and nine digits: whatever the number's length, the history is 30
    // characters and ends with the whole observation, so only the room before the observation
    // changes.
    for (const char *number : {"1", "1001", "123456789"}) {
        const QString obs = nfe::Observation(QString::fromLatin1(number), key);
        EXPECT_TRUE(obs.startsWith(QStringLiteral("NF-e 3525"))) << number;
        EXPECT_EQ(documents::History(QString::fromLatin1(number), obs).size(), 30) << number;
        EXPECT_TRUE(documents::History(QString::fromLatin1(number), obs).endsWith(obs)) << number;
    }
}

// ---------------------------------------------------------------- the case files

struct Expected {
    // Filled from the .expected file: an empty error or refusal means none is expected, and given
    // marks the invoice's key as recorded before the review is prepared.
    QString error, refusal, supplier;
    bool given = false;
    QStringList warnings, lines;
    QString goods;
};

// Reads "key: value" lines, skipping blank ones and those starting with #. warning and line repeat
// and accumulate in file order, the other keys keep their last value, and an unknown key fails the
// test. A file that does not open fails the open check and returns an empty Expected.
Expected readExpected(const QString &path)
{
    Expected e;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        // The key is what precedes the first ": "; on a line without it indexOf gives -1, left(-1)
        // is the whole line, and unless that equals a key name it falls to the unknown-line
        // failure.
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        const QString key = line.left(colon), value = line.mid(colon + 2);
        if (key == QStringLiteral("error")) e.error = value;
        else if (key == QStringLiteral("refusal")) e.refusal = value;
        else if (key == QStringLiteral("warning")) e.warnings << value;
        else if (key == QStringLiteral("supplier")) e.supplier = value;
        else if (key == QStringLiteral("line")) e.lines << value;
        else if (key == QStringLiteral("goods")) e.goods = value;
        else if (key == QStringLiteral("given")) e.given = value == QStringLiteral("processed");
        else ADD_FAILURE() << "unknown line " << line.toStdString();
    }
    return e;
}

// One case per .xml file in the cases folder, sorted by name, with ".xml" chopped off; the test
// reads the .expected file of the same base name.
std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const QString &f : QDir(nfetest::kCasesDir).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        names.push_back(f.chopped(4).toStdString());
    return names;
}

} // namespace

namespace nfetest {

// The parameter is a case file's base name, as caseNames gives it.
class NfeCaseTest : public NfeFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(NfeCaseTest, GivesWhatItsFileExpects)
{
    const QString name = QString::fromStdString(GetParam());
    const Expected e = readExpected(nfetest::kCasesDir + u'/' + name + QStringLiteral(".expected"));
    nfe::Invoice invoice;
    // A read error ends the case: it passes only when the file expects an error whose text the
    // message contains.
    try {
        invoice = nfe::ReadInvoiceFile(nfetest::kCasesDir + u'/' + name + QStringLiteral(".xml"));
    } catch (const nfe::ReadError &error) {
        // Checked apart from the contains test below, since every message contains an empty
        // expected error.
        EXPECT_FALSE(e.error.isEmpty()) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(e.error)) << error.message.toStdString();
        return;
    }
    // The file read without error, so an expected error fails the case here, before any review.
    ASSERT_TRUE(e.error.isEmpty()) << "read without the error " << e.error.toStdString();
    // The key is recorded as processed for supplier 3 before the review is prepared, so the review
    // sees it as already processed.
    if (e.given)
        supplierinvoices::RecordProcessed({invoice.key, invoice.number, 3, QStringLiteral("ADMIN"), {}});
    const nfe::Review r = nfe::PrepareReview(invoice);
    // An expected refusal ends the case once the review's refusal contains it; lines, warnings and
    // totals are not checked then.
    if (!e.refusal.isEmpty()) {
        EXPECT_TRUE(r.checks.refusal.contains(e.refusal)) << r.checks.refusal.toStdString();
        return;
    }
    EXPECT_EQ(r.checks.refusal, QString());
    // Same count, and each expected warning is a substring of some actual warning; one actual
    // warning may match two expected ones.
    EXPECT_EQ(r.checks.warnings.size(), e.warnings.size()) << r.checks.warnings.join(u'\n').toStdString();
    for (const QString &w : e.warnings)
        EXPECT_TRUE(std::any_of(r.checks.warnings.begin(), r.checks.warnings.end(), [&](const QString &t) { return t.contains(w); }))
            << w.toStdString();
    // A review with no supplier matched is written as "none".
    EXPECT_EQ(r.supplier ? QString::number(*r.supplier) : QStringLiteral("none"), e.supplier);

    QStringList got;
    // Each line is written as item number, product, my quantity and my unit cost (both through
    // milliText), landed total and shown factor; an item without a product gets "-" in the three
    // product fields.
    for (const nfe::ReviewLine &l : r.lines) {
        const nfe::Item &item = r.itemOf(l);
        got << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(item.number)
                   .arg(l.product.isEmpty() ? QStringLiteral("-") : l.product.trimmed())
                   .arg(l.product.isEmpty() ? QStringLiteral("-") : milliText(l.quantityMilli()))
                   .arg(l.product.isEmpty() ? QStringLiteral("-") : milliText(r.unitCostMilli(l)))
                   .arg(item.landedTotal().toString())
                   .arg(r.shownFactor(l).toString());
        // Quantity × unit cost is the landed total within the rounding of the cost's third decimal.
        if (!l.product.isEmpty()) {
            // Rounding the unit cost to thousandths moves it by at most 0.0005, so quantity × cost
            // strays from the landed total by at most q × 0.0005: 36 at 4.236 gives 152.496
            // against 152.49, within 0.018.
            const double q = double(l.quantityMilli()) / 1000, cost = double(r.unitCostMilli(l)) / 1000;
            EXPECT_NEAR(q * cost, item.landedTotal().toDouble(), q * 0.0005 + 1e-9) << item.number;
        }
    }
    EXPECT_EQ(got, e.lines);
    // The landed totals of the items are the goods of the invoice, to the cent.
    Decimal goods;
    // The expected goods must parse; without them the sums below mean nothing, so the case stops.
    ASSERT_TRUE(Decimal::parse(e.goods, goods));
    Decimal sum;
    // The sum runs over every item of the invoice, whatever the review did with its lines, and
    // must equal both the expected goods and the invoice's own total, with notGoods zero.
    for (const nfe::Item &i : r.invoice.items)
        sum = sum + i.landedTotal();
    EXPECT_EQ(sum, goods);
    EXPECT_EQ(r.invoice.totalInvoice, goods);
    EXPECT_TRUE(r.notGoods().isZero());
}

// Tests are named after the case files, with "-" changed to "_" since gtest parameter names may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, NfeCaseTest, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// ---------------------------------------------------------------- choosing, remembering, refusing twice

class NfeMatchTest : public NfeFixture {
protected:
    // Reads and prepares a review of a case file in one step; a read error propagates as
    // nfe::ReadError.
    nfe::Review review(const char *file)
    {
        return nfe::PrepareReview(nfe::ReadInvoiceFile(nfetest::kCasesDir + u'/' + QString::fromLatin1(file)));
    }
};

TEST_F(NfeMatchTest, AChoiceIsRememberedForThatSupplierOnlyWhenTheInvoiceIsProcessed)
{
    // sem-gtin.xml has three items and, before any choice, a review that cannot be confirmed.
    nfe::Review r = review("sem-gtin.xml");
    ASSERT_EQ(r.lines.size(), 3);
    EXPECT_FALSE(r.blocker().isEmpty());
    // Typed as "1" and stored as "000001": the choice takes the short code.
    ASSERT_TRUE(nfe::ChooseProduct(r, 0, QStringLiteral("1")));   // typed as the user types it
    EXPECT_EQ(r.lines[0].product, QStringLiteral("000001"));
    // With factor 6 the item's quantity of 2 becomes 12 of the product, 12000 thousandths, and the
    // landed cost is spread over those 12 units, giving 6.200 each.
    ASSERT_TRUE(nfe::SetFactor(r, 0, Decimal::whole(6)));
    EXPECT_EQ(r.lines[0].quantityMilli(), 12000);
    EXPECT_EQ(r.unitCostMilli(r.lines[0]), 6200);
    // An unknown code and a zero factor are both refused with false.
    EXPECT_FALSE(nfe::ChooseProduct(r, 1, QStringLiteral("NAO EXISTE")));
    EXPECT_FALSE(nfe::SetFactor(r, 1, Decimal()));
    // With item 1 left out and item 2 chosen no line is left unsettled, so the blocker is empty.
    r.lines[1].leftOut = true;
    ASSERT_TRUE(nfe::ChooseProduct(r, 2, QStringLiteral("000018")));
    EXPECT_EQ(r.blocker(), QString());
    EXPECT_EQ(r.landedTotal(), dec("119.40"));

    // Nothing is remembered before processing.
    EXPECT_FALSE(supplierinvoices::RememberedFor(3).contains(QStringLiteral("SA-4004")));
    // Two choices, one for each chosen line; the left-out line adds none.
    const nfe::PendingInvoice p = nfe::PendingFrom(r);
    ASSERT_EQ(p.choices.size(), 2);
    supplierinvoices::ProcessedInvoice rec{p.key, p.number, p.supplier, QStringLiteral("ADMIN"), {}};
    for (const auto &c : p.choices)
        rec.choices.append({c.supplierCode, c.product, c.factor});
    supplierinvoices::RecordProcessed(rec);

    // Remembered choices are kept per supplier and looked up by the supplier's own item code.
    const auto remembered = supplierinvoices::RememberedFor(3);
    EXPECT_EQ(remembered.value(QStringLiteral("BEB-001")).product, QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(remembered.value(QStringLiteral("BEB-001")).factor, 6);
    EXPECT_EQ(remembered.value(QStringLiteral("SA-4004")).product, QStringLiteral("000018"));
    // Supplier 1 keeps its own meaning of BEB-001; the left-out item taught nothing.
    EXPECT_DOUBLE_EQ(supplierinvoices::RememberedFor(1).value(QStringLiteral("BEB-001")).factor, 6);
    // 000002 is the left-out item's code: no choice was made for it, so nothing is remembered.
    EXPECT_FALSE(remembered.contains(QStringLiteral("000002")));

    // The same key again: refused, on reading and on recording.
    EXPECT_TRUE(review("sem-gtin.xml").checks.refusal.contains(QStringLiteral("já foi processada")));
    EXPECT_THROW(supplierinvoices::RecordProcessed(rec), StatedRefusal);
    // Forgetting the key lifts the refusal but keeps the remembered choices, so the third item now
    // matches as Remembered.
    supplierinvoices::ForgetProcessed(p.key);
    EXPECT_EQ(review("sem-gtin.xml").checks.refusal, QString());
    // Remembered now: the next invoice of this supplier matches by itself.
    EXPECT_EQ(review("sem-gtin.xml").lines[2].match, nfe::Match::Remembered);
}

TEST_F(NfeMatchTest, AnUnknownSupplierIsRegisteredFromTheInvoiceAndThenMatches)
{
    // unknown-supplier.xml is issued by a supplier absent from the register, so the review has
    // none and is blocked.
    nfe::Review r = review("unknown-supplier.xml");
    ASSERT_FALSE(r.supplier);
    EXPECT_TRUE(r.blocker().contains(QStringLiteral("não está cadastrado")));
    // The draft's name and address are both 40 characters and end mid-word, and the CNPJ comes
    // with its punctuation.
    const nfe::SupplierDraft d = nfe::DraftSupplier(r.invoice.issuer);
    EXPECT_EQ(d.name, QStringLiteral("ARMAZÉM FICTÍCIO DO VALE — COMÉRCIO DE A"));
    EXPECT_EQ(d.address, QStringLiteral("AVENIDA DAS AMENDOEIRAS, 1500 - JARDIM S"));
    EXPECT_EQ(d.city, QStringLiteral("SÃO JOSÉ DOS CAMPOS"));
    EXPECT_EQ(d.cep, QStringLiteral("12227-000"));
    EXPECT_EQ(d.cnpj, QStringLiteral("11.222.333/0001-81"));
    // Written as the supplier register writes a new row.
    vx::MemTable set;
    parties::LoadRows(set, parties::Kind::Supplier, 0);
    set.append();
    const QVariantList draft{d.name, d.address, d.city, d.state, d.cep, d.cnpj, d.stateRegistration};
    const char *columns[] = {"NOME", "ENDERECO", "CIDADE", "ESTADO", "CEP", "CNPJ", "ESTADUAL"};
    for (int c = 0; c < 7; ++c)
        set.setValue(QString::fromLatin1(columns[c]), draft[c]);
    const int code = parties::WriteNewRow(set, parties::Kind::Supplier);
    EXPECT_EQ(code, 6);
    // ESTADO and ESTADUAL come from the draft, so the row also shows the state and the state
    // registration the draft took from the invoice.
    EXPECT_EQ(rows(QStringLiteral("select nome, cidade, estado, cnpj, estadual from fornecedor where codigo = ?"), {code}),
              (QList<QVariantList>{{d.name, QStringLiteral("SÃO JOSÉ DOS CAMPOS"), QStringLiteral("SP"),
                                    QStringLiteral("11.222.333/0001-81"), QStringLiteral("645987321115")}}));
    // Matching again on the same review now finds the supplier just written, and the blocker
    // clears.
    nfe::MatchLines(r);
    EXPECT_EQ(r.supplier, code);
    EXPECT_EQ(r.blocker(), QString());
}

TEST_F(NfeMatchTest, AProductIsRegisteredFromAnItemWithItsBarcodeAsCode)
{
    // sem-gtin.xml is read directly, without preparing a review.
    const nfe::Invoice inv = nfe::ReadInvoiceFile(nfetest::kCasesDir + QStringLiteral("/sem-gtin.xml"));
    // No valid EAN: the next six-digit code after the demo's 000030 (EAN codes do not count).
    const nfe::ProductDraft d = nfe::DraftProduct(inv.items[1]);
    EXPECT_EQ(d.code, QString());
    EXPECT_EQ(d.unit, QStringLiteral("KG"));
    EXPECT_EQ(d.ncm, QStringLiteral("04015010"));
    EXPECT_EQ(products::FreeCode(d.code), QStringLiteral("000031"));
    // No CODIGO is set on the appended row, so WriteNewRow gives it the code FreeCode proposed,
    // 000031.
    vx::MemTable set;
    products::LoadAll(set);
    set.append();
    set.setValue(QStringLiteral("NOME"), d.name);
    set.setValue(QStringLiteral("UNIDADE"), d.unit);
    set.setValue(QStringLiteral("NCM"), d.ncm);
    set.setValue(QStringLiteral("FORNECEDOR"), 3);
    EXPECT_EQ(products::WriteNewRow(set), QStringLiteral("000031"));
    // box-of-12.xml's item carries a box GTIN-14 and its unit EAN; the draft takes the EAN as
    // code.
    const nfe::Invoice box = nfe::ReadInvoiceFile(nfetest::kCasesDir + QStringLiteral("/box-of-12.xml"));
    const nfe::ProductDraft b = nfe::DraftProduct(box.items[0]);
    EXPECT_EQ(b.code, QStringLiteral("7899900001032"));   // the unit EAN, not the box's GTIN-14
    // Taken already (the fixture's product): the next code instead; free, the EAN itself.
    EXPECT_EQ(products::FreeCode(b.code), QStringLiteral("000032"));
    // A free EAN comes back unchanged as the code.
    EXPECT_EQ(products::FreeCode(QStringLiteral("7899900009996")), QStringLiteral("7899900009996"));
    // Taken by another workstation between the register's proposal and its writing.
    set.append();
    set.setValue(QStringLiteral("CODIGO"), QStringLiteral("000031"));
    set.setValue(QStringLiteral("NOME"), b.name);
    EXPECT_EQ(products::WriteNewRow(set), QStringLiteral("000032"));
    // Row 000031 is still the first product written, with supplier 3, untouched by the second
    // write.
    EXPECT_EQ(rows(QStringLiteral("select nome, unidade, ncm, fornecedor from produtos where codigo = '000031'")),
              (QList<QVariantList>{{QStringLiteral("QUEIJO MINAS FRESCAL KG"), QStringLiteral("KG"), QStringLiteral("04015010"), 3}}));
}

TEST_F(NfeMatchTest, ExtraBarcodesAreRefusedWhenTheyNameAnotherProduct)
{
    using barcodes::Barcode;
    // Each case is a replacement list for product 000016 that must be refused with a message
    // containing refusal; the third field of each barcode is its factor, as ByBarcode's result
    // reads it below.
    struct Case { QVector<Barcode> list; const char *refusal; };
    const QString p = QStringLiteral("000016");
    // Refused in turn: another product's barcode, another product's own code, a zero factor, the
    // same barcode twice and a blank barcode.
    const Case cases[] = {
        {{{QStringLiteral("17899900001022"), p, 12}}, "já é do produto 000015"},
        {{{QStringLiteral("000001"), p, 1}}, "já é o código de outro produto"},
        {{{QStringLiteral("27899900001036"), p, 0}}, "maior que zero"},
        {{{QStringLiteral("27899900001036"), p, 6}, {QStringLiteral("27899900001036"), p, 12}}, "duas vezes"},
        {{{QStringLiteral(" "), p, 6}}, "em branco"},
    };
    // A Replace that does not throw is a failure naming the refusal it should have given.
    for (const Case &c : cases) {
        try {
            barcodes::Replace(p, c.list);
            ADD_FAILURE() << c.refusal;
        } catch (const StatedRefusal &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
    }
    // The refused calls left the product with no extra barcode.
    EXPECT_TRUE(barcodes::OfProduct(p).isEmpty());
    // Replace sets the whole list: two barcodes here, then an empty list that removes both.
    barcodes::Replace(p, {{QStringLiteral("27899900001036"), p, 6}, {QStringLiteral("96385074"), p, 1}});
    EXPECT_EQ(barcodes::OfProduct(p).size(), 2);
    EXPECT_DOUBLE_EQ(barcodes::ByBarcode(QStringLiteral("27899900001036"))->factor, 6);
    barcodes::Replace(p, {});
    EXPECT_FALSE(barcodes::ByBarcode(QStringLiteral("27899900001036")));
}

} // namespace nfetest
