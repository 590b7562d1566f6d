/*
 * Shows a report text in a fixed-size viewer with a small monospaced font, prints it on a printer
 * picked by name, and saves it under a ".doc" name with CRLF line ends, converted with
 * vx::ToWindows1252. The viewer holds the text with LF ends only: CRLF is turned into LF on the
 * way in and back into CRLF on saving. Printing goes through PrintPlainText, which draws lines
 * from the top of the printable area and starts a new page when the next line would not fit.
 */
#include "reports/TextViewerScreen.h"
#include "ui_TextViewerScreen.h"

#include "platform/MessageScreen.h"
#include "platform/Pictograms.h"
#include "platform/Seams.h"
#include "platform/Wiring.h"
#include "base/WorkstationFiles.h"
#include "reports/ExportRules.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace reports {

bool PrintPlainText(const QString &text, QPrinter &printer, const QFont &font)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The font is rebuilt for the printer as the paint device, so its point size holds on paper at
    // the printer's resolution.
    painter.setFont(QFont(font, painter.device()));
    const QFontMetricsF metrics(painter.font());
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double pageHeight = page.height();
    QStringList lines = text.split(u'\n');
    // Text ending in a newline would otherwise leave one empty last element and print an extra
    // blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    double y = 0;
    for (QString line : lines) {
        // Splitting CRLF text on LF leaves a CR at the end of each line. It is removed so it is
        // not drawn.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A page is ejected only when the line would overflow and something is already on the page
        // (y > 0). So a line taller than the page is drawn on its own page, with no empty page
        // before it.
        if (y + metrics.height() > pageHeight && y > 0) {
            printer.newPage();
            y = 0;
        }
        // drawText takes the baseline, so the ascent is added to the top of the line's slot.
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}

} // namespace reports

TFormVisao::TFormVisao(const QString &text, QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFormVisao>())
{
    ui->setupUi(this);
    // The dialog is fixed at the size it has after setupUi.
    setFixedSize(size());
    QFont small(QStringLiteral("Courier New"), 7);
    small.setStyleHint(QFont::TypeWriter);
    ui->Memo1->setFont(small);
    // CRLF becomes LF for the editor. Saving puts CRLF back.
    ui->Memo1->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ui->BitBtn1->setIcon(vx::pictogramIcon(vx::Pictogram::Report, 24));
    ui->BitBtn2->setIcon(vx::pictogramIcon(vx::Pictogram::Backup, 24));
    ui->BitBtn3->setIcon(vx::pictogramIcon(vx::Pictogram::Door, 24));
    // Installed printers by name. The first is preselected, and the list stays empty when none is
    // installed.
    ui->ComboBox1->addItems(QPrinterInfo::availablePrinterNames());
    if (ui->ComboBox1->count() > 0)
        ui->ComboBox1->setCurrentIndex(0);

    vx::Wiring<TFormVisao> wire(this);
    wire.click("BitBtn1", &TFormVisao::BitBtn1Click);
    wire.click("BitBtn2", &TFormVisao::BitBtn2Click);
    wire.click("BitBtn3", &TFormVisao::BitBtn3Click);
}

TFormVisao::~TFormVisao() = default;

void TFormVisao::BitBtn1Click()
{
    const QString name = ui->ComboBox1->currentText();
    // The name is empty only when the list has no printer, so there is nothing to print on.
    if (name.isEmpty()) {
        ShowMessageBox(QStringLiteral("Atenção"), QStringLiteral("Nenhuma impressora instalada."), QStringLiteral("1"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(windowTitle());
    // A printer that cannot be opened is reported by name, and the dialog stays open.
    if (!reports::PrintPlainText(ui->Memo1->toPlainText(), printer, ui->Memo1->font()))
        ShowMessageBox(QStringLiteral("Atenção"),
                       QStringLiteral("Não foi possível imprimir (%1). Verifique a impressora.").arg(name),
                       QStringLiteral("1"));
}

QString TFormVisao::DocumentName(const QString &chosen)
{
    // A name typed with the ending would otherwise get it twice.
    return chosen.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive) ? chosen : chosen + QStringLiteral(".doc");
}

void TFormVisao::BitBtn2Click()
{
    QFileDialog dialog(this, QStringLiteral("Salvar"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Arquivo Word (*.Doc *.DOC)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // A cancelled dialog, or one with no file chosen, writes nothing.
    if (OpenModalScreen(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty())
        return;
    QString text = ui->Memo1->toPlainText();
    // Saved with CRLF line ends in the Windows-1252 code page. DocumentName makes sure the name
    // ends in ".doc" exactly once.
    text.replace(u'\n', QStringLiteral("\r\n"));
    reports::SaveReplacing(DocumentName(chosen), vx::ToWindows1252(text));
}

void TFormVisao::BitBtn3Click()
{
    accept();
}
