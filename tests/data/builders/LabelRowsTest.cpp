// The label prints' builder read as data: the products of a code range or of typed codes, as the
// sheet and roll tables the label layouts read, compared with files of expected rows (see
// ExpectedRows.h), on both shapes.
#include "data/builders/ExpectedRows.h"
#include "data/builders/LabelBuilders.h"
#include "support/TestSupport.h"

namespace {

class LabelRows : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        vxtest::DbTest::SetUp();
        exec(QStringLiteral("delete from produtos"));
        // A name past the label's 25 characters, a null price, a code that is not a number.
        for (const auto &[code, name, valor] :
             {std::tuple{"000101", "ARROZ TIPO 1 5KG", QVariant(21.9)},
              std::tuple{"000102", "FEIJÃO CARIOCA ESPECIAL PACOTE 1KG", QVariant(8.5)},
              std::tuple{"000103", "AÇÚCAR CRISTAL", QVariant()},
              std::tuple{"000104", "ÓLEO DE SOJA 900ML", QVariant(7.25)},
              std::tuple{"000105", "CAFÉ TORRADO 500G", QVariant(18)},
              std::tuple{"000106", "SAL REFINADO", QVariant(2.4)},
              std::tuple{"000200", "FORA DA FAIXA", QVariant(1)},
              std::tuple{"ABC", "CODIGO EM LETRAS", QVariant(3.1)}})
            exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo) values (GEN_ID(PRODUTO,1), ?, ?, ?, 1)"),
                 {QString::fromLatin1(code), QString::fromUtf8(name), valor});
    }

    static QStringList sheetColumns()
    {
        QStringList columns{QStringLiteral("INDEX")};
        for (int p = 1; p <= 5; ++p) {
            const labels::SheetColumns c = labels::SheetColumnsOf(p);
            columns << c.code << c.name << c.price;
        }
        return columns;
    }
};

} // namespace

// The sheets of the range 000101..000106 as each label screen prints them.
TEST_F(LabelRows, SheetsOfACodeRange)
{
    const QVector<labels::LabelProduct> range = labels::ProductsInRange(QStringLiteral("000101"), QStringLiteral("000106"));
    const struct {
        const char *name;
        QVector<labels::SheetRow> rows;
    } cases[] = {{"labels-large-one-each-3-a-row", labels::LargeLabelSheet(range, 0, 3, false)},
                 {"labels-large-3-copies-without-price", labels::LargeLabelSheet(range.mid(0, 2), 2, 4, true)},
                 {"labels-small", labels::SmallLabelSheet(range)}};
    for (const auto &c : cases) {
        vx::MemTable table;
        labels::FillSheetTable(table, c.rows);
        vxtest::expectRows(QString::fromLatin1(c.name), vxtest::dump(table, sheetColumns()));
    }
}

// Typed codes as stored: a field of no product's code, and an empty one, print nothing.
TEST_F(LabelRows, SheetOfTypedCodes)
{
    vx::MemTable table;
    labels::FillSheetTable(table, labels::TypedCodesSheet(labels::TypedCodeProducts(
                                      {QStringLiteral("000104"), QStringLiteral("999999"), QString(), QStringLiteral("ABC")})));
    vxtest::expectRows(QStringLiteral("labels-typed-codes"), vxtest::dump(table, sheetColumns()));
}

// The Argox roll: `quantity` of each, three a row, a row the labels do not fill repeating the last.
TEST_F(LabelRows, ArgoxRoll)
{
    QStringList columns;
    for (const QString &s : {QString(), QStringLiteral("1"), QStringLiteral("2")})
        columns << QStringLiteral("CODIGO") + s << QStringLiteral("NOME") + s << QStringLiteral("VALOR") + s;
    const struct {
        const char *first, *last;
        int quantity;
        const char *name;
    } cases[] = {{"000102", "000104", 2, "labels-argox-2-each"}, {"000101", "000104", 1, "labels-argox-1-each"}};
    for (const auto &c : cases) {
        vx::MemTable table;
        labels::FillRollTable(table, labels::ArgoxRows(labels::ProductsInRange(QString::fromLatin1(c.first),
                                                                               QString::fromLatin1(c.last)),
                                                       c.quantity));
        vxtest::expectRows(QString::fromLatin1(c.name), vxtest::dump(table, columns));
    }
}
