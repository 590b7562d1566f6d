#pragma once
// Helpers of the label tests: products written straight to the database, the preview a label
// screen opens, and the barcodes a scanner reads off the printed page.
#include "support/TestSupport.h"

#include "platform/report/Preview.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace labelstest {

// The texts of each printed row, empty ones left out, joined by " | ".
inline QStringList rowTexts(const vx::report::Document &doc)
{
    QStringList rows;
    for (const QString &line : doc.bandLines(vx::report::BandKind::Detail)) {
        QStringList texts = line.split(QStringLiteral(" | "));
        texts.removeAll(QString());
        rows.append(texts.join(QStringLiteral(" | ")));
    }
    return rows;
}

class LabelsTest : public vxtest::DbTest {
protected:
    void addProduct(const QString &code, const QString &name, const QVariant &valor, double custo = 1.0)
    {
        exec(QStringLiteral("insert into produtos (id, codigo, nome, valor, custo) values (GEN_ID(PRODUTO,1), ?, ?, ?, ?)"),
             {code, name, valor, custo});
    }

    // The next preview shows nothing on screen; its document is kept here.
    vx::report::Document *capturePreview()
    {
        m_shown = {};
        modals.handlers.erase(QStringLiteral("vx::report::ReportPreview"));
        modals.on(QStringLiteral("vx::report::ReportPreview"), [this](QDialog &d) {
            m_shown = static_cast<vx::report::ReportPreview &>(d).document();
            return int(QDialog::Rejected);
        });
        return &m_shown;
    }

    // What a scanner reads off each barcode of the printed pages, in printing order (page, row,
    // left to right): the PDF is rasterised with pdftoppm, each symbol cut out with a white
    // margin and read alone with zbarimg, as "TYPE:value" ("" when nothing is read). The files
    // stay in VX_LABEL_PDF_DIR when it is set, to be looked at.
    QStringList scannedCodes(const vx::report::Document &doc, const QString &name)
    {
        using vx::report::Element;
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
            ADD_FAILURE() << "zbarimg and pdftoppm are needed (scripts/install-deps)";
            return {};
        }
        QString dir = qEnvironmentVariable("VX_LABEL_PDF_DIR");
        if (dir.isEmpty())
            dir = m_root.filePath(QStringLiteral("pdf"));
        QDir().mkpath(dir);
        const QString pdf = dir + u'/' + name + QStringLiteral(".pdf");
        EXPECT_TRUE(vx::report::writePdf(doc, pdf));
        constexpr int dpi = 300;
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                                  QStringLiteral("-png"), pdf, dir + u'/' + name});
        EXPECT_TRUE(raster.waitForFinished(60000));
        EXPECT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
        const QStringList pages = QDir(dir).entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        EXPECT_EQ(pages.size(), doc.pages.size());

        QStringList codes;
        const double px = dpi / 25.4;
        for (int i = 0; i < pages.size() && i < doc.pages.size(); ++i) {
            const QImage image(dir + u'/' + pages[i]);
            // The bars of one symbol: the boxes of one barcode item in one row.
            QMap<QPair<int, double>, QRectF> symbols;
            QMap<QPair<int, QString>, double> leftOf;
            for (const Element &e : doc.pages[i].elements) {
                if (e.kind != Element::Kind::Box || !e.name.startsWith(QStringLiteral("Barra")))
                    continue;
                const auto item = qMakePair(e.band, e.name);
                if (!leftOf.contains(item))
                    leftOf[item] = e.rect.left();
                QRectF &r = symbols[qMakePair(e.band, leftOf[item])];
                r = r.isNull() ? e.rect : r.united(e.rect);
            }
            int n = 0;
            for (const QRectF &r : symbols) {
                const QRect cut = QRectF(r.left() * px, r.top() * px, r.width() * px, r.height() * px)
                                      .adjusted(-2, -1, 2, 1).toAlignedRect();
                QImage alone(cut.width() + 120, cut.height() + 120, QImage::Format_Grayscale8);
                alone.fill(Qt::white);
                QPainter painter(&alone);
                painter.drawImage(60, 60, image.copy(cut));
                painter.end();
                const QString file = dir + QStringLiteral("/%1-p%2-s%3.png").arg(name).arg(i + 1).arg(++n);
                alone.save(file);
                QProcess scan;
                scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
                EXPECT_TRUE(scan.waitForFinished(60000));
                codes.append(QString::fromUtf8(scan.readAllStandardOutput()).trimmed().replace(u'\n', u'+'));
            }
        }
        return codes;
    }

    vx::report::Document m_shown;
};

} // namespace labelstest
