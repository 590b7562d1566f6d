#pragma once
// Helpers of the label tests: products written straight to the database, the preview a label
// screen opens, and the barcodes a scanner reads off the printed page.
#include "support/TestSupport.h"

#include "platform/report/Preview.h"
#include "platform/report/Render.h"

#include <QDir>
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

    // Every barcode a scanner reads on each page, as "TYPE:value", sorted. The PDF and the page
    // images stay in VX_LABEL_PDF_DIR when it is set, to be looked at.
    QStringList scannedCodes(const vx::report::Document &doc, const QString &name)
    {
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
        QProcess raster;
        raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                                  QStringLiteral("-png"), pdf, dir + u'/' + name});
        EXPECT_TRUE(raster.waitForFinished(60000));
        EXPECT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
        QStringList codes;
        const QStringList pages = QDir(dir).entryList({name + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
        EXPECT_EQ(pages.size(), doc.pages.size());
        for (const QString &page : pages) {
            QProcess scan;
            scan.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), dir + u'/' + page});
            EXPECT_TRUE(scan.waitForFinished(60000));
            for (const QString &line : QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
                codes.append(line.trimmed());
        }
        codes.sort();
        return codes;
    }

    vx::report::Document m_shown;
};

} // namespace labelstest
