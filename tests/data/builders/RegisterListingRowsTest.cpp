// The client and supplier listings' builder read as data: its rows compared with a file of
// expected rows (see ExpectedRows.h), on both shapes.
#include "data/builders/ExpectedRows.h"
#include "data/builders/RegisterListingBuilder.h"
#include "support/TestSupport.h"

namespace {

// The fixture does not override demoData, unlike the other builders' fixtures; the test empties
// both party tables itself, so the listings hold only the rows inserted below.
class RegisterListingRows : public vxtest::DbTest {};

} // namespace

TEST_F(RegisterListingRows, ClientsAndSuppliersByCodeAndByName)
{
    // The same three rows go into both tables, so the client and supplier listings are read from
    // identical data.
    for (const char *table : {"clientes", "fornecedor"}) {
        const QString t = QString::fromLatin1(table);
        // Emptied first so each listing holds exactly these three rows and nothing else.
        exec(QStringLiteral("delete from ") + t);
        const QString insert = QStringLiteral("insert into %1 (id, codigo, nome, endereco, cidade, estado, cep, cnpj, estadual, fone, fax) "
                                              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(t);
        // Codes 3, 12 and 7 against names ZÉLIA, ALFA and BETA: by code the order is 3, 7, 12
        // (ZÉLIA, BETA, ALFA), by name ALFA, BETA, ZÉLIA, so the two orderings of each table give
        // different files.
        exec(insert, {1, 3, QStringLiteral("ZÉLIA MATERIAIS"), QStringLiteral("RUA DAS ACÁCIAS, 10"), QStringLiteral("SÃO PAULO"),
                      QStringLiteral("SP"), QStringLiteral("01001-000"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("ISENTO"),
                      QStringLiteral("(11) 3333-4444"), QStringLiteral("(11) 3333-4445")});
        // Code 12 has only a name, every other column null, so the listings' handling of missing
        // values is in the expected files.
        exec(insert, {2, 12, QStringLiteral("ALFA"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant()});
        // Empty strings rather than nulls for ESTADUAL and FAX, beside the nulls of code 12.
        exec(insert, {3, 7, QStringLiteral("BETA COMÉRCIO"), QStringLiteral("AV. BRASIL, 1500"), QStringLiteral("CAMPINAS"),
                      QStringLiteral("SP"), QStringLiteral("13010-000"), QStringLiteral("123.456.789-09"), QString(),
                      QStringLiteral("(19) 3232-0000"), QString()});
    }
    const QStringList columns{QStringLiteral("CODIGO"), QStringLiteral("NOME"),  QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),
                              QStringLiteral("ESTADO"), QStringLiteral("CEP"),   QStringLiteral("CNPJ"),     QStringLiteral("ESTADUAL"),
                              QStringLiteral("FONE"),   QStringLiteral("FAX")};
    const struct {
        parties::Kind kind;
        bool byName;
        const char *name;
    } cases[] = {{parties::Kind::Client, false, "register-clients-by-code"},
                 {parties::Kind::Client, true, "register-clients-by-name"},
                 {parties::Kind::Supplier, false, "register-suppliers-by-code"},
                 {parties::Kind::Supplier, true, "register-suppliers-by-name"}};
    // Each case builds into a fresh table and is compared with the expected-rows file of its own
    // name.
    for (const auto &c : cases) {
        vx::MemTable rows;
        reports::BuildRegisterListingRows(rows, c.kind, c.byName);
        vxtest::expectRows(QString::fromLatin1(c.name), vxtest::dump(rows, columns));
    }
}
