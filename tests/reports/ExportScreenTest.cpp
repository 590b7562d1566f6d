// The CSV export of products and suppliers, read back the way a spreadsheet would.
#include "reports/ExportScreen.h"

#include "base/Paths.h"
#include "reports/ExportRules.h"
#include "support/ScreenShape.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file shows up
// as a mismatch in the caller's comparison instead of stopping the test here.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function; a failed open ends only this helper and marks the test
// failed, while the calling test keeps running.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Rows as Python's csv module reads the file (";" delimited, Windows-1252).
QList<QStringList> spreadsheetRows(const QString &path)
{
    // Runs python3 with the file path as sys.argv[1]; newline='' keeps a quoted CR LF inside one
    // field, and the script prints every row as one JSON array of string arrays.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
                  path});
    // Waits up to 20 seconds; a timeout, a missing interpreter or a non-zero exit records a
    // non-fatal failure with Python's stderr and returns no rows, so the caller's comparison fails
    // too.
    if (!python.waitForFinished(20000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3 csv: " << python.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> out;
    // Output that is not JSON gives an empty array, hence an empty list.
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &f : row.toArray())
            fields << f.toString();
        out << fields;
    }
    return out;
}

// Builds the expected rows from UTF-8 literals, so "AÇÚCAR" compares equal to the text Python
// decoded from Windows-1252.
QStringList fields(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromUtf8(t);
    return out;
}

class ExportTest : public vxtest::DbTest {
protected:
    // The export writes to these fixed names inside the data root, and the tests read them back
    // from there.
    QString productFile() const { return vx::Paths::inRoot(QStringLiteral("listproduto.csv")); }
    QString supplierFile() const { return vx::Paths::inRoot(QStringLiteral("listFornecedor.csv")); }

    // Every product gets class '3', unit 'UN' and medio 2.25, which is why each expected row ends
    // in "3;UN;…;2,25;". An invalid price or cost becomes a typed double null, so the column is
    // stored as NULL and exported as an empty field.
    void addProduct(const QString &code, const QString &name, const QVariant &price, const QVariant &cost = QVariant())
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, classe, unidade, custo, medio) "
                            "values (GEN_ID(PRODUTO,1), ?, ?, ?, '3', 'UN', ?, 2.25)"),
             {code, name, price.isValid() ? price : QVariant(QMetaType(QMetaType::Double)),
              cost.isValid() ? cost : QVariant(QMetaType(QMetaType::Double))});
    }

    // Presses the command, answering the viewer question with `view`.
    std::unique_ptr<TFormExpExcel> exportWith(const char *button, const QString &view = QStringLiteral("N"))
    {
        // The screen is shown and activated before the click, and the answer is queued first
        // because the question comes while the click is being handled; the screen is returned so
        // callers can still read its progress bar.
        auto s = std::make_unique<TFormExpExcel>();
        vxtest::showAndActivate(s.get());
        messages.answers.push_back(view);
        vxtest::child<QPushButton>(s, button)->click();
        return s;
    }
};

TEST_F(ExportTest, ShapeOfTheScreen)
{
    TFormExpExcel s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Exporta para Excel"));
    EXPECT_EQ(usertest::captionOf(s, "Panel1"), QStringLiteral("Exportar para Excel"));
    EXPECT_EQ(usertest::captionOf(s, "BitBtn1"), QStringLiteral("Exportar Arquivo de Produtos"));
    EXPECT_EQ(usertest::captionOf(s, "BitBtn2"), QStringLiteral("Exportar Arquivo de Fornecedores"));
    EXPECT_EQ(usertest::captionOf(s, "BitBtn3"), QStringLiteral("Retornar"));
    EXPECT_EQ(vxtest::child<QProgressBar>(&s, "ProgressBar1")->value(), 0);

    // Pressing "Retornar" must close the screen without leaving a transaction of its own.
    vxtest::child<QPushButton>(&s, "BitBtn3")->click();
    EXPECT_EQ(openTransactions(), 1) << "closing leaves nothing open";
}

TEST_F(ExportTest, ProductsReachTheSpreadsheetColumnByColumn)
{
    // The inputs cover accents for Windows-1252, a ";" and a quote inside names, a null price and
    // a zero price.
    addProduct(QStringLiteral("000002"), QStringLiteral("AÇÚCAR CRISTAL"), 12.5, 7.0);
    addProduct(QStringLiteral("000001"), QStringLiteral("PARAFUSO 1/4\"; ZINCADO"), 1234567.25);
    addProduct(QStringLiteral("000003"), QStringLiteral("CAIXA \"GRANDE\""), QVariant(), 0.1);
    addProduct(QStringLiteral("000004"), QStringLiteral("SÓ;PONTO"), 0.0);
    auto s = exportWith("BitBtn1");

    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QByteArray bytes = readBytes(productFile());
    // Every line, the header included, ends in ";" before CR LF, so a reader sees one extra empty
    // last field; that is the "" at the end of each expected row.
    EXPECT_TRUE(bytes.startsWith("CODIGO;NOME;VALOR;GRUPO;UNIDADE;CUSTO;MEDIO;\r\n"));
    // Ç and Ú are single bytes here (\xC7, \xDA), 12.5 is written "12,5" and 7.0 is written "7".
    EXPECT_TRUE(bytes.contains("000002;A\xC7\xDA" "CAR CRISTAL;12,5;3;UN;7;2,25;\r\n")) << "Windows-1252, decimal comma";
    // The quotes in the name are doubled and the field is wrapped in quotes; the null price leaves
    // nothing between two semicolons.
    EXPECT_TRUE(bytes.contains("000003;\"CAIXA \"\"GRANDE\"\"\";;3;UN;0,1;2,25;\r\n")) << "quoted, null empty";
    EXPECT_TRUE(bytes.endsWith(";\r\n"));

    const QList<QStringList> rows = spreadsheetRows(productFile());
    // Rows come out in code order: 000001 precedes 000002 although it was inserted later.
    // 1234567.25 has no thousands separator, and a null cost reads as "".
    const QList<QStringList> expected = {
        fields({"CODIGO", "NOME", "VALOR", "GRUPO", "UNIDADE", "CUSTO", "MEDIO", ""}),
        fields({"000001", "PARAFUSO 1/4\"; ZINCADO", "1234567,25", "3", "UN", "", "2,25", ""}),
        fields({"000002", "AÇÚCAR CRISTAL", "12,5", "3", "UN", "7", "2,25", ""}),
        fields({"000003", "CAIXA \"GRANDE\"", "", "3", "UN", "0,1", "2,25", ""}),
        fields({"000004", "SÓ;PONTO", "0", "3", "UN", "", "2,25", ""}),
    };
    EXPECT_EQ(rows, expected);

    // The success question must be the only message.
    ASSERT_EQ(messages.calls.size(), 1u);
    const vx::MessageCall &asked = messages.calls.front();
    EXPECT_EQ(asked.title, QStringLiteral("ATENÇÃO"));
    // The file where it really is on this workstation, not the old program's drive C.
    EXPECT_EQ(asked.text, QStringLiteral("Arquivo gravado com Sucesso\r\n") + QDir::toNativeSeparators(productFile())
                              + QStringLiteral("\r\nDeseja Visualizar?"));
    EXPECT_EQ(asked.mode, QStringLiteral("2"));
    EXPECT_EQ(asked.headerStyle, QStringLiteral("1"));
    EXPECT_TRUE(modals.opened.isEmpty()) << "answered N: no viewer";
    // The bar returns to 0 once the export is done.
    EXPECT_EQ(vxtest::child<QProgressBar>(s, "ProgressBar1")->value(), 0);
    EXPECT_EQ(openTransactions(), 1);
}

TEST_F(ExportTest, SuppliersAndEmptyListsWriteTheHeaderFirst)
{
    // With both tables empty, each file still holds its header line and nothing else.
    auto empty = exportWith("BitBtn2");
    EXPECT_EQ(readBytes(supplierFile()), QByteArray("CODIGO;NOME;CIDADE;ESTADO;CEP;FONE;FAX;ESTADUAL;CNPJ;\r\n"));
    exportWith("BitBtn1");
    EXPECT_EQ(readBytes(productFile()), QByteArray("CODIGO;NOME;VALOR;GRUPO;UNIDADE;CUSTO;MEDIO;\r\n"));

    // FAX and ESTADUAL are left unset and come out as empty fields in their columns; the numeric
    // code 7 is written "7".
    exec(QStringLiteral("insert into fornecedor (id, codigo, nome, cidade, estado, cep, fone, cnpj) "
                         "values (GEN_ID(FORNE,1), 7, 'DISTRIBUIDORA SÃO JOÃO', 'JUNDIAÍ', 'SP', '13201-000', '(11) 4521-0000', "
                         "'11.222.333/0001-44')"));
    exportWith("BitBtn2");
    EXPECT_EQ(spreadsheetRows(supplierFile()),
              (QList<QStringList>{fields({"CODIGO", "NOME", "CIDADE", "ESTADO", "CEP", "FONE", "FAX", "ESTADUAL", "CNPJ", ""}),
                                  fields({"7", "DISTRIBUIDORA SÃO JOÃO", "JUNDIAÍ", "SP", "13201-000", "(11) 4521-0000", "", "",
                                   "11.222.333/0001-44", ""})}));
    // The last question names the supplier file, not the product file.
    EXPECT_EQ(messages.calls.back().text, QStringLiteral("Arquivo gravado com Sucesso\r\n")
                                              + QDir::toNativeSeparators(supplierFile())
                                              + QStringLiteral("\r\nDeseja Visualizar?"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ExportTest, TheProgressBarMovesToTheEndAndBackToZero)
{
    // One statement inserts 300 products, 000001 to 000300, with a price equal to the row number
    // and the other columns null.
    exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 300) do begin "
                        "insert into produtos (id, codigo, nome, valor) values (gen_id(PRODUTO,1), lpad(:i, 6, '0'), 'ITEM ' || :i, :i); "
                        "i = i + 1; end end"));
    auto s = std::make_unique<TFormExpExcel>();
    vxtest::showAndActivate(s.get());
    QList<int> seen;
    // Records every value the bar takes during the export.
    QObject::connect(vxtest::child<QProgressBar>(s, "ProgressBar1"), &QProgressBar::valueChanged, [&](int v) { seen << v; });
    messages.answers.push_back(QStringLiteral("N"));
    vxtest::child<QPushButton>(s, "BitBtn1")->click();
    // 300 rows must give at least 50 steps.
    ASSERT_GE(seen.size(), 50);
    // Every value except the final reset is non-decreasing; the last step before the reset is 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1)) << "it only moves forward";
    EXPECT_EQ(seen[seen.size() - 2], 100);
    EXPECT_EQ(seen.last(), 0);

    // One row: no step to show, and nothing fails.
    exec(QStringLiteral("delete from produtos where codigo <> '000001'"));
    seen.clear();
    messages.answers.push_back(QStringLiteral("N"));
    vxtest::child<QPushButton>(s, "BitBtn1")->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // One header line plus the single remaining product.
    EXPECT_EQ(spreadsheetRows(productFile()).size(), 2);
}

TEST_F(ExportTest, AFailedWriteKeepsTheOldFileWhole)
{
    // 200 rows of about 38 bytes each, such as "000001;PRODUTO NUMERO 1;1;3;UN;;2,25;" with CR LF,
    // make about 7,600 bytes, well past the 4,096-byte limit set below.
    for (int i = 1; i <= 200; ++i)
        addProduct(QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("PRODUTO NUMERO %1").arg(i), i);
    // Kept so the old file can be compared byte for byte afterwards.
    const QByteArray old("CODIGO;NOME;\r\n000001;ANTIGO;\r\n");
    writeBytes(productFile(), old);

    // The disk refuses the new file part-way (as a full disk or a file another program holds
    // would): the limit lets the old file stand but not the new one.
    rlimit before{};
    // The current limit is saved so it can be put back after the export.
    getrlimit(RLIMIT_FSIZE, &before);
    // Without this, a write that passes the file-size limit raises SIGXFSZ, whose default action
    // ends the process; ignored, the write fails with an error that the screen can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    // Only once every row is read: the database engine's own files (the lock table of an engine
    // shared between the workstation's programs) must not meet the limit.
    auto s = std::make_unique<TFormExpExcel>();
    vxtest::showAndActivate(s.get());
    messages.answers.push_back(QStringLiteral("N"));
    // Guards setrlimit so it runs once, and records whether the limit really took effect.
    bool limited = false;
    QObject::connect(vxtest::child<QProgressBar>(s, "ProgressBar1"), &QProgressBar::valueChanged, [&](int value) {
        if (value == 100 && !limited)
            limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
    });
    vxtest::child<QPushButton>(s, "BitBtn1")->click();
    // If the bar never reached 100, no limit was applied and the checks below would prove nothing.
    ASSERT_TRUE(limited);
    // Limit and signal handler are restored before the second export, which must be able to write
    // the whole file.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls.front().title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(messages.calls.front().text,
              QStringLiteral("Erro ao gravar, Arquivo aberto,\r\nfeche o arquivo e tente novamente"));
    // This message uses mode "1", where the success question used "2".
    EXPECT_EQ(messages.calls.front().mode, QStringLiteral("1"));
    EXPECT_EQ(readBytes(productFile()), old);
    // Only listproduto.csv is in the root: no temporary or partial file is left next to it.
    EXPECT_EQ(QDir(vx::Paths::root()).entryList(QDir::Files), QStringList{QStringLiteral("listproduto.csv")})
        << "no half-written file left beside it";
    EXPECT_EQ(vxtest::child<QProgressBar>(s, "ProgressBar1")->value(), 0);

    // With room again the next export replaces it.
    messages.answers.push_back(QStringLiteral("N"));
    vxtest::child<QPushButton>(s, "BitBtn1")->click();
    // One header line plus the 200 products.
    EXPECT_EQ(spreadsheetRows(productFile()).size(), 201);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(ExportTest, YesOpensTheViewerWithTheFileText)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("MAÇÃ"), 3.5);
    QString shown;
    // The viewer is stood in for by a handler that copies Memo1's text and accepts the dialog.
    modals.on(QStringLiteral("TFormVisao"), [&](QDialog &d) {
        shown = vxtest::child<QPlainTextEdit>(&d, "Memo1")->toPlainText();
        return int(QDialog::Accepted);
    });
    exportWith("BitBtn1", QStringLiteral("S"));
    EXPECT_EQ(modals.opened, QStringList{QStringLiteral("TFormVisao")});
    // The viewer shows decoded text with plain "\n" line ends, unlike the CR LF in the file; the
    // null cost is an empty field.
    EXPECT_EQ(shown, QStringLiteral("CODIGO;NOME;VALOR;GRUPO;UNIDADE;CUSTO;MEDIO;\n000001;MAÇÃ;3,5;3;UN;;2,25;\n"));
}

TEST_F(ExportTest, TextThatWouldRunAsAFormulaOpensAsText)
{
    // Negative numbers stay plain numbers ("-3,5", "-0,25"), while names starting with "=" or "@"
    // get a leading apostrophe; the ";" inside "=SOMA(1;2)" is quoted, so Python still reads one
    // field.
    addProduct(QStringLiteral("000001"), QStringLiteral("=SOMA(1;2)"), -3.5, -0.25);
    addProduct(QStringLiteral("000002"), QStringLiteral("@CMD"), 4);
    exportWith("BitBtn1");
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    const QList<QStringList> rows = spreadsheetRows(productFile());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1], fields({"000001", "'=SOMA(1;2)", "-3,5", "3", "UN", "-0,25", "2,25", ""}));
    EXPECT_EQ(rows[2], fields({"000002", "'@CMD", "4", "3", "UN", "", "2,25", ""}));
}

TEST_F(ExportTest, AListTheDatabaseCannotGiveIsToldInPortugueseAndNoFileIsWritten)
{
    addProduct(QStringLiteral("000001"), QStringLiteral("ARROZ"), 3.5);
    const QByteArray old("CODIGO;NOME;\r\n000001;ANTIGO;\r\n");
    writeBytes(productFile(), old);
    // A column the export reads is missing (a database changed by hand, or by another program).
    exec(QStringLiteral("alter table produtos alter column medio to medio_antigo"));
    exec(QStringLiteral("alter table fornecedor alter column fax to fax_antigo"));
    reconnect();
    // Each button is paired with the Portuguese words its error message uses for the list it
    // reads.
    const struct {
        const char *button, *what;
    } cases[] = {{"BitBtn1", "os produtos"}, {"BitBtn2", "os fornecedores"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared on each pass so the size check counts only this button's message.
        messages.clear();
        TFormExpExcel s;
        vxtest::showAndActivate(&s);
        vxtest::child<QPushButton>(&s, c.button)->click();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        ASSERT_EQ(messages.calls.size(), 1u);
        EXPECT_EQ(messages.calls[0].title, QStringLiteral("ATENÇÃO"));
        // The message has three CR LF separated lines: what failed, what to do, and the database's
        // own text, which is checked only by its prefix.
        const QStringList lines = messages.calls[0].text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 3) << messages.calls[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Não foi possível ler %1 do banco de dados; o arquivo não foi gravado.")
                                .arg(QString::fromUtf8(c.what)));
        EXPECT_EQ(lines[1], QStringLiteral("Tente novamente; se o erro continuar, chame o responsável pelo sistema."));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Mensagem do banco de dados: "))) << lines[2].toStdString();
        EXPECT_EQ(vxtest::child<QProgressBar>(&s, "ProgressBar1")->value(), 0);
    }
    // The product file keeps its old bytes, and the supplier file is never created.
    EXPECT_EQ(readBytes(productFile()), old);
    EXPECT_FALSE(QFile::exists(supplierFile()));
}

TEST(CsvField, ValuesAsTheSpreadsheetReadsThem)
{
    // Each case pairs a value with the exact text written. A null variant and a null string both
    // give "". Doubles use a decimal comma and drop a zero fraction (1234567.0 gives "1234567").
    // Blanks are kept without quotes, and quoting happens only for ";", a quote or a line break,
    // with quotes doubled. The apostrophe is added first and quoting applies after it, so "=A;B"
    // gives "\"'=A;B\"". Only the first character counts ("A=B" is unchanged), and a lone "-" is
    // marked while "-5", "-12,5" and "+7" are not.
    const struct {
        QVariant value;
        const char *written;
    } cases[] = {
        {QVariant(), ""},
        {12.5, "12,5"},
        {1234567.0, "1234567"},
        {-0.75, "-0,75"},
        {QVariant(qlonglong(42)), "42"},
        {QStringLiteral("PLAIN TEXT"), "PLAIN TEXT"},
        {QStringLiteral(" BLANKS "), " BLANKS "},
        {QStringLiteral("A;B"), "\"A;B\""},
        {QStringLiteral("5\" POL"), "\"5\"\" POL\""},
        {QStringLiteral("LINE\r\nBREAK"), "\"LINE\r\nBREAK\""},
        {QString(), ""},
        // A text a spreadsheet would run as a formula is kept as text; numbers stay numbers.
        {QStringLiteral("=HYPERLINK(\"http://x\")"), "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {QStringLiteral("=1+1"), "'=1+1"},
        {QStringLiteral("+55 11 4521-0000"), "'+55 11 4521-0000"},
        {QStringLiteral("-2+3+cmd|' /C calc'!A0"), "'-2+3+cmd|' /C calc'!A0"},
        {QStringLiteral("@SUM(A1:A9)"), "'@SUM(A1:A9)"},
        {QStringLiteral("=A;B"), "\"'=A;B\""},
        {QStringLiteral("-"), "'-"},
        {QStringLiteral("A=B"), "A=B"},
        {QStringLiteral("-5"), "-5"},
        {QStringLiteral("-12,5"), "-12,5"},
        {QStringLiteral("+7"), "+7"},
        {-5.0, "-5"},
        {QVariant(qlonglong(-42)), "-42"},
    };
    // The written text is printed with each failure to show which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(reports::CsvField(c.value), QString::fromLatin1(c.written)) << c.written;
}

} // namespace
