#pragma once
// Products, ledger lines and a printed report for the tests of the stock position reports.
#include "support/TestSupport.h"
#include "support/Typing.h"

#include "platform/report/Preview.h"
#include "platform/report/Render.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <ostream>

// Failures show texts, not bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(u"; ").toStdString() << ']'; }

namespace positiontest {

using vx::report::BandKind;
using vx::report::Document;

struct Product {
    QString code = {};
    QString name = {};
    QString group = {};  // CLASSE as stored
    double cost = 0;
    double average = 0;  // MEDIO
    double price = 0;    // VALOR
    double minimum = 0;
    QVariant expiry = {};   // VALIDADE
    QString unit = QStringLiteral("UN");
};

class PositionTest : public vxtest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("update empresa set empresa = 'COMÉRCIO VARDENIX LTDA', endereco = 'RUA DAS ACÁCIAS, 10', "
                            "cidade = 'SÃO PAULO', estado = 'SP', cnpj = '12.345.678/0001-90'"));
    }

    void addGroup(int code, const QString &name)
    {
        exec(QStringLiteral("insert into tipos (id, codigo, nome) values (?, ?, ?)"), {code, code, name});
    }
    void addProduct(const Product &p)
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, classe, unidade, fornecedor, custo, medio, valor, "
                            "minimo, validade, locacao, referencia) values (GEN_ID(PRODUTO,1), ?, ?, ?, ?, 3, ?, ?, ?, "
                            "?, ?, 'A-01', ?)"),
             {p.code, p.name, p.group, p.unit, p.cost, p.average, p.price, p.minimum,
              p.expiry.isValid() ? p.expiry : QVariant(QMetaType(QMetaType::QDate)), QStringLiteral("REF-") + p.code});
    }
    void addLine(const QString &code, double in, double out)
    {
        exec(QStringLiteral("insert into estfic (id, codigo, data, historico, entrada, saida) "
                            "values (GEN_ID(ESTFIC,1), ?, ?, 'TESTE', ?, ?)"),
             {code, QDate(2025, 12, 1), in, out});
    }
    double stored(const QString &code, const QString &column = QStringLiteral("estgeral"))
    {
        return scalar(QStringLiteral("select ") + column + QStringLiteral(" from produtos where codigo = ?"), {code})
            .toDouble();
    }

    // Presses the button and returns what the preview showed (nothing when it did not open).
    std::optional<Document> press(QWidget &screen, const char *button)
    {
        std::optional<Document> shown;
        modals.handlers.erase(QStringLiteral("vx::report::ReportPreview"));
        modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
            shown = static_cast<vx::report::ReportPreview &>(d).document();
            return int(QDialog::Rejected);
        });
        if (!screen.isVisible())
            vxtest::showAndActivate(&screen);
        if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty())
            screen.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(
                QString::fromLatin1(screen.metaObject()->className()) + QStringLiteral(".png")));
        QTest::mouseClick(vxtest::child<QPushButton>(screen, button), Qt::LeftButton);
        return shown;
    }
    void choose(QWidget &screen, const char *option)
    {
        // On the indicator: a stretched option button takes clicks only on its mark and text.
        QAbstractButton *b = vxtest::child<QAbstractButton>(screen, option);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        EXPECT_TRUE(b->isChecked()) << option;
    }

    // With VX_SCREENSHOT_DIR set, the report is written there as a PDF to be looked at.
    static void keepPdf(const Document &doc, const QString &name)
    {
        if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty())
            vx::report::writePdf(doc, QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".pdf")));
    }
};

// The fields of each line of a band kind, split as the page model reads them.
inline QList<QStringList> linesOf(const Document &doc, BandKind kind)
{
    QList<QStringList> out;
    for (const QString &line : doc.bandLines(kind))
        out.append(line.split(QStringLiteral(" | ")));
    return out;
}

inline QStringList firstFields(const Document &doc, BandKind kind = BandKind::Detail)
{
    QStringList out;
    for (const QStringList &l : linesOf(doc, kind))
        out.append(l.value(0));
    return out;
}

} // namespace positiontest
