// The text viewer: shows, prints and saves a text.
#include "reports/TextViewerScreen.h"

#include "support/ScreenShape.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The text uses CRLF line ends and accented letters. The viewer shows it with plain "\n" ends,
// while saving must write the CRLF ends back.
const QString kText = QStringLiteral("CODIGO;NOME;\r\n000001;MAÇÃ VERDE;\r\n000002;PÊRA;\r\n");

class TextViewerTest : public vxtest::DbTest {
protected:
    // Presses "save" and answers the file dialog with `chosen` (cancels when empty).
    void saveAs(TFormVisao &viewer, const QString &chosen)
    {
        // Any handler left by an earlier call is dropped first, so each call answers the dialog
        // with its own name.
        modals.handlers.erase(QStringLiteral("QFileDialog"));
        modals.on(QStringLiteral("QFileDialog"), [chosen](QDialog &d) {
            // An empty name rejects the dialog, as a user cancelling would.
            if (chosen.isEmpty())
                return int(QDialog::Rejected);
            static_cast<QFileDialog &>(d).selectFile(chosen);
            return int(QDialog::Accepted);
        });
        vxtest::child<QPushButton>(&viewer, "BitBtn2")->click();
    }
};

TEST_F(TextViewerTest, ShowsTheTextReadOnlyInSmallTypeWithThePrinters)
{
    TFormVisao v(kText);
    EXPECT_EQ(usertest::captionOf(v, "Panel1"), QStringLiteral("Visualizador Relatório "));
    auto *memo = vxtest::child<QPlainTextEdit>(&v, "Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->font().pointSize(), 7);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("CODIGO;NOME;\n000001;MAÇÃ VERDE;\n000002;PÊRA;\n"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(v.minimumSize(), v.maximumSize()) << "fixed size";
    auto *printers = vxtest::child<QComboBox>(&v, "ComboBox1");
    QStringList listed;
    for (int i = 0; i < printers->count(); ++i)
        listed << printers->itemText(i);
    EXPECT_EQ(listed, QPrinterInfo::availablePrinterNames());
    // The first printer is selected, or none when the machine lists no printer.
    EXPECT_EQ(printers->currentIndex(), listed.isEmpty() ? -1 : 0);
    for (const char *b : {"BitBtn1", "BitBtn2", "BitBtn3"})
        EXPECT_FALSE(vxtest::child<QPushButton>(&v, b)->icon().isNull()) << b;
    // BitBtn3 hides the viewer.
    vxtest::child<QPushButton>(&v, "BitBtn3")->click();
    EXPECT_FALSE(v.isVisible());
}

TEST_F(TextViewerTest, SavingAddsDocOnlyWhenTheNameLacksIt)
{
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {{"lista", "lista.doc"}, {"lista.doc", "lista.doc"}, {"LISTA.DOC", "LISTA.DOC"},
                 {"lista.docx", "lista.docx.doc"}, {"lista.txt", "lista.txt.doc"}};
    TFormVisao v(kText);
    for (const auto &c : cases) {
        QTemporaryDir dir;
        saveAs(v, dir.filePath(QString::fromLatin1(c.typed)));
        QFile f(dir.filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.typed;
        EXPECT_EQ(f.readAll(), QByteArray("CODIGO;NOME;\r\n000001;MA\xC7\xC3 VERDE;\r\n000002;P\xCA" "RA;\r\n")) << c.typed;
        // Exactly one file is in the fresh folder, so the save writes only under the final name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << c.typed;
    }
    QTemporaryDir dir;
    saveAs(v, QString());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(TextViewerTest, PrintingSendsOneLinePerTextLineAndFillsPages)
{
    QString text;
    // There are 300 lines, each numbered with six zero-padded digits, so any line can be found in
    // the extracted text by its number.
    for (int i = 1; i <= 300; ++i)
        text += QStringLiteral("%1;LINHA DE TEXTO NÚMERO %1;\r\n").arg(i, 6, 10, QChar(u'0'));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("texto.pdf")));
    QFont small(QStringLiteral("Courier New"), 7);
    // Printing goes to a PDF file, so the output can be read back on a machine without a printer.
    ASSERT_TRUE(reports::PrintPlainText(text, printer, small));

    QProcess pdftotext;
    // With -layout, pdftotext writes each page's text to standard output ("-") and puts a form
    // feed between pages, which the split below relies on.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QStringList pages = printed.split(u'\f', Qt::SkipEmptyParts);
    EXPECT_GE(pages.size(), 2) << "300 lines do not fit one page";
    // Between 2 and 6 pages means the lines are split across pages and each page holds a fair
    // share of them.
    EXPECT_LE(pages.size(), 6);
    for (int i : {1, 150, 300})
        EXPECT_TRUE(printed.contains(QStringLiteral("%1;LINHA DE TEXTO NÚMERO %1;").arg(i, 6, 10, QChar(u'0')))) << i;
    EXPECT_TRUE(pages.first().trimmed().startsWith(QStringLiteral("000001;")));
}

TEST_F(TextViewerTest, PrintingWithoutAPrinterSaysSo)
{
    TFormVisao v(kText);
    // ComboBox1 lists the installed printers, so the test only runs where that list is empty.
    if (vxtest::child<QComboBox>(&v, "ComboBox1")->count() > 0)
        GTEST_SKIP() << "this machine has a printer";
    vxtest::child<QPushButton>(&v, "BitBtn1")->click();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Nenhuma impressora instalada.")});
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
