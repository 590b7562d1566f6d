/*
 * Gives the period and movement report tests a database seeded with the company row, products,
 * groups, suppliers and stock ledger lines, each written by a direct SQL insert through exec. A
 * test builds a LedgerLine, changes only the fields it needs and hands it to line, so the other
 * columns go in with their defaults or as empty QVariants. Dates are typed into the two masked
 * boxes with setDates, then press clicks the screen's button and returns the document the preview
 * dialog held. lines turns band texts into one newline-joined string so a failed comparison prints
 * readable text.
 */
#pragma once
// What the period and movement report tests share: a company, products and ledger lines written
// straight into the database, and "Imprimir" pressed as a user does with the preview's document
// caught.
#include "support/TestSupport.h"

#include "platform/MaskEdit.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace vxtest {

// One row of estfic: entrada and saida are the quantities in and out, while nfiscal, pedido,
// cliente, ccusto and the last three fields stay empty QVariants unless a test sets them.
struct LedgerLine {
    LedgerLine(QString c, QDate d, double in = 0, double out = 0) : code(std::move(c)), date(d), entrada(in), saida(out)
    {
    }
    QString code;
    QDate date;
    double entrada = 0;
    double saida = 0;
    double valor = 0;
    QVariant nfiscal, pedido, cliente, ccusto;
    QString historico = QStringLiteral("MOVIMENTO");
    QString sdata = QStringLiteral("0");
    QVariant aplicacao, pagamento, fornecedor;
};

class PeriodReportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("update empresa set empresa = 'COMÉRCIO VARDENIX LTDA', endereco = 'RUA DAS ACÁCIAS, 10', "
                            "cidade = 'SÃO PAULO', estado = 'SP', cnpj = '12.345.678/0001-90'"));
    }

    // group is stored as text in classe and every product gets the unit 'UN'; the id comes from
    // the PRODUTO generator.
    void product(const QString &code, const QString &name, int group, int supplier, double cost, double price,
                 double average = 0, const QString &location = {}, const QString &reference = {})
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, unidade, fornecedor, custo, valor, medio, "
                            "locacao, referencia) values (GEN_ID(PRODUTO,1), ?, ?, ?, 'UN', ?, ?, ?, ?, ?, ?)"),
             {code, name, QString::number(group), supplier, cost, price, average, location, reference});
    }
    // The code is written both as id and as codigo.
    void group(int code, const QString &name)
    {
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (?, ?, ?)"), {code, code, name});
    }
    void supplier(int code, const QString &name)
    {
        exec(QStringLiteral("insert into fornecedor (id, codigo, nome) values (?, ?, ?)"), {code, code, name});
    }
    void line(const LedgerLine &l)
    {
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida, valor, nfiscal, pedido, "
                            "cliente, ccusto, sdata, aplicacao, pagamento, fornecedor) "
                            "values (GEN_ID(ESTFIC,1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {l.code, l.date, l.historico, l.entrada, l.saida, l.valor, l.nfiscal, l.pedido, l.cliente, l.ccusto,
              l.sdata, l.aplicacao, l.pagamento, l.fornecedor});
    }

    // Fills the start and end boxes through their masks; the error tests pass impossible dates
    // such as 31/11/25 this way.
    static void setDates(QWidget &screen, const QString &from, const QString &to)
    {
        child<vx::MaskEdit>(screen, "MaskEdit1")->setMaskedText(from);
        child<vx::MaskEdit>(screen, "MaskEdit2")->setMaskedText(to);
    }

    // Clicks the button and returns what the preview showed (no pages when none opened).
    vx::report::Document press(QWidget &screen, const char *button = "BitBtn2")
    {
        vx::report::Document shown;
        // A handler left by an earlier press still refers to that call's shown, which no longer
        // exists, so it is removed before this one is set.
        modals.handlers.erase(QStringLiteral("vx::report::ReportPreview"));
        modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
            shown = static_cast<vx::report::ReportPreview &>(d).document();
            // The preview is answered as rejected once its document is copied, so the click
            // returns to the test.
            return int(QDialog::Rejected);
        });
        // Screens that closed themselves after an earlier print are shown again before the click.
        if (!screen.isVisible())
            showAndActivate(&screen);
        QTest::mouseClick(child<QPushButton>(screen, button), Qt::LeftButton);
        return shown;
    }

    // The bands of one kind, one a line, readable when an expectation fails.
    static std::string lines(const vx::report::Document &doc, vx::report::BandKind kind)
    {
        return doc.bandLines(kind).join(u'\n').toStdString();
    }
    static std::string lines(const QStringList &expected) { return expected.join(u'\n').toStdString(); }

    // With VX_REPORT_PDF_DIR set, the document is also written there to be looked at.
    static void keepPdf(const vx::report::Document &doc, const QString &name)
    {
        // Without VX_REPORT_PDF_DIR nothing is written, so a plain run leaves no files.
        const QString dir = qEnvironmentVariable("VX_REPORT_PDF_DIR");
        if (!dir.isEmpty())
            vx::report::writePdf(doc, QDir(dir).filePath(name + QStringLiteral(".pdf")));
    }
};

} // namespace vxtest
