#pragma once
// Kits, products and a company for the kit prints' tests, and the preview they open.
#include "kits/KitsSupport.h"

#include "platform/report/Preview.h"
#include "platform/report/Render.h"

#include <QFile>

namespace kitreportstest {

class KitReportsTest : public kitstest::KitsTest {
protected:
    void SetUp() override
    {
        KitsTest::SetUp();
        exec(QStringLiteral("update empresa set empresa = 'RESTAURANTE SABOR DE MINAS', endereco = 'RUA DAS ACÁCIAS, 10', "
                            "cidade = 'BELO HORIZONTE', estado = 'MG', cnpj = '12.345.678/0001-90'"));
    }
    // Runs the report form as the kit register does and returns what the preview showed.
    vx::report::Document run(QDialog &form)
    {
        vx::report::Document shown;
        modals.handlers.erase(QStringLiteral("vx::report::ReportPreview"));
        modals.on(QStringLiteral("vx::report::ReportPreview"), [&](QDialog &d) {
            shown = static_cast<vx::report::ReportPreview &>(d).document();
            return int(QDialog::Rejected);
        });
        form.exec();
        return shown;
    }
    // The pages as a PDF; kept in VX_SCREENSHOT_DIR when set, to be looked at.
    QString pdfOf(const vx::report::Document &doc, const QString &name)
    {
        const QString pdf = m_root.filePath(name);
        EXPECT_TRUE(vx::report::writePdf(doc, pdf));
        if (const QByteArray dir = qgetenv("VX_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QFile::remove(QString::fromLocal8Bit(dir) + u'/' + name);
            QFile::copy(pdf, QString::fromLocal8Bit(dir) + u'/' + name);
        }
        return pdf;
    }
};

} // namespace kitreportstest
